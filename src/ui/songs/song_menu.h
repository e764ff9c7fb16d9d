#pragma once
// The right-click menu of one song: rename, combine with another song, export, take the
// finished mark off, break up, colour, song settings and remove. Built afresh at each call;
// empty for an id that is not one of the songs (Loose ideas, the special pages, a vanished song).
#include "ui/menus/brand_menu_item.h"

#include <QUuid>

namespace vellory {

class AppModel;

BrandMenuItems songMenuItems(AppModel &model, const QUuid &songID);

} // namespace vellory
