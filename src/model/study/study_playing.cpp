// Space and L on the memo screen, stretch loops, and the user's chapter edits.
#include "model/study/study_actions.h"

#include "analysis/listening/heard_word.h"
#include "analysis/stems/chapter.h"
#include "export/stretch_render.h"
#include "model/app_model.h"
#include "model/app_services.h"
#include "model/arrivals/arrivals_model.h"
#include "model/listening/listening_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/relations/relations_model.h"
#include "model/navigation/navigation_model.h"
#include "model/pool_job.h"
#include "model/tidy/tidy_model.h"
#include "platform/assert_main_thread.h"
#include "songs/safe_file_name.h"
#include "platform/clock.h"
#include "songs/songs_model.h"
#include "study/loop_rule.h"
#include "study/marks_rules.h"
#include "model/playing/playing_model.h"
#include "model/songspage/songs_page_model.h"

#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {
// Carries out Space and L on the memo screen, and with them chapter edits, sound resets, finding a
// memo in its list and rendering a stretch to a file. Playback goes through the player, and the
// selection in m_study counts only when it belongs to the playing memo. Chapter edits take the
// list from the listening model, change a copy and store the whole of it in the marks. Two things
// last between calls: the time of the last Space and the flash timer.
constexpr qint64 kDoublePressMs = 300;
constexpr double kShortestLoop = 0.3;
// Chapter starts are doubles, so they are matched within a hundredth of a second: 12.004 is found
// when 12.0 is asked for.
constexpr double kChapterMatch = 0.01;
} // namespace

void StudyActions::spaceOnMemoScreen(bool detectDouble)
{
    assertMainThread();
    const std::optional<Memo> memo = m_app.playing().playingMemo();
    if (!memo)
        return;
    PlayerSeam &player = m_app.player();
    if (detectDouble) {
        const qint64 now = m_app.clock().elapsedMs();
        // Presses at 1000 and 1250 ms are 250 apart and restart the memo from the beginning;
        // exactly 300 still counts. The time is cleared so that a third press starts a new pair.
        if (m_lastSpaceMs && now - *m_lastSpaceMs <= kDoublePressMs) {
            m_lastSpaceMs.reset();
            player.seek(0);
            m_study.reveal(0);
            // The first press has already toggled playback and may have paused it, so it is
            // started only when it is not running.
            if (!player.playing())
                player.togglePlay();
            return;
        }
        m_lastSpaceMs = now;
    }
    // Pausing comes before the selection is looked at, since a selection matters only when
    // playback starts.
    if (player.playing()) {
        player.togglePlay();
        return;
    }
    const std::optional<TimeRange> selection = m_study.selection();
    if (selection && m_study.memoID() == memo->id)
        player.playStretches({*selection}, {});
    else
        player.togglePlay();
}

void StudyActions::toggleLoop()
{
    assertMainThread();
    const std::optional<Memo> memo = m_app.playing().playingMemo();
    if (!memo)
        return;
    m_hints.noteLooped();
    PlayerSeam &player = m_app.player();
    // A loop that is already on is turned off, whatever is selected.
    if (player.loop()) {
        player.setLoop(std::nullopt);
        return;
    }
    const std::optional<TimeRange> selection = m_study.selection();
    // A shorter selection, such as 5.0 to 5.2, falls through to the loop found around the current
    // time.
    if (selection && m_study.memoID() == memo->id && selection->upper - selection->lower >= kShortestLoop) {
        playStretch(*memo, selection->lower, selection->upper);
        return;
    }
    // With the chapter setting off the list is empty, so loopAround() has only the time, the
    // duration and the heard lines to go by.
    const QList<Chapter> chapters = m_chapterSetting.on() ? m_app.listening().chapters(*memo) : QList<Chapter>{};
    const QList<HeardLine> lines = m_app.listener().lyrics().value(memo->id);
    player.setLoop(loopAround(player.currentTime(), memo->duration, chapters, lines));
}

