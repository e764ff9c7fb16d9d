// The snippet check's middle stretch: the first song's shelf, a file from outside held over
// and around its cards, a card dropped on a card, the second song's page and the paste.
#include "app/playback_keys.h"
#include "devtools/snapshots.h"
#include "devtools/drags/fake_drag.h"
#include "export/drag_mime.h"
#include "export/drag_render.h"
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/import/import_drop_state.h"
#include "model/import/import_model.h"
#include "model/navigation/navigation_model.h"
#include "model/playing/playing_model.h"
#include "model/study/study_actions.h"
#include "model/windows/windows_model.h"
#include "platform/dev_gates.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/outside_drag.h"
#include "selfcheck/kit/scrolling.h"
#include "selfcheck/session24-memo/snippets/snippet_notes.h"
#include "selfcheck/session24-memo/snippets/snippet_run.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QScrollBar>
#include <QUrl>
#include <QWidget>

namespace vellory {
namespace {

// What one hover showed, read while the drag was still over its point. An empty effect means the
// page offered no landing there; accepted is separate, since it tells whether a widget took the
// drag at all, whatever the effect says.
struct SnippetHover
{
    std::optional<OutsideDrop::Effect> effect;
    bool accepted = false;
    QString trace;
};

// Report wording only; the verdicts use hoverForSong. A drop for another song is spelled out with
// that song's id, so a failing line shows where the file would have gone.
QString snippetEffectText(const std::optional<OutsideDrop::Effect> &effect, const QUuid &song)
{
    if (!effect)
        return QStringLiteral("none");
    switch (effect->kind) {
    case OutsideDrop::Effect::Kind::song:
        return effect->song == song ? QStringLiteral("this song")
                                    : QStringLiteral("song ") + snippetIdText(effect->song);
    case OutsideDrop::Effect::Kind::big:
        return QStringLiteral("big");
    case OutsideDrop::Effect::Kind::page:
        return QStringLiteral("page");
    }
    // Reached only by a kind outside the three named ones, and reads the same as no effect.
    return QStringLiteral("none");
}

// A hover with no effect compares unequal to a song's effect, so it counts as not for the song.
bool hoverForSong(const SnippetHover &hover, const QUuid &song)
{
    return hover.effect == OutsideDrop::Effect::onSong(song);
}

// A file from outside held over one content point, never dropped: what letting go there
// would do, whether some widget took the drag, and the first lines of the drop trace.
QCoro::Task<SnippetHover> holdOutsideDrag(OutsideDrop *outside, QString file, QPointF point, QWidget *window)
{
    // The file name and point are taken by value because this coroutine sleeps between steps, and
    // its own copies live on across the waits. The drop state is the app's own and is shared by
    // each hover, so hovers have to run one after another.
    OutsideDrop &drop = *outside;
    OutsideDragRun drag(QStringList{file}, window);
    // Cleared first, so the lines taken below belong to this hover and not to the one before.
    drop.trace.clear();
    drag.move(point);
    co_await pause(250);
    // The effect may not be there after the first move, so the same move is repeated up to three
    // times. A point that never gets an effect therefore costs four waits of 250 ms, one second,
    // before it is reported as none.
    for (int again = 0; again < 3 && !drop.effect(); ++again) {
        drag.move(point);
        co_await pause(250);
    }
    SnippetHover hover;
    // Effect, target and trace are all read before the drag leaves, while they still describe this
    // point.
    hover.effect = drop.effect();
    hover.accepted = drag.target() != nullptr;
    hover.trace = drop.trace.mid(0, 3).join(QStringLiteral(" > "));
    // Leaving makes sense only for a widget that took the drag; with no target there is nothing to
    // leave.
    if (drag.target())
        drag.leave();
    // Gives the page time to settle after the leave, before the next hover starts.
    co_await pause(200);
    co_return hover;
}

// Builds the mark name a card is looked up by: the song's id first, then the snippet's. The same
// snippet asked for under another song gives another name.
QString snippetCardMark(const QUuid &song, const QUuid &snippet)
{
    return QStringLiteral("snippetcard:") + snippetIdText(song) + QLatin1Char(':') + snippetIdText(snippet);
}

// The frames of the cards that have a mark now, in shelf order. A snippet without one is left out,
// so the list can be shorter than the shelf and its positions need not match the snippets'.
QList<QRectF> cardsOf(const QList<Snippet> &snippets, const QUuid &song)
{
    QList<QRectF> cards;
    for (const Snippet &snippet : snippets)
        if (const std::optional<QRectF> card = markFrame(snippetCardMark(song, snippet.id)))
            cards << *card;
    return cards;
}

// Lists whatever is open over the page, to help explain a drag that went elsewhere. It goes into
// the report's text and has no part in the verdict.
QString inFrontOfPage(AppModel &app)
{
    QStringList names;
    const auto add = [&names](const char *name, bool on) {
        if (on)
            names << QString::fromLatin1(name);
    };
    add("whatHappened", app.navigation().showingWhatHappened());
    add("wrapped", app.navigation().showingWrapped());
    add("newMemos", app.arrivals().showingNewMemos());
    add("tidy", app.navigation().showingTidy());
    add("import", app.importModel().showingImport());
    add("export", app.playing().songExporter().isActive());
    add("attached", app.navigation().sheetAttached());
    add("menu", app.navigation().menuOpen());
    add("detail", app.detail().has_value());
    return quotedList(names);
}

} // namespace

// Works on what the earlier steps left in the run: the snippets made, the shelf's frame and the
// count from before. Nothing here copies a snippet, so the paste near the end relies on what was
// copied earlier. It changes the window's page as it goes and ends on the first song's page again.
QCoro::Task<> snippetShelfSteps(SnippetRun &run)
{
    AppModel &app = run.app;
    QWidget *window = run.window;
    const QUuid song = run.firstSong.id;
    const QString songText = snippetIdText(song);
    // Reads the shelf anew at each call, so calls made after a drop or a paste see the changed
    // order and count.
    const auto shelfOfFirst = [&app, &song] { return app.study().snippetsForSong(song); };

    // The shelf.
    QList<QUuid> made{run.first.id};
    // With no second snippet only one card can be counted, and the shelf claim, which wants two,
    // fails.
    if (run.second)
        made << run.second->id;
    SnippetShelfSeen seen;
    seen.shelf = run.shelfFrame;
    seen.count = shelfOfFirst().size();
    seen.before = run.songSnippetsBefore;
    for (const QUuid &id : made)
        if (markExists(snippetCardMark(song, id)))
            ++seen.cardsSeen;
    seen.playAll = markExists(QStringLiteral("snippets:playall:") + songText);
    seen.exportButton = markExists(QStringLiteral("snippets:export:") + songText);
    seen.listRows = markFrame(QStringLiteral("list:rows"));
    run.checks.note(QStringLiteral("on ") + run.firstSong.name +
                        QStringLiteral("'s page there is a Snippets shelf under the memos (") +
                        QString::number(seen.count) + QStringLiteral(" snippets, ") + QString::number(seen.cardsSeen) +
                        QStringLiteral(" cards seen), with Play all and Export snippets"),
                    snippetShelfHolds(seen));

    // Scrolls to the page's end first, then waits, because the card frames used for the drags
    // below are measured where the cards lie after the scroll.
    if (QAbstractScrollArea *page = window ? pageScrollView(window) : nullptr) {
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        co_await pause(400);
    }
    saveSnapshot(QStringLiteral("s24-snippet-shelf"), false);

    const std::optional<QRectF> firstCard = markFrame(snippetCardMark(song, run.first.id));
    // Without a card or a window both the drag-in and the card-on-card drop are passed over with
    // one failed claim; the second song's part still runs.
    if (!firstCard || !window) {
        run.checks.note(QStringLiteral("a snippet card is on the page for the drag in check"), false);
    } else {
        const QString file = run.looseMemo.url;
        const SnippetHover over = co_await holdOutsideDrag(&app.windows().outsideDrop(), file, firstCard->center(), window);
        // Frames are asked for again after each hover instead of being kept from the first one, so
        // the points follow the page if it moved.
        const QPointF besidePoint = snippetBesidePoint(cardsOf(shelfOfFirst(), song), *firstCard);
        const SnippetHover beside = co_await holdOutsideDrag(&app.windows().outsideDrop(), file, besidePoint, window);
        const QPointF abovePoint =
            snippetAbovePoint(markFrame(QStringLiteral("list:rows")), *firstCard, app.windows().outsideDrop().pageArea());
        const SnippetHover above = co_await holdOutsideDrag(&app.windows().outsideDrop(), file, abovePoint, window);
        const QList<QRectF> cards = cardsOf(shelfOfFirst(), song);
        int tried = 0;
        int forThisSong = 0;
        // The candidates go round the cards in turn: with two cards, i = 0 takes the first, 1 the
        // second, 2 the first again, 25 points each. Each hover lasts at least 450 ms, so all
        // fifty take over 22 seconds.
        for (int i = 0; i < kSnippetCandidates && !cards.isEmpty(); ++i) {
            const QPointF point = snippetCandidatePoint(cards[i % cards.size()], i);
            // Points off the page area are not counted as tried. The claim needs 40 of the 50, so
            // at most ten may fall outside.
            if (!app.windows().outsideDrop().pageArea().contains(point))
                continue;
            ++tried;
            const SnippetHover more = co_await holdOutsideDrag(&app.windows().outsideDrop(), file, point, window);
            if (hoverForSong(more, song))
                ++forThisSong;
        }
        run.checks.note(
            QStringLiteral("a file dragged in from outside, held over a snippet card, is still for the song (over the "
                           "card: ") +
                snippetEffectText(over.effect, song) + QStringLiteral("; beside the cards on the shelf: ") +
                snippetEffectText(beside.effect, song) + QStringLiteral("; over the memos above: ") +
                snippetEffectText(above.effect, song) + QStringLiteral("; at ") + QString::number(tried) +
                QStringLiteral(" more places over the cards: ") + QString::number(forThisSong) +
                QStringLiteral(" for this song; in front of the page: ") + inFrontOfPage(app) +
                QStringLiteral("; the page was told ") + over.trace + QStringLiteral("); the shelf only takes its own cards"),
            snippetDragInHolds(hoverForSong(over, song), over.accepted, hoverForSong(beside, song), hoverForSong(above, song), tried,
                               forThisSong));

        // A card of the shelf dropped on its first card.
        const QList<QUuid> before = snippetIds(shelfOfFirst());
        // An empty list has no first or last element to ask for, hence the test before each
        // lookup.
        const std::optional<QRectF> lastCard = before.isEmpty() ? std::nullopt : markFrame(snippetCardMark(song, before.last()));
        const std::optional<QRectF> leadCard = before.isEmpty() ? std::nullopt : markFrame(snippetCardMark(song, before.first()));
        if (before.size() < 2 || !lastCard || !leadCard) {
            run.checks.add(QStringLiteral("only ") + QString::number(before.size()) +
                           QStringLiteral(" card on the shelf: a card dropped on a card wasn't tried"));
        } else {
            // The file under the card's URL is never written: it only stands in the payload.
            const QString cardFile = QDir(run.folder.isEmpty() ? QDir::tempPath() : run.folder)
                                         .filePath(QStringLiteral("card.wav"));
            // The payload carries the snippet's id in its own type beside the file's URL; the id
            // is that of the last card, the one being dragged.
            QMap<QString, QByteArray> more;
            more.insert(DragMimeData::snippetRefType(),
                        (QStringLiteral("snippet:") + snippetIdText(before.last())).toUtf8());
            QMimeData *payload = fakeDragPasteboard({QUrl::fromLocalFile(cardFile)}, more);
            const bool marksOn = frameMarksOn();
            // The flag is read once and kept, so the dragged id is cleared after the drop exactly
            // when it was set before it.
            if (marksOn)
                setDraggedSnippetID(before.last());
            // Marks the drag as one of the app's own for its whole length, and stays on through
            // the wait after the drop so that late handling still sees it.
            setDragOutActive(true);
            app.windows().outsideDrop().trace.clear();
            const FakeDragResult dropped =
                co_await fakeDrag(window, payload, lastCard->center(), leadCard->center(), 8, 30);
            co_await pause(400);
            setDragOutActive(false);
            if (marksOn)
                setDraggedSnippetID(std::nullopt);
            const bool pageTookNone = !app.windows().outsideDrop().effect().has_value();
            const QList<QUuid> after = snippetIds(shelfOfFirst());
            // For a shelf A, B, C the wanted order is C, A, B.
            const QList<QUuid> wanted = snippetWantedOrder(before);
            // From C, A, B, moving C with no card named to go before is meant to give A, B, C
            // again. The order is read once more below, and the claim fails if the shelf did not
            // come back.
            if (after != before) {
                app.study().moveSnippet(before.last(), std::nullopt, song);
                co_await pause(300);
            }
            const bool putBack = snippetIds(shelfOfFirst()) == before;
            run.checks.note(QStringLiteral("a snippet's own card (the last of ") + QString::number(before.size()) +
                                QStringLiteral(") dropped on the first card goes before it (taken ") +
                                snippetTrueFalse(dropped.performed) + QStringLiteral(" by ") + dropped.target +
                                QStringLiteral("; in the wanted order ") + snippetTrueFalse(after == wanted) +
                                QStringLiteral("; the page took none of it: ") + snippetTrueFalse(pageTookNone) +
                                QStringLiteral("); the shelf is put back as it was (") + snippetTrueFalse(putBack) +
                                QLatin1Char(')'),
                            dropped.performed && after == wanted && pageTookNone && putBack);
        }
    }

    // The second song: no shelf while it has no snippets, then the paste.
    const QUuid other = run.secondSong.id;
    // Counted before the page opens, as the base for both the empty-shelf claim and the paste's
    // one-more claim.
    const qsizetype otherBefore = app.study().snippetsForSong(other).size();
    app.openSong(other, true);
    co_await pause(900);
    // The claim compares the shelf with the count, so a second song that already has snippets
    // passes when its shelf is shown.
    const bool shelfShown = markExists(QStringLiteral("snippets:shelf:") + snippetIdText(other));
    run.checks.note(QStringLiteral("a song with no snippets has no shelf (") + run.secondSong.name + QStringLiteral(": ") +
                        QString::number(otherBefore) + QStringLiteral(" snippets, shelf ") +
                        (shelfShown ? QStringLiteral("shown") : QStringLiteral("not shown")) + QLatin1Char(')'),
                    shelfShown == (otherBefore > 0));

    co_await typeKey(9, QStringLiteral("v"), Qt::ControlModifier, window);
    co_await pause(400);
    // The pasted snippet is known by its memo and its exact ends, 2.0 and 4.0 seconds. Both
    // numbers are exact as doubles, so plain equality works as long as the ends were set and not
    // computed.
    const QList<Snippet> onOther = app.study().snippetsForSong(other);
    std::optional<Snippet> pasted;
    for (const Snippet &snippet : onOther)
        if (snippet.memoID == run.memo.id && snippet.start == 2.0 && snippet.end == 4.0) {
            pasted = snippet;
            // Recorded in the run so that the put-back takes this snippet away again.
            run.touched.insert(snippet.id);
            break;
        }
    // Holds only if the copy belongs to the second song's shelf, that shelf grew by exactly one,
    // and the first song's shelf still has just the two snippets added earlier in the run.
    run.checks.note(QStringLiteral("Ctrl+V on ") + run.secondSong.name +
                        QStringLiteral("'s page puts it on that song's shelf (") + QString::number(onOther.size()) +
                        QStringLiteral(" there now), still pointing at ") + run.memo.title + QStringLiteral(" in ") +
                        run.firstSong.name + QStringLiteral("; ") + run.firstSong.name +
                        QStringLiteral("'s shelf is as it was"),
                    pasted && pasted->shelf == snippetIdText(other) && onOther.size() == otherBefore + 1 &&
                        shelfOfFirst().size() == run.songSnippetsBefore + 2 &&
                        markExists(QStringLiteral("snippets:shelf:") + snippetIdText(other)));

    app.openSong(song, true);
    co_await pause(900);
}

} // namespace vellory
