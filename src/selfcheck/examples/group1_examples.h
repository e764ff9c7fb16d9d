#pragma once
// The examples of session 26's first group: three divider rows of the app's own menus, each
// made afresh, carry three ids; the second demo of a song is named "Demo 2"; the tour's words
// and its card's sizes.
namespace vellory {

bool menuDividersHaveOwnIDs();
bool snippetsSectionWordsExample();
// The song and sound stops' lines as the tour writes them; the card's sizes at an interface
// scale of 1, and which spots lie in view.
bool tourWordsExamplesHold();
bool tourCardSizesExamplesHold();

} // namespace vellory
