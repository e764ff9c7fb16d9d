#include "app/import_views.h"

#include "model/import/arrival_texts.h"
#include "model/import/import_drop_state.h"
#include "ui/import/drop_overlay.h"
#include "ui/import/last_checked_line.h"
#include "ui/import/outside_drop_card.h"

#include <QPointer>

namespace vellory {

LastCheckedLine *makeLastCheckedLine(AppModel &model, QWidget *parent)
{
    QPointer<AppModel> source(&model);
    auto *line = new LastCheckedLine(
        [source](const QDateTime &now) {
            return lastCheckedText(source ? source->lastChecked() : std::nullopt, now);
        },
        model.clock(), parent);
    QObject::connect(&model, &AppModel::lastCheckedChanged, line, &LastCheckedLine::checked);
    return line;
}

OutsideDropCard *makeOutsideDropCard(QWidget *card, const QUuid &songID, double radius,
                                     const std::optional<AppModel::PageKey> &page)
{
    OutsideDropCard::Hooks hooks;
    // Registry writes tell nobody: a card reporting its frame makes nothing else redraw.
    hooks.placed = [songID, page](const QUuid &id, const QRectF &frame) {
        OutsideDrop::shared().cards.insert(id, OutsideDrop::Card{songID, page, frame});
    };
    hooks.gone = [](const QUuid &id) { OutsideDrop::shared().cards.remove(id); };
    OutsideDropCard *target = OutsideDropCard::attach(card, radius, std::move(hooks));
    const auto follow = [target, songID] { target->setTarget(OutsideDrop::shared().targetSong() == songID); };
    QObject::connect(&OutsideDrop::shared(), &OutsideDrop::effectChanged, target, follow);
    follow();
    return target;
}

DropOverlay *makeDropOverlay(QWidget *parent)
{
    auto *overlay = new DropOverlay(parent);
    overlay->setObjectName(QStringLiteral("DropOverlay"));
    DropOverlayState &state = DropOverlayState::shared();
    const auto follow = [overlay] {
        const DropOverlayState &now = DropOverlayState::shared();
        DropOverlayView view = overlay->view();
        view.big = now.isShowing() && now.big();
        view.line = now.line();
        overlay->setView(view);
    };
    for (auto signal : {&DropOverlayState::targetedChanged, &DropOverlayState::countChanged,
                        &DropOverlayState::previewChanged, &DropOverlayState::bigChanged})
        QObject::connect(&state, signal, overlay, follow);
    follow();
    return overlay;
}

} // namespace vellory
