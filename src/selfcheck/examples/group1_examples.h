#pragma once
// The examples of session 26's first group: three divider rows of the app's own menus, each
// made afresh, carry three ids; the second demo of a song is named "Demo 2".
namespace vellory {

bool menuDividersHaveOwnIDs();
bool snippetsSectionWordsExample();

} // namespace vellory
