/*
 * Builds the panel from callbacks that read the app model and act on it, then keeps what it shows
 * in step with the model. Each change signal takes a fresh snapshot of ideas, names and player
 * state and compares it with the last one kept; a difference replaces that one and queues a
 * redraw. The callbacks and the change handler hold a plain pointer to the model, so the model
 * must outlive the panel.
 */
#include "ui/songpage/help_finish_panel_for.h"

#include "model/app_model.h"
#include "model/finish/finish_model.h"
#include "songs/songs_model.h"
#include "ui/finish/help_finish_views.h"
#include "model/playing/playing_model.h"

#include <QPointer>

namespace vellory {
namespace {

// What the panel was last drawn from; it is drawn again only when this changes, as the app
// model tells of every change of anything.
struct HelpFinishPanelDrawn
{
    HelpFinishIdeas ideas;
    QString songName;
    std::optional<QString> loaded;
    bool playing = false;
    QStringList names; // the ideas' titles and origins
    // Compares every field, so a value added above joins the check by itself; one the panel shows
    // but this struct lacks would go stale on screen.
    bool operator==(const HelpFinishPanelDrawn &) const = default;
};

HelpFinishPanelDrawn helpFinishPanelState(AppModel &model, const QUuid &songID)
{
    HelpFinishPanelDrawn state;
    state.ideas = model.finish().helpFinishIdeas(songID);
    state.songName = model.songs().songName(songID);
    state.loaded = model.player().currentID();
    state.playing = model.player().playing();
    // Adds two entries for each idea, empty ones included, so a name keeps its place: an idea with
    // no memo found but an origin called Demo gives "" then "Demo".
    const auto note = [&](const HelpFinish::Idea &idea) {
        const auto memo = model.songs().memos().constFind(idea.memoID);
        state.names << (memo != model.songs().memos().constEnd() ? memo->title : QString())
                    << (idea.from ? model.songs().songName(*idea.from) : QString());
    };
    for (const HelpFinishIdeas::Section &section : state.ideas.parts)
        for (const HelpFinish::Idea &idea : section.ideas)
            note(idea);
    for (const HelpFinish::Idea &idea : state.ideas.more)
        note(idea);
    return state;
}

} // namespace

HelpFinishPanel *helpFinishPanelFor(AppModel &model, const QUuid &songID,
                                    std::function<BrandMenuItems(const Memo &)> memoMenu)
{
    AppModel *m = &model;
    HelpFinishPanel::Source source;
    source.memo = [m](const QString &memoID) -> std::optional<Memo> {
        const auto memo = m->songs().memos().constFind(memoID);
        if (memo == m->songs().memos().constEnd())
            return std::nullopt;
        return *memo;
    };
    source.songName = [m](const QUuid &id) { return m->songs().songName(id); };
    source.loaded = [m](const QString &memoID) { return m->player().currentID() == memoID; };
    source.playing = [m](const QString &memoID) { return m->player().currentID() == memoID && m->player().playing(); };
    source.play = [m](const Memo &memo) { m->playing().play(memo); };
    // The song is copied in when the panel is built, so one panel serves one song for its whole
    // life.
    source.take = [m, songID](const HelpFinish::Idea &idea) { m->finish().applyHelpFinishIdea(idea, songID); };
    source.notThisOne = [m, songID](const HelpFinish::Idea &idea) { m->finish().refuseIdea(idea, songID); };
    source.close = [m] { m->setDetail(std::nullopt); };
    source.memoMenu = std::move(memoMenu);

    auto *panel = new HelpFinishPanel(std::move(source));
    // Shared by the change handler and the queued redraws: when two changes come before the first
    // redraw runs, both redraws show the newer ideas.
    auto drawn = std::make_shared<HelpFinishPanelDrawn>(helpFinishPanelState(model, songID));
    panel->show(songID, drawn->ideas);
    QObject::connect(&model, &AppModel::changed, panel, [m, songID, drawn, p = QPointer(panel)] {
        HelpFinishPanelDrawn now = helpFinishPanelState(*m, songID);
        if (!p || now == *drawn)
            return;
        *drawn = std::move(now);
        // The rows go with the redraw: let the click that caused it finish first.
        QMetaObject::invokeMethod(p, [songID, drawn, p] {
            if (p)
                p->show(songID, drawn->ideas);
        }, Qt::QueuedConnection);
    });
    return panel;
}

} // namespace vellory
