#pragma once
// The "Sorted while you were away" page bound to the app model: its rows follow the
// placements made while away and the memos' titles; "Undo" and "Looks good" act on them.
namespace vellory {

class AppModel;
class AutoSortedView;

AutoSortedView *autoSortedViewFor(AppModel &model);

} // namespace vellory