void StudyActions::playStretch(const Memo &memo, double from, double to)
{
    assertMainThread();
    m_hints.noteLooped();
    const TimeRange loop = stretchLoop(from, to, memo.duration);
    PlayerSeam &player = m_app.player();
    // Another memo is loaded and started before the loop is set. The other way round, the loop
    // would be set while the earlier memo was still in the player.
    if (player.currentID() != memo.id && m_app.folder()) {
        m_app.arrivals().logSongPlay(memo);
        if (loadForPlay(memo))
            player.play(from);
    }
    player.setLoop(loop);
    // play() may have started it already, and toggling then would pause it.
    if (!player.playing())
        player.togglePlay();
}

void StudyActions::renameChapter(const QString &typed, double at, const Memo &memo)
{
    assertMainThread();
    const QString title = firstCharacters(trimmedText(typed), 48);
    if (title.isEmpty())
        return;
    QList<Chapter> list = m_app.listening().chapters(memo);
    for (Chapter &c : list) {
        if (std::abs(c.start - at) >= kChapterMatch)
            continue;
        // An unchanged title is not stored, so it adds no undo step.
        if (c.label == title)
            return;
        c.label = title;
        c.soft.reset();
        // The whole list is stored, not just the new title, so one rename makes every chapter of
        // the memo the user's own.
        m_marks.edit([&](MarksFile &f) { f.chapters[memo.id] = list; }, m_app.songs());
        return;
    }
}

bool StudyActions::splitChapters(const QList<double> &times, const Memo &memo)
{
    assertMainThread();
    const double length = std::max(memo.duration.value_or(0), 0.001);
    const QList<Chapter> current = m_app.listening().chapters(memo);
    // Sorted so that each split is made in a list that already holds the earlier ones.
    QList<double> ascending = times;
    std::sort(ascending.begin(), ascending.end());
    QList<Chapter> list = current;
    const QString label = chapterLabel(memo);
    for (double t : ascending)
        list = addingChapter(t, list, label, length);
    // Nothing is stored when no time added a chapter, or when the result is a single one.
    if (list == current || list.size() < 2)
        return false;
    m_marks.edit([&](MarksFile &f) { f.chapters[memo.id] = list; }, m_app.songs());
    m_study.setTab(MemoStudy::Tab::chapters);
    return true;
}

bool StudyActions::removeChapter(double at, const Memo &memo)
{
    assertMainThread();
    QList<Chapter> list = m_app.listening().chapters(memo);
    // The order matters because index 0 has to mean the earliest chapter, which is refused. With
    // starts at 0, 30 and 60, removing 30 leaves 0 and 60, while removing 0 returns false.
    sortChaptersByStart(list);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (std::abs(list[i].start - at) >= kChapterMatch)
            continue;
        if (i == 0)
            return false;
        list.removeAt(i);
        m_marks.edit([&](MarksFile &f) { f.chapters[memo.id] = list; }, m_app.songs());
        return true;
    }
    return false;
}

QString StudyActions::chapterLabel(const Memo &memo) const
{
    QStringList labels = m_app.listening().shownLabels(memo);
    labels.removeAll(QStringLiteral("Quiet"));
    if (labels.isEmpty())
        return QStringLiteral("Music");
    // At most two labels are joined: Quiet, Guitar, Voice and Drums give "Guitar and Voice".
    return QStringList(labels.mid(0, 2)).join(QStringLiteral(" and "));
}

std::optional<QString> StudyActions::currentMemoInstrument() const
{
    const std::optional<Memo> memo = m_app.playing().playingMemo();
    if (!memo)
        return std::nullopt;
    return m_app.relations().instrumentWord(*memo);
}

void StudyActions::resetSound(const Memo &memo)
{
    assertMainThread();
    PlayerSeam &player = m_app.player();
    if (player.currentID() != memo.id)
        return;
    const std::optional<StudySound> before = player.resetSound();
    if (!before)
        return;
    // The undo step can outlive the app model; the QPointer is then null and the step does
    // nothing. The sound is put back under the memo's id, not under whichever memo is current by
    // then.
    QPointer<AppModel> app(&m_app);
    m_app.songs().pushUndo([app, id = memo.id, sound = *before] {
        if (app)
            app->player().setSound(id, sound);
    });
}

