#pragma once
// The import and arrivals views wired to the running app: song cards made drop targets for
// files dragged in from outside, and the drop overlay.
#include "model/app_model.h"

#include <QUuid>
#include <optional>

class QWidget;

namespace vellory {

class DropOverlay;
class OutsideDrop;
class OutsideDropCard;

// Makes `card` a drop target for `songID`: its frame goes into the drop registry with the
// page it sits on, and it shows when its song is the target. `drop` must outlive the card.
OutsideDropCard *makeOutsideDropCard(OutsideDrop &drop, QWidget *card, const QUuid &songID, double radius,
                                     const std::optional<AppModel::PageKey> &page);

// What a drop from another app would do, over the main window, following the drop state:
// the whole-window drop words, or the page's dashed edge with its pill, or the tag naming
// the song under the pointer; shown while files from another app are over a screen that
// takes them.
DropOverlay *makeDropOverlay(AppModel *model, QWidget *parent);

} // namespace vellory
