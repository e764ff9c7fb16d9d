#pragma once
// Session 22's examples lists: fixed inputs with known results, run without a window in
// every build when exportSelfTest is set.
#include <QList>
#include <QString>
#include <functional>

namespace vellory::Session22Tests {

struct ExamplesList
{
    QString name;
    std::function<bool()> holds;
    // Written as holding with nothing checked, straight to the notes, not counted as a verdict.
    bool writtenAsHolding = false;
};

// The seven lists in the order they are reported.
QList<ExamplesList> examplesLists();

// Reports each list, "Self test. <name> hold: true|false". Main thread.
void runExamples();

// A loose memo that sings a song's memo's line is connected to that song, and is not once
// the connection's id is a "Not the same" answer; an older connections.json keeps its
// answers (even one naming no known connection) and drops its connections and settled list.
bool notTheSameExamplesHold();

// The first-launch rule's examples, then a 1000 by 700 frame centred on a usable area at
// y 70, 1512 by 855: at (256, 148), the half point rounded up.
bool windowOpeningPlaceExamplesHold();

} // namespace vellory::Session22Tests
