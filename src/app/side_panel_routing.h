#pragma once
#include "model/app_model.h"

namespace vellory {

// What the side panel shows after the selection changes; the panel's own value when
// nothing changes. Help to finish a song stays while its song stays selected.

// A real song: a selected id that is neither Loose ideas nor a special page.
bool isRealSong(const std::optional<QUuid> &song);
std::optional<Detail> detailAfterSongSelected(const std::optional<Detail> &detail,
                                                          const std::optional<QUuid> &song);
std::optional<Detail> detailAfterMemosSelected(const std::optional<Detail> &detail,
                                                           const QSet<QString> &memoIDs);

} // namespace vellory
