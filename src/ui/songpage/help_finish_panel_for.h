#pragma once
// The help-finish panel of the side panel, bound to the app model: it follows the cached
// search, the player and the names, and acts through the finishing room.
#include "library/memo.h"
#include "ui/menus/brand_menu_item.h"

#include <QUuid>
#include <functional>

namespace vellory {

class AppModel;
class HelpFinishPanel;

// `memoMenu` gives a memo's right-click rows with no song given.
HelpFinishPanel *helpFinishPanelFor(AppModel &model, const QUuid &songID,
                                    std::function<BrandMenuItems(const Memo &)> memoMenu);

} // namespace vellory
