#pragma once
// The style search check of session 18: each style word typed into the memo search lists the
// confident matches first (0.6 and up, best first), then the memos that only mention it; a
// memo named with a style word is found by it; the other spellings read as styles and half a
// word stays an ordinary search.
#include "analysis/goodbits/style_query.h"

#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The forms that must read as a style, in the order the check tries them.
const QStringList &styleSpellings();
// Every score at least 0.6 and none rising along the list (an empty list passes).
bool confidentAndFalling(const QList<double> &scores);

// Writes "Style test: …"; the one memo it renames gets its name back.
QCoro::Task<bool> styleSearchTest(AppModel &app);

} // namespace vellory
