/*
 * Follows a drag of outside files from its entry to its end and keeps what the interface shows
 * about it. Each pointer move goes through update(), which finds the card under the pointer, picks
 * an effect by a fixed rule, stamps the time when that effect changes and tells the overlay
 * whether the whole window is the target. The overlay state separately has the files counted in a
 * pool job, and a generation number discards a count that its drag has outlived.
 */
#include "model/import/import_drop_state.h"

#include "model/import/drop_files.h"
#include "model/pool_job.h"
#include "platform/announce.h"
#include "platform/assert_main_thread.h"
#include "platform/defaults.h"
#include "platform/dev_gates.h"
#include "songs/songs_model.h"

#include <QElapsedTimer>
#include <QPointer>
#include <qcoro/qcorotask.h>

namespace vellory {

namespace {
// The timer starts on the first call, so readings begin near 0 and can only be compared with each
// other within one run.
qint64 uptimeMs()
{
    static QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return since.elapsed();
}
} // namespace

OutsideDrop::OutsideDrop(DropOverlayState &overlay, QObject *parent) : QObject(parent), m_overlay(overlay) {}

// The order of the cases decides: on the songs tab an open song page beats a card under the
// pointer, so pageSong A with cardSong B gives onSong(A).
OutsideDrop::Effect OutsideDrop::effectFor(AppTab tab, Screen screen, const std::optional<QUuid> &pageSong,
                                           const std::optional<QUuid> &cardSong)
{
    if (tab == AppTab::all || screen != Screen::songs)
        return Effect::big();
    if (tab == AppTab::songs && pageSong)
        return SongsModel::specialPageIDs().contains(*pageSong) ? Effect::page() : Effect::onSong(*pageSong);
    // On the songs tab this is reached only when no song page is open. Tabs other than these two
    // ignore the card and fall through to the page effect.
    if (cardSong && (tab == AppTab::home || tab == AppTab::songs))
        return Effect::onSong(*cardSong);
    return Effect::page();
}

std::optional<QUuid> OutsideDrop::cardSong(const QPointF &global, const PageKey &page) const
{
    // A card's frame may reach beyond the visible page area, so the area is tested first. While
    // the area is empty no card is found.
    if (!m_pageArea.contains(global))
        return std::nullopt;
    // A card without a page counts on every page. The hash has no fixed order, so where frames
    // overlap either card may be the one returned.
    for (const Card &card : cards)
        if ((!card.page || *card.page == page) && card.frame.contains(global))
            return card.song;
    return std::nullopt;
}

void OutsideDrop::update(const Where &where, const QPointF &point)
{
    assertMainThread();
    const QPointF global = point + origin;
    // Comes before the lookup, so that cards connected directly have written their new frames into
    // `cards` by the time cardSong() reads them.
    emit cardFramesWanted();
    const std::optional<QUuid> onCard = where.memoScreen ? std::nullopt : cardSong(global, where.page);
    const Effect next = effectFor(where.tab, where.screen, where.memoScreen ? std::nullopt : where.pageSong, onCard);
    // Effects compare by kind and song, so moving from one song to another restarts both stamps,
    // while moving about within one song leaves them alone. After leave() there is no effect, so
    // the first update always counts as a change.
    if (m_effect != next) {
        // Cleared before the change is told: a tag shown for the new effect notes its time.
        tagShownAtMs.reset();
        songSinceMs = next.kind == Effect::Kind::song ? std::optional<qint64>(uptimeMs()) : std::nullopt;
        setEffect(next);
    }
    setPointer(global);
    m_overlay.setBig(next.kind == Effect::Kind::big);
}

qint64 OutsideDrop::clockMs() { return uptimeMs(); }

void OutsideDrop::noteTagShown()
{
    assertMainThread();
    if (!tagShownAtMs)
        tagShownAtMs = uptimeMs();
}

void OutsideDrop::note(const QString &line)
{
    assertMainThread();
    if (devMarksOn())
        keepTraceLine(trace, line);
}

void OutsideDrop::keepTraceLine(QStringList &trace, const QString &line)
{
    constexpr qsizetype kKept = 60;
    trace.append(line);
    if (trace.size() > kKept)
        trace.remove(0, trace.size() - kKept);
}

// Putting `big` back to true lets the next drag show the overlay as soon as it enters, before its
// first update(). tagShownAtMs stays until that update clears it.
void OutsideDrop::leave()
{
    assertMainThread();
    setEffect(std::nullopt);
    songSinceMs.reset();
    m_overlay.setBig(true);
}

std::optional<QUuid> OutsideDrop::targetSong() const
{
    if (m_effect && m_effect->kind == Effect::Kind::song)
        return m_effect->song;
    return std::nullopt;
}

namespace {
// The arguments are taken by value because the coroutine goes on after enter() has returned and
// its references are gone.
QCoro::Task<void> countLater(QPointer<DropOverlayState> state, QStringList paths, int generation,
                             std::function<bool(int)> stillCurrent)
{
    auto counting = poolJob([paths] { return DropFiles::count(paths); });
    const int counted = co_await counting;
    // The state is tested first: stillCurrent captures the same object as a bare pointer and must
    // not run once that object is destroyed.
    if (!state || !stillCurrent(generation))
        co_return;
    // With no paths the count stays unknown, which reads "Drop to add memos" and not "No audio in
    // there".
    state->setCount(paths.isEmpty() ? std::nullopt : std::optional<int>(counted));
    // A screen reader hears what letting go would bring in.
    announce(state->line());
}
} // namespace

void DropOverlayState::enter(const QStringList &paths)
{
    assertMainThread();
    setTargeted(true);
    setCount(std::nullopt);
    // A second drag raises the number from 1 to 2, so a slow count started with 1 no longer
    // matches and is dropped. The task itself is not kept: a QCoro task starts at once and runs on
    // without its handle.
    const int generation = ++m_generation;
    countLater(this, paths, generation, [this](int g) { return m_targeted && g == m_generation; });
}

void DropOverlayState::clear()
{
    assertMainThread();
    ++m_generation; // a count still under way is dropped
    setTargeted(false);
    setCount(std::nullopt);
}

QString DropOverlayState::lineFor(const std::optional<int> &count)
{
    // A negative count is treated like an unknown one.
    if (!count || *count < 0)
        return QStringLiteral("Drop to add memos");
    if (*count == 0)
        return QStringLiteral("No audio in there");
    if (*count == 1)
        return QStringLiteral("Drop to add 1 memo");
    return QStringLiteral("Drop to add %1 memos").arg(*count);
}

bool canTakeDrop(Screen screen)
{
    return screen == Screen::songs || screen == Screen::welcome;
}

bool dropEffectExamplesHold()
{
    using E = OutsideDrop::Effect;
    // Name-based ids come out the same on every run, so a failing example can be repeated.
    const QUuid song = QUuid::createUuidV5(QUuid(), QStringLiteral("song"));
    const QUuid other = QUuid::createUuidV5(QUuid(), QStringLiteral("other"));
    const QUuid loose = SongsModel::looseIdeasID();
    const QUuid special = *SongsModel::specialPageIDs().begin();
    const struct
    {
        AppTab tab;
        Screen screen;
        std::optional<QUuid> pageSong, cardSong;
        E expected;
    } examples[] = {
        {AppTab::all, Screen::songs, std::nullopt, song, E::big()},
        {AppTab::home, Screen::welcome, std::nullopt, std::nullopt, E::big()},
        {AppTab::home, Screen::songs, std::nullopt, song, E::onSong(song)},
        {AppTab::songs, Screen::songs, std::nullopt, loose, E::onSong(loose)},
        {AppTab::songs, Screen::songs, song, other, E::onSong(song)},
        {AppTab::songs, Screen::songs, loose, std::nullopt, E::onSong(loose)},
        {AppTab::songs, Screen::songs, special, song, E::page()},
        {AppTab::connections, Screen::songs, std::nullopt, song, E::page()},
        {AppTab::heard, Screen::songs, std::nullopt, song, E::page()},
        {AppTab::home, Screen::songs, std::nullopt, std::nullopt, E::page()},
        {AppTab::songs, Screen::songs, std::nullopt, std::nullopt, E::page()},
    };
    for (const auto &e : examples)
        if (OutsideDrop::effectFor(e.tab, e.screen, e.pageSong, e.cardSong) != e.expected)
            return false;
    return DropOverlayState::lineFor(std::nullopt) == QLatin1String("Drop to add memos") &&
           DropOverlayState::lineFor(0) == QLatin1String("No audio in there") &&
           DropOverlayState::lineFor(1) == QLatin1String("Drop to add 1 memo") &&
           DropOverlayState::lineFor(3) == QLatin1String("Drop to add 3 memos");
}

} // namespace vellory