void StudyActions::showSong(const QString &memoID)
{
    assertMainThread();
    if (m_app.screen() != Screen::songs || blocked() || !m_app.songs().memos().contains(memoID))
        return;
    const auto holder = m_app.songs().songByMemo().constFind(memoID);
    if (holder != m_app.songs().songByMemo().cend()) {
        // Copied out of the map's entry before the calls below can change the map.
        const QUuid song = holder->first;
        m_app.setOpenDemoID(std::nullopt);
        // A page that already shows this song is not opened again.
        const bool showing =
            m_app.tab() == AppTab::songs && m_app.showingSongPage() && m_app.songs().selectedSongID() == song;
        if (!showing)
            m_app.openSong(song, false);
        m_app.navigation().setMemoToReveal(memoID);
        return;
    }
    if (m_app.showingSongPage())
        m_app.backFromSongPage();
    if (m_app.tab() != AppTab::all)
        m_app.navigation().showTab(AppTab::all);
    // A search or filter could hide the memo, so both are cleared before it is revealed.
    if (!m_app.memoListArea().search().isEmpty())
        m_app.memoListArea().setSearch(QString());
    if (!m_app.memoListArea().activeFilters().isEmpty())
        m_app.memoListArea().setActiveFilters({});
    m_app.navigation().setMemoToReveal(memoID);
}

void StudyActions::flashMemo(const QString &memoID)
{
    assertMainThread();
    constexpr qint64 kFlashMs = 1200;
    m_app.navigation().setMemoToReveal(std::nullopt);
    // The earlier timer would cut a new flash short. A memo flashed at 0 and again at 800 ms stays
    // marked until 2000, not 1200.
    if (m_flashTimer)
        m_app.clock().cancel(m_flashTimer);
    m_app.navigation().setFlashedMemoID(memoID);
    m_flashTimer = m_app.clock().schedule(
        kFlashMs,
        [this, memoID] {
            m_flashTimer = 0;
            // Only this flash's own mark is cleared, not one set since for another memo.
            if (m_app.navigation().flashedMemoID() == memoID)
                m_app.navigation().setFlashedMemoID(std::nullopt);
        },
        this);
}

std::shared_ptr<StretchRender> StudyActions::makeStretchDrag(const Memo &memo, double from, double to)
{
    assertMainThread();
    const auto [position, song] = m_app.songsPage().songAndPosition(memo.id);
    const QString name =
        m_app.tidyModel().tidyName(memo, song, song ? std::optional<qint64>(position) : std::nullopt, true);
    const QString fileName = stretchFileName(safeFileName(name), from, to) + QStringLiteral(".wav");
    // A relative path is joined to the folder, so "a.wav" in "/music" becomes "/music/a.wav". An
    // absolute one, or any path when no folder is set, is used as it stands.
    const QString recording = QFileInfo(memo.url).isAbsolute() || !m_app.folder()
                                  ? memo.url
                                  : *m_app.folder() + QLatin1Char('/') + memo.url;
    return StretchRender::make(m_app.player().soundingFile(memo.id, recording), recording, from, to, fileName);
}

// The memo is taken by value because a reference could dangle once the coroutine is suspended.
QCoro::Task<std::optional<StudyActions::StretchCheckRender>> StudyActions::renderStretchForChecks(Memo memo, double from,
                                                                                                 double to)
{
    assertMainThread();
    const std::shared_ptr<StretchRender> render = makeStretchDrag(memo, from, to);
    render->start();
    // wait() can block for up to two minutes, so it runs in the pool and not on the main thread.
    // The lambda's shared pointer keeps the render alive meanwhile.
    auto finished = poolJob([render] { return render->wait(120000) && render->written(); });
    const bool written = co_await finished;
    const std::optional<double> took = render->took();
    if (!written || !took)
        co_return std::nullopt;
    // The render travels with its file, so it lives for as long as the caller holds the result.
    co_return StretchCheckRender{render->file(), *took, render};
}

} // namespace vellory
