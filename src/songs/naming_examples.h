#pragma once
// The fixed example sets the naming rules check themselves on at launch when the examples
// switch is on; each returns whether every example held and logs what failed. They keep
// no state but their failure lists and change no stored setting. Those with a failure list
// run on the main thread; the others, and the launch report below, on any thread.
#include <QString>
#include <QStringList>

namespace vellory {

// The example memo in the three styles, a song-only name, odd characters, clashes.
bool styleExamplesHold();
// Title-only memos named in songPartKeyBPM.
bool nameStyleExamplesHold();
// The styles themselves, capitals, repeats, dates, made-again names, tidy names, clashes.
// Empties styleCheckFailures when it starts; the failed checks' texts are left there.
bool threeNamingStylesHold();
void noteStyleCheck(const QString &text, bool holds, bool &ok);
QStringList &styleCheckFailures();

// Fixed memos, twelve dates in every style and with and without a song, and a long title.
bool nameExamplesHold();

// Names as words: split, re-cased in each naming style, and a song's old name swapped for its
// new one inside a title.
bool nameWordsInStylesExamplesHold();

} // namespace vellory

namespace vellory::WildNames {

// The wild-name, judging and mending rules on example names.
bool examplesHold();
void noteExample(const QString &label, bool holds, bool &allHold);
// Labels of the examples that failed in this process; never cleared.
QStringList &failedExamples();

} // namespace vellory::WildNames

namespace vellory {

// The launch report of the examples switch: each check is worked out first and then
// logged, so it runs whatever level the log keeps. Gives whether both held.
bool reportNamingExamples();

} // namespace vellory
