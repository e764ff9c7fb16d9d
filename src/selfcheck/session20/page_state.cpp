/*
 * Copies the observable state of the model and main window into a plain value, and words the
 * difference between two such values. A caller captures before and after an action and passes both
 * to the comparison; neither step changes the model. Page names and scroll offsets have their own
 * text helpers, so the result line can show both ends of a change.
 */
#include "selfcheck/session20/page_state.h"

#include "export/drag_render.h"
#include "model/app_model.h"
#include "selfcheck/kit/scrolling.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "model/windows/windows_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/windows/windows_model.h"

#include <QStringList>
#include <QWidget>

namespace vellory::Session20Tests {
namespace {

// One decimal each, so 0 and 12.54 read "[0.0, 12.5]". No lists give "[]".
QString offsetsText(const QList<double> &offsets)
{
    QStringList parts;
    for (double offset : offsets)
        parts << QString::number(offset, 'f', 1);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

QString pageKeyText(const PageKey &key)
{
    const QString idText = key.id.toString(QUuid::WithoutBraces).toUpper();
    switch (key.kind) {
    case PageKey::Kind::home:
        return QStringLiteral("home");
    case PageKey::Kind::songsGrid:
        return QStringLiteral("songsGrid");
    case PageKey::Kind::song:
        return QStringLiteral("song(") + idText + QLatin1Char(')');
    case PageKey::Kind::connections:
        return QStringLiteral("connections");
    case PageKey::Kind::heard:
        return QStringLiteral("heard");
    case PageKey::Kind::all:
        return QStringLiteral("all");
    case PageKey::Kind::demo:
        return QStringLiteral("demo(") + idText + QLatin1Char(')');
    }
    return {};
}

// Everything is copied by value, so a snapshot stays as it was while the model moves on.
PageState PageState::capture(AppModel &model, QWidget *window)
{
    PageState state;
    state.tab = model.tab();
    state.page = model.currentPage();
    state.selected = model.songs().selectedMemoIDs();
    state.ticking = model.memoListArea().ticking();
    state.detail = model.detail();
    const PlayerSeam &player = model.player();
    state.playing = player.playing() ? player.currentID() : std::nullopt;
    // Without a window the offsets are empty and the frame is null, so two captures without one
    // agree on both.
    state.scroll = window ? scrollOffsets(window) : QList<double>{};
    state.frame = window ? window->frameGeometry() : QRect();
    // A running count, so a single value says nothing; only the difference between two snapshots
    // does.
    state.hovers = hoverHolds().acceptedHoverCount;
    state.songs = int(model.songs().state().songs.size());
    // A drag out of the window and a showing drag shelf both count as dragging, and below a memo's
    // or a song's rename count alike.
    state.dragging = dragOutActive() || model.windows().dragShelf().showing();
    state.renaming = model.songs().renamingMemoID().has_value() || model.songs().renamingSongID().has_value();
    state.connections = model.windows().shownConnections();
    state.bigPlayer = model.showingBigPlayer();
    return state;
}

// Each phrase covers one or two fields, and several can apply: a new selection and a moved window
// give "the selection changed, the window moved". A field added to the snapshot joins the equality
// by itself but needs its own phrase here, or two unequal snapshots would read "nothing changed".
QString PageState::changes(const PageState &a, const PageState &b)
{
    QStringList phrases;
    if (a.tab != b.tab || !(a.page == b.page))
        phrases << QStringLiteral("the page changed from ") + pageKeyText(a.page) + QStringLiteral(" to ") +
                       pageKeyText(b.page);
    if (a.selected != b.selected || a.ticking != b.ticking)
        phrases << QStringLiteral("the selection changed");
    if (a.detail != b.detail)
        phrases << QStringLiteral("the panel changed");
    if (a.playing != b.playing)
        phrases << QStringLiteral("playback changed");
    // Offsets are compared exactly but printed to one decimal, so a very small scroll can show the
    // same numbers twice.
    if (a.scroll != b.scroll)
        phrases << QStringLiteral("it scrolled ") + offsetsText(a.scroll) + QStringLiteral(" to ") + offsetsText(b.scroll);
    if (a.frame != b.frame)
        phrases << QStringLiteral("the window moved");
    // Counts of 14 and then 16 give "2 things lit up under the pointer".
    if (a.hovers != b.hovers)
        phrases << QString::number(b.hovers - a.hovers) + QStringLiteral(" things lit up under the pointer");
    if (a.songs != b.songs)
        phrases << QStringLiteral("a song was made");
    if (a.dragging != b.dragging)
        phrases << QStringLiteral("a drag started");
    if (a.renaming != b.renaming)
        phrases << QStringLiteral("a rename started");
    if (a.connections != b.connections)
        phrases << QStringLiteral("a connection was answered");
    if (a.bigPlayer != b.bigPlayer)
        phrases << QStringLiteral("the big player changed");
    return phrases.isEmpty() ? QStringLiteral("nothing changed") : phrases.join(QStringLiteral(", "));
}

} // namespace vellory::Session20Tests
