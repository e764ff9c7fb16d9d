#pragma once
// Session 25's examples: seven lists of rules of other parts of the app and one claim that
// nothing measures, each one line after a heading that names the machine. Run in every
// build under exportSelfTest, after session 24's. Main thread.
#include "selfcheck/examples/session_examples.h"

#include <QList>
#include <QString>

namespace vellory {

// The seven lists and the unmeasured claim, in their fixed order.
QList<ExampleEntry> session25Examples();

// "Session 25: these self tests are running as " + what code runs on what system.
QString session25ExamplesHeading();

// The heading, then one line per entry: its verdict, or its skip line. Main thread.
void runSession25Examples(const QList<ExampleEntry> &examples = session25Examples());

// Two minutes of made-up classifier windows (keys with a guitar stretch, then talk): the
// guitar stretch stands as a chapter of its own, and is folded into the keys once the memo's
// own sounds are only keys and talk; the own-sounds rule on two fixed lists.
bool chapterSmoothingExamplesHold();

} // namespace vellory
