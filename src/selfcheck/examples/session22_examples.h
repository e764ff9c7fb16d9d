#pragma once
// Session 22's examples lists: fixed inputs with known results, run without a window in
// every build when exportSelfTest is set.
#include "selfcheck/examples/session_examples.h"

#include <QList>
#include <QString>

namespace vellory::Session22Tests {

// The seven lists in the order they are reported; the question sheet's words have no check.
QList<ExampleEntry> examplesLists();

// Reports each list, "Self test. <name> hold: true|false", or its skip. Main thread.
void runExamples();

// A loose memo that sings a song's memo's line is connected to that song, and is not once
// the connection's id is a "Not the same" answer; an older connections.json keeps its
// answers (even one naming no known connection) and drops its connections and settled list.
bool notTheSameExamplesHold();

// The first-launch rule's examples, then a 1000 by 700 frame centred on a usable area at
// y 70, 1512 by 855: at (256, 148), the half point rounded up.
bool windowOpeningPlaceExamplesHold();

} // namespace vellory::Session22Tests
