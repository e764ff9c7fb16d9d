#pragma once
// Session 17's examples list: the wordings, labels and colours of Home and the tabs, the
// song cards, the sound colours, ticking many memos, the first screens, the building screen,
// the show-me pages and the connections, each on fixed made-up inputs, one verdict line each.
#include "selfcheck/examples/session_examples.h"

#include <QList>
#include <QString>
#include <functional>

namespace vellory {

// The five pages' titles in tab order, and Home's summary line for 254 / 14 / 18 and for 1
// memo alone.
bool homeAndTabsExamplesHold();
// Every song colour reaches a contrast of 3 against the ink or the paper; the song sorts'
// labels.
bool songCardsExamplesHold();
// The what-happened pages keep only the rows counted above 0, in order.
bool showMePagesExamplesHold();

// The eight entries in report order.
QList<ExampleEntry> session17ExampleEntries();

// Reports every entry through reportSelfTest, the list always run to its end. Main thread.
void session17Examples();

} // namespace vellory
