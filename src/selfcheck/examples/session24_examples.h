#pragma once
// Session 24's examples: 31 lists of rules of other parts of the app, each written as one
// verdict line after a heading that names the machine. Run in every build under
// exportSelfTest, after session 23's and before session 25's. Main thread.
#include "selfcheck/examples/session_examples.h"

#include <QList>
#include <QString>
#include <functional>

namespace vellory {

struct ListenerActivity;
struct BrandMenuItem;
class MemoHints;

// One list: its entry and, when it fails, the further line written after it (empty: none).
struct Session24Example
{
    ExampleEntry entry;
    std::function<QString()> lineWhenFailing;
};

// The 31 lists, in their fixed order. The zoom list tells `hints` (the app's, when given) of
// its zooms, as a user's zoom would.
QList<Session24Example> session24Examples(MemoHints *hints = nullptr);

// "Session 24: these self tests are running as " + the processor words + " on " + the system.
QString session24ExamplesHeading();

// The heading, then one line per list: its verdict or its skip line, and a failing list's
// further line. Main thread.
void runSession24Examples(const QList<Session24Example> &examples = session24Examples());

// The lists this one works out itself, each over the rule given (the app's own when none):
// a side menu gets a find field only with more than 13 plain rows and no input row;
bool partMenuExamplesHold(const std::function<bool(const QList<BrandMenuItem> &)> &searchable = {});
// a song's part choices with the user's own part "Middle eight" set on a memo, as its part
// menu offers them (`choices` gives a menu's rows for the part names set on memos): the nine
// built-in parts, "Other takes", then "Middle eight";
bool songPartChoicesHold(const std::function<QList<BrandMenuItem>(const QStringList &setOnMemos)> &choices = {});
// a waiting line names the reason, in its words for "busy";
bool waitingLineExamplesHold(const std::function<QString(const QString &reason)> &waitingLine = {});
// two imported memos whose paths differ only by "/" against "_" get stems folders of their
// own, and a plain id is its own folder name;
bool stemsFolderExamplesHold(const std::function<QString(const QString &memoID)> &folderName = {});
// a recording that cannot be read is never set aside as Silent;
bool unreadableRecordingExampleHolds();
// chapters are Quiet only where the recording is silent, faint sound is soft music, and the
// chapter records survive a JSON round trip; chapters saved the old way need remaking.
bool quietChapterExamplesHold();

} // namespace vellory
