#pragma once
// Examples of Session 26's list whose rules the Part D check shows in the app: the theme's
// three words, the one-song export heading, the song order's menu without a Clear row, and
// twenty awkward names written in every naming style. Pure; any thread.
#include <QString>

namespace vellory {

bool themeWordsExamplesHold();
bool exportHeadingExamplesHold();
bool sortMenuClearExamplesHold();

// Names the naming rules find awkward (mixed case, numbers against letters, marks, signs,
// other scripts, odd separators), each with its form in the three styles.
struct AwkwardName
{
    const char *name;
    const char *songPart;
    const char *plain;
    const char *lowercase;
};
// The table's size, and the names that do not come out as the table writes them.
qsizetype awkwardNameCount();
QString awkwardNameMisses();
bool awkwardNamesExamplesHold();

} // namespace vellory
