/*
 * Ties the widgets that show an outside drop to the model's drop state. Cards report their frames
 * into the drop's registry and light up when their song is the target; the overlay turns the drop
 * state into a fresh view whenever one of the signals it listens to fires. Both are brought up to
 * date once before they are returned.
 */
#include "app/import_views.h"

#include "model/import/import_drop_state.h"
#include "model/windows/windows_model.h"
#include "platform/announce.h"
#include "songs/songs_model.h"
#include "ui/import/drop_overlay.h"
#include "ui/import/outside_drop_card.h"

#include <QPointer>

namespace vellory {

OutsideDropCard *makeOutsideDropCard(OutsideDrop &drop, QWidget *card, const QUuid &songID, double radius,
                                     const std::optional<AppModel::PageKey> &page)
{
    // Registry writes tell nobody: a card reporting its frame makes nothing else redraw. A card
    // that outlives the model's drop state writes nowhere.
    QPointer<OutsideDrop> registry(&drop);
    OutsideDropCard *target = OutsideDropCard::attach(card, radius);
    // Entries are kept by the id the card reports, not by its song, so two cards of one song each
    // have a frame of their own.
    QObject::connect(target, &OutsideDropCard::placed, &drop, [registry, songID, page](const QUuid &id, const QRectF &frame) {
        if (registry)
            registry->cards.insert(id, OutsideDrop::Card{songID, page, frame});
    });
    QObject::connect(target, &OutsideDropCard::gone, &drop, [registry](const QUuid &id) {
        if (registry)
            registry->cards.remove(id);
    });
    const auto follow = [target, registry, songID] { target->setTarget(registry && registry->targetSong() == songID); };
    QObject::connect(&drop, &OutsideDrop::effectChanged, target, follow);
    QObject::connect(&drop, &OutsideDrop::cardFramesWanted, target, &OutsideDropCard::report);
    // Called after the connections above, so that what the card reports now already reaches the
    // registry.
    target->report();
    follow();
    return target;
}

// The model must not be null: its drop states are fetched here at once.
DropOverlay *makeDropOverlay(AppModel *model, QWidget *parent)
{
    auto *overlay = new DropOverlay(parent);
    overlay->setObjectName(QStringLiteral("DropOverlay"));
    QPointer<AppModel> source(model);
    // These two are plain pointers into the model, so follow() checks the guarded model pointer
    // before it touches them.
    DropOverlayState *state = &model->windows().dropOverlay();
    OutsideDrop *outside = &model->windows().outsideDrop();
    const auto follow = [overlay, source, state, outside] {
        if (!source)
            return;
        const DropOverlayState &now = *state;
        OutsideDrop &drop = *outside;
        // Started from defaults each time, so a hint or tag from an earlier state falls away by
        // itself.
        DropOverlayView view;
        view.big = now.isShowing() && now.big();
        view.line = now.line();
        // The page area and the pointer are kept in the window's coordinates.
        QWidget *window = overlay->window();
        // Taking off the overlay's own place in the window gives overlay coordinates. With the
        // overlay at (0, 40), a pointer at (100, 90) becomes (100, 50).
        view.pageArea = drop.pageArea().translated(-QPointF(overlay->mapTo(window, QPoint(0, 0))));
        view.pointer = drop.pointer() - QPointF(overlay->mapTo(window, QPoint(0, 0)));
        // The small hints give way to the big overlay, and need both a targeted window and an
        // effect to show.
        if (!view.big && now.targeted() && drop.effect()) {
            const OutsideDrop::Effect effect = *drop.effect();
            if (effect.kind == OutsideDrop::Effect::Kind::page) {
                view.hint = DropOverlayView::Hint::page;
            } else if (effect.kind == OutsideDrop::Effect::Kind::song) {
                view.hint = DropOverlayView::Hint::song;
                const QString name = effect.song == SongsModel::looseIdeasID() ? SongsModel::looseIdeasName()
                                                                                : source->songs().songName(effect.song);
                view.tag = QStringLiteral("Add to ") + name;
                view.songPageOpen = source->tab() == AppTab::songs && source->showingSongPage();
            }
        }
        // Worked out before setView(), because it compares with the view the overlay still holds.
        // Pointer moves run this again and again, and only a tag that is new or has other words is
        // noted and announced.
        const bool tagCame = view.hint == DropOverlayView::Hint::song
                             && (overlay->view().hint != DropOverlayView::Hint::song || overlay->view().tag != view.tag);
        overlay->setView(view);
        if (tagCame) {
            drop.noteTagShown();
            announce(view.tag);
        }
    };
    for (auto signal : {&DropOverlayState::targetedChanged, &DropOverlayState::countChanged,
                        &DropOverlayState::previewChanged, &DropOverlayState::bigChanged})
        QObject::connect(state, signal, overlay, follow);
    for (auto signal : {&OutsideDrop::effectChanged, &OutsideDrop::pointerChanged, &OutsideDrop::pageAreaChanged})
        QObject::connect(outside, signal, overlay, follow);
    follow();
    return overlay;
}

} // namespace vellory
