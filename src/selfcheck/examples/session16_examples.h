#pragma once
// Session 16's examples list: six verdicts on pure rules and made-up data, in every build
// when exportSelfTest is set. Its defaults checks work in scratch stores of their own.
#include <QStringList>

namespace vellory {

void session16Examples();

// The import result line for 245, 10, 3 with 2 already here, 1 with 1 not audio.
bool batchLineExamplesHold();
// The done moment's first value: unset below the bar, set for 245 memos in 30 songs.
bool doneMomentExamplesHold();
bool firstRunEndExamplesHold();
// The app menu at the interface scale now: its base sizes unscaled, and the width of a
// one-row "Remove from Vellory" menu more than 220 and at most 340 points.
bool brandMenuExamplesHold();

// The sheets that close a first run, by title.
QStringList firstRunEndSheets(bool wildNames);

} // namespace vellory
