#pragma once
// Probes the later checks of session 27 share: the lines of Help me finish's ideas and the
// import sheet's picker stand-in that hands out queued folders one per ask. Main thread.
#include "library/memo.h"
#include "study/help_finish.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vellory {

// "<memo title> [Loose · <reason>]", or "[From · …]" for an idea from another song; "?" for a
// memo the library does not know.
QString ideaLine(const HelpFinish::Idea &idea, const QHash<QString, Memo> &memos);
QStringList ideaLines(const QList<HelpFinish::Idea> &ideas, const QHash<QString, Memo> &memos);
// The title of each idea's memo, "?" for one the library does not know.
QStringList ideaTitles(const QList<HelpFinish::Idea> &ideas, const QHash<QString, Memo> &memos);

// The picker answer: counts the ask, then gives the first queued folder (taken off the
// queue) or nothing chosen when the queue is empty.
QStringList pickFromQueue(int &counter, QStringList &queue);

} // namespace vellory
