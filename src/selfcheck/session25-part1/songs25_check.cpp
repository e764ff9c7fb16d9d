/*
 * Runs the songs check in the live app and verifies that it leaves the library and settings as it
 * found them. session25SongsTest picks two songs, takes a snapshot and an undo floor, then awaits
 * the stages one at a time on a shared Songs25Run, whose checks collect the notes. A stage drives
 * the app's models, waits for the screen, and reads models and frame marks into plain findings
 * that a note function turns into text and a verdict. After the report the settings go back, the
 * history is undone to the floor, and a second snapshot is compared with the first.
 */
#include "selfcheck/session25-part1/songs25_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/parts/parts_model.h"
#include "model/finish/finish_model.h"
#include "model/model_records.h"
#include "model/navigation/navigation_model.h"
#include "model/song_memo_sorts.h"
#include "model/songspage/songs_page_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session25-part1/songs25_notes.h"
#include "selfcheck/session25-part1/songs25_run.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/songs/song_card.h"

namespace vellory {
namespace {

const char kSongs25Title[] = "Songs 25 test";

// An invalid value stands for a key that is not set, so a missing key stays distinct from a stored
// false or empty text.
QVariant songs25Setting(const Defaults &defaults, const QString &key)
{
    return defaults.contains(key) ? defaults.value(key) : QVariant();
}

// The counterpart of songs25Setting: an invalid value removes the key, so a setting that was unset
// does not come back as a stored default.
void songs25PutSetting(Defaults &defaults, const QString &key, const QVariant &value)
{
    if (value.isValid())
        defaults.setValue(key, value);
    else
        defaults.remove(key);
}

// Runs once before the first stage and once after the clean-up, so songs25NotPutBack compares like
// with like. Both runs look songs A and B up by the ids copied into `run`, whatever the stages did
// to the songs in between.
Songs25Keep songs25KeepNow(Songs25Run &run)
{
    AppModel &app = run.model;
    const Defaults &defaults = app.defaults();
    Songs25Keep keep;
    keep.songs = app.songs().state().songs;
    keep.removedIDs = app.songs().removedIDs();
    keep.finishedA = app.finish().isFinished(run.a.id);
    keep.colourA = storedText(app.songsPage().songColour(run.a.id));
    keep.colourB = storedText(app.songsPage().songColour(run.b.id));
    keep.sortA = app.songsPage().memoSorts().sort(run.a.id);
    keep.appearance = songs25Setting(defaults, QStringLiteral("appearance"));
    keep.cardsOff = songs25Setting(defaults, QStringLiteral("bigChangeCardsOff"));
    keep.soundsSeen = songs25Setting(defaults, QStringLiteral("soundsIntroSeen"));
    return keep;
}

QList<Songs25Section> songs25Sections(AppModel &app, const QUuid &songID, bool byTitle)
{
    QList<Songs25Section> sections;
    for (const MemoSection &section : app.songParts().memosByPart(app.songs().memosOfSong(songID))) {
        QList<Memo> memos = section.memos;
        if (byTitle)
            sortMemosByTitle(memos);
        // A section without a title goes by its id, so the before and after lists still have a
        // name to compare for it.
        Songs25Section reduced{section.title.value_or(section.id), {}};
        for (const Memo &memo : memos)
            reduced.titles << memo.title;
        sections << reduced;
    }
    return sections;
}

// Opens song A's page and leaves it open. The sort stage and the first half of the finished stage
// read marks from that page without opening it themselves, so this stage has to come first.
QCoro::Task<> songs25GearStage(Songs25Run &run)
{
    AppModel &app = run.model;
    const QString key = songKey(run.a.id);
    app.openSong(run.a.id, true);
    co_await pause(900);
    const bool gear = markExists(QStringLiteral("songsettings:gear:") + key);
    const bool colourButton = co_await colourButtonOnScreen(run.a.id);
    const Songs25Note note = gearNote(gear, colourButton);
    run.checks.note(note.text, note.holds);
}

// Puts song A on Name, reads the effects, then sets My order again. The stored value and song B's
// order must be read while A is still on Name; after the reset they would say nothing about the
// sort.
QCoro::Task<> songs25SortStage(Songs25Run &run)
{
    AppModel &app = run.model;
    SongMemoSorts &sorts = app.songsPage().memoSorts();
    SortFindings f;
    f.songName = run.a.name;
    f.before = songs25Sections(app, run.a.id, false);
    sorts.setSort(SongMemoSort::name, run.a.id);
    co_await pause(300);
    f.after = songs25Sections(app, run.a.id, true);
    f.otherKeepsMyOrder = sorts.sort(run.b.id) == SongMemoSort::myOrder;
    // Reads the stored map itself rather than asking the sorts model, so the finding covers what
    // was written under the song's key and not just what the model holds in memory.
    f.remembered = Defaults::shared().value(QStringLiteral("songMemoSorts")).toMap().value(songKey(run.a.id)).toString() ==
                   QLatin1String("Name");
    sorts.setSort(SongMemoSort::myOrder, run.a.id);
    f.clearIsMyOrder = sorts.sort(run.a.id) == SongMemoSort::myOrder;
    f.buttonOnPage = markExists(QStringLiteral("sort:song"));
    f.orderTitles = memoSortTitles(allSongMemoSorts());
    const Songs25Note note = sortNote(f);
    run.checks.note(note.text, note.holds);
}

// The glow of song A's card as the grid paints it; none without a visible finished card.
std::optional<GoldGlowReading> songs25Glow(const QWidget *window, const QUuid &songID)
{
    if (!window)
        return std::nullopt;
    // A hidden card, or one without a reading, is passed over and does not end the search, so
    // another card of the same song can still supply the glow.
    for (const SongCard *card : window->findChildren<SongCard *>())
        if (card->songID() == songID && card->isVisible())
            if (const std::optional<GoldGlowReading> reading = card->glowReading())
                return reading;
    return std::nullopt;
}

} // namespace

QCoro::Task<bool> colourButtonOnScreen(QUuid songID)
{
    // A mark left from an earlier page must not count.
    const QString mark = QStringLiteral("songcolour:") + songKey(songID);
    FrameMarks::shared().removeMark(mark);
    co_await pause(200);
    co_return markExists(mark);
}

QCoro::Task<> songs25FinishedStage(Songs25Run &run)
{
    AppModel &app = run.model;
    const QString key = songKey(run.a.id);
    // A song that was already finished is neither marked nor unmarked, so its own mark survives
    // and the stage adds no finish steps to the history.
    const bool wasFinished = app.finish().isFinished(run.a.id);
    // Both marks are dropped before the change, so only a tag or glow published from here on
    // counts.
    FrameMarks::shared().removeMark(QStringLiteral("finished:tag"));
    FrameMarks::shared().removeMark(QStringLiteral("goldglow:") + key);
    if (!wasFinished)
        app.finish().markFinished(run.a.id);
    co_await pause(500);
    GlowFindings f;
    f.tag = markExists(QStringLiteral("finished:tag"));
    // The tag belongs to the song's page and the glow to its card in the grid. The tag is
    // therefore read first, and only then does the app leave the page.
    app.navigation().showTab(AppTab::songs);
    app.backFromSongPage();
    co_await pause(900);
    f.glow = markExists(QStringLiteral("goldglow:") + key);
    // Without a visible glowing card the radius stays empty and breathing stays false, which makes
    // the note fail.
    if (const std::optional<GoldGlowReading> reading = songs25Glow(run.window, run.a.id)) {
        f.breathing = reading->breathing;
        f.radius = reading->blur;
    }
    f.scale = interfaceScale();
    if (!wasFinished)
        app.finish().markNotFinished(run.a.id);
    const Songs25Note note = glowNote(f);
    run.checks.note(note.text, note.holds);
}

// The order matters: the gear stage opens song A's page, the sort stage needs it open, and the
// finished stage ends by leaving it.
QCoro::Task<> songs25PageStages(Songs25Run &run)
{
    co_await songs25GearStage(run);
    co_await songs25SortStage(run);
    co_await songs25FinishedStage(run);
}

// Returns true only when the report holds and nothing differs from the first snapshot. With fewer
// than two suitable songs it logs a failure and returns before changing anything.
QCoro::Task<bool> session25SongsTest(AppModel &app)
{
    const auto pick =
        songs25Pick(app.songs().state().songs, [&app](const QUuid &id) { return app.songs().memosOfSong(id); });
    if (!pick) {
        harnessNote(QString::fromLatin1(kSongs25Title) + QStringLiteral(": needs two songs. Holds: false"));
        co_return false;
    }
    // The run holds copies of the two songs, so their ids and names stay usable while song B is
    // combined away or broken up.
    Songs25Run run{app, mainWindowForTests(), pick->first, pick->second, {}};
    const Songs25Keep before = songs25KeepNow(run);
    // Set before the first stage, so the steps above the floor are the check's own and the user's
    // earlier history stays out of reach of the final undo.
    const UndoFloor floor(app.songs());
    // Has to be read before the sort stage, which writes this key.
    const bool hadSorts = app.defaults().contains(QStringLiteral("songMemoSorts"));

    co_await songs25PageStages(run);
    co_await songs25PopupStage(run);
    co_await songs25CardStage(run);
    co_await songs25AutoStage(run);

    app.navigation().showTab(AppTab::home);
    // The report comes before the clean-up, so a failed put-back gets a line of its own and can
    // still turn a passing report into false.
    const bool holds = run.checks.report(QString::fromLatin1(kSongs25Title));

    Defaults &defaults = app.defaults();
    // The appearance has its own function because the Auto stage also replaces the clock, the
    // desktop style source and the hold, which writing the setting alone would not reset.
    putAppearanceBack(before.appearance);
    songs25PutSetting(defaults, QStringLiteral("bigChangeCardsOff"), before.cardsOff);
    songs25PutSetting(defaults, QStringLiteral("soundsIntroSeen"), before.soundsSeen);
    // Song A back on My order leaves an empty list of orders where there was none.
    const QString sortsKey = QStringLiteral("songMemoSorts");
    if (!hadSorts && defaults.contains(sortsKey) && app.songsPage().memoSorts().sorts().isEmpty())
        defaults.remove(sortsKey);
    // The check's own steps still on the history (the finished mark and its removal, or a
    // change whose card could not undo it) go, newest first; none older.
    floor.undoToFloor(app.songs());
    // The second snapshot must follow the undo, since the songs and the finished mark may match
    // the first only once the check's steps are off the history.
    const QStringList differ = songs25NotPutBack(before, songs25KeepNow(run));
    if (!differ.isEmpty()) {
        harnessNote(QString::fromLatin1(kSongs25Title) + QStringLiteral(": not put back as found: ") + quotedList(differ) +
                    QStringLiteral(". Holds: false"));
        co_return false;
    }
    co_return holds;
}

} // namespace vellory
