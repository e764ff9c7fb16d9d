#pragma once
// Session 26's examples: quick checks of pure rules on made-up data, one verdict line each
// after a heading that names the machine. They run in every build under exportSelfTest.
#include "selfcheck/examples/session_examples.h"

#include <QList>
#include <QString>
#include <functional>

namespace vellory {

// The 22 examples, in their fixed order.
QList<ExampleEntry> session26Examples();

// "Session 26: these self tests are running as " + what code runs on what system.
QString session26ExamplesHeading();

// Notes the heading, then one line per example in order: its verdict, or a skip line with
// its reason. Main thread.
void runSession26Examples(const QList<ExampleEntry> &examples = session26Examples());

} // namespace vellory
