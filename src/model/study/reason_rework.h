#pragma once
// Working out again the reasons of a memo's good bits that were kept without them (the way
// bits were stored before reasons were kept): the good-bit finder on that one memo, never a
// full listen, at most once per memo in a run. Main thread.
#include "library/memo.h"

#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The memos whose reasons were worked out again in this run.
QSet<QString> &reasonsReworked();

// When the memo's kept record has a bit without a reason and the memo is not yet in
// reasonsReworked: notes it there, runs the finder on the memo's file with its kept chapters
// and labels off the main thread, and hands the marks found to the listener, which fills in
// the missing reasons. Nothing for a memo without a record or with every reason kept.
QCoro::Task<> fillMissingReasons(AppModel &app, Memo memo);

} // namespace vellory
