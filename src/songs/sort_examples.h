#pragma once
// The fixed example sets of the title rules that the launch self-checks run; each gives
// whether every example still holds.
namespace vellory {

// Fourteen titles sorted into five songs and two loose memos, two one-title names, and the
// first-piece examples.
bool sortExamplesHold();

// A song takes its name from the first piece of its titles.
bool firstPieceExamplesHold();

} // namespace vellory
