#pragma once
// Three divider rows of the app's own menus, each made afresh, carry three ids.
namespace vellory {

bool menuDividersHaveOwnIDs();

} // namespace vellory
