#pragma once
// The right-click menu of a memo row, the same wherever a memo is listed: it acts on the
// ticked memos when the clicked memo is one of them, else on that memo alone.
#include "library/memo.h"
#include "ui/menus/brand_menu_item.h"

#include <QSet>
#include <QUuid>
#include <optional>

namespace vellory {

class AppModel;
class SongMenuModel;

// The menu's targets: the selected memos when they hold the clicked one, else that one.
QSet<QString> memoMenuTargets(AppModel &model, const Memo &memo);
// `song`: the song whose list shows the row; `away`: the row stands away from its song's page.
BrandMenuItems memoMenuItems(AppModel &model, const Memo &memo, const std::optional<QUuid> &song, bool away);

// The song rows' source of the menus built over `model` (lives as long as the model).
SongMenuModel &appSongMenuModel(AppModel &model);

} // namespace vellory
