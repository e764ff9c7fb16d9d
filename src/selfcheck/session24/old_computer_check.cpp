/*
 * Reads live state from the app model, turns each group of readings into a sentence with a
 * verdict, and gathers these in one Checks object that is reported at the end. The small helpers
 * do the reading, and the note functions work only on the values handed to them, so their rules
 * can be followed without an app running. The coroutine drives the rest in a fixed order: save and
 * replace the heard words of two memos, read with the switch lifted, read again with it forced,
 * then play a memo, open its screen and open Settings. The saved words go back last, because the
 * steps before rely on the made-up ones.
 */
#include "selfcheck/session24/old_computer_check.h"

#include "analysis/connections/connection.h"
#include "analysis/listening/lyrics_file.h"
#include "analysis/stems/stem_model.h"
#include "analysis/stems/stem_places.h"
#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/songhook/song_hook_model.h"
#include "model/app_model_areas.h"
#include "model/connections/connections_model.h"
#include "model/finish/finish_model.h"
#include "model/firstrun/building_figures.h"
#include "model/firstrun/first_run_model.h"
#include "model/owned_player.h"
#include "model/relations/relations_model.h"
#include "model/study/study_actions.h"
#include "model/takes/takes_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "platform/stem_availability.h"
#include "playback/player.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/stem_switches.h"
#include "songs/songs_model.h"
#include "ui/building/what_happened_sheet.h"
#include "ui/design/environment/film_director.h"
#include "model/playing/playing_model.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

constexpr quint16 kOldComputerV = 9;

QString oldTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString thereOrNone(bool there) { return there ? QStringLiteral("there") : QStringLiteral("none"); }

// Looks at the files themselves and not at what the app offers, so the count stays meaningful
// while splitting is off. Both files must exist; a memo with only one of them counts as having
// none.
bool stemFilesOnDisk(const QString &memoID)
{
    return QFileInfo::exists(stemVoiceURL(memoID)) && QFileInfo::exists(stemMusicURL(memoID));
}

// The words returned here are the ones oldComputerScreenNote compares with, so "normal" must stay
// spelled the same in both places.
QString stemModeText(StemMode mode)
{
    switch (mode) {
    case StemMode::voice:
        return QStringLiteral("voice");
    case StemMode::music:
        return QStringLiteral("music");
    case StemMode::normal:
        break;
    }
    return QStringLiteral("normal");
}

// Counts what the app offers at this moment. Called once inside the lift and once after it, the
// same list can give two different numbers.
int memosWithStems(AppModel &app, const QList<Memo> &memos)
{
    int count = 0;
    for (const Memo &memo : memos)
        count += app.listening().hasStems(memo.id) ? 1 : 0;
    return count;
}

// The memo's heard lines by the Listener's rule: none while splitting is off.
bool memoHeard(AppModel &app, const QString &memoID)
{
    // A LyricsFile is put together around the words in memory, so heardLines can be asked without
    // reading a file. The availability flag is read on each call, which is why the same memo can
    // be heard during the lift and not heard after it.
    LyricsFile kept;
    kept.memos = app.listener().lyrics();
    return !heardLines(kept, memoID, StemAvailability::isAvailable()).isEmpty();
}

int memosWithHeardLines(AppModel &app, const QList<Memo> &memos)
{
    int count = 0;
    for (const Memo &memo : memos)
        count += memoHeard(app, memo.id) ? 1 : 0;
    return count;
}

// One line for each song, in the order of the song list, so the result is empty only when the
// library has no songs.
QStringList needsLines(AppModel &app)
{
    QStringList lines;
    for (const Song &song : app.songs().state().songs)
        lines << app.finish().finishProgress(song.id).needsText();
    return lines;
}

// The made-up words in memory only; the views look again.
void giveHeardLines(AppModel &app, const QString &memoID, const std::optional<QList<HeardLine>> &lines)
{
    // Works on a copy of the whole map, changes the one memo's entry and hands the map back, so
    // the other memos keep theirs. No value means the entry is removed, which is different from
    // storing an empty list: a memo that had no entry before ends with none again.
    QMap<QString, QList<HeardLine>> heard = app.listener().lyrics();
    if (lines)
        heard.insert(memoID, *lines);
    else
        heard.remove(memoID);
    app.listener().setHeardLinesForCheck(heard);
    emit app.changed();
}

// Tries the visible top-level windows by object name first, in any letter case, and asks the
// registry only when none matched. It returns right after the first close, so at most one window
// is closed.
void closeSettingsWindow()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName().contains(QStringLiteral("settings"), Qt::CaseInsensitive)) {
            top->close();
            return;
        }
    if (QWidget *settings = WindowRegistry::shared().window(QStringLiteral("settings")); settings && settings->isVisible())
        settings->close();
}

} // namespace

QList<HeardLine> oldComputerHeardLines()
{
    // This line is used three times out of five, and both memos of the pair get the same five,
    // which gives the song repeated words to draw a hook name from. It has ten words, so its last
    // one starts at 2.0 + 0.4 * 9 = 5.6 s and ends at 5.95 s, and the second line starts at 7.15
    // s. That one has six words, ends at 9.5 s, and the third starts at 10.7 s.
    const QString first = QStringLiteral("hold the line, hold the line, don't let go tonight");
    const QStringList texts{first, QStringLiteral("every little light is fading out"), first,
                            QStringLiteral("we were never meant to wait this long"), first};
    QList<HeardLine> lines;
    double t = 2.0;
    for (const QString &text : texts) {
        HeardLine line;
        const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype j = 0; j < words.size(); ++j) {
            const double start = t + 0.4 * double(j);
            line.words.append(HeardWord{words[j], start, start + 0.35, 0.9});
        }
        // last() must not be called on an empty list, so a text without words would just move the
        // time on by 1.2 s.
        t = line.words.isEmpty() ? t + 1.2 : line.words.last().end + 1.2;
        lines.append(line);
    }
    return lines;
}

std::optional<Memo> firstMemoWithStemsOnDisk(const QList<Memo> &memos,
                                             const std::function<bool(const QString &memoID)> &hasStemFiles)
{
    // The list order decides which memo wins. An unknown length is ruled out before it is read, a
    // memo of exactly 4 s is too short, and hasStemFiles is asked only about memos that pass the
    // length test.
    for (const Memo &memo : memos)
        if (memo.duration && *memo.duration > 4 && hasStemFiles(memo.id))
            return memo;
    return std::nullopt;
}

// Shows that the forced launch has something to hide; without this, the later zeros would prove
// nothing. onDisk decides the verdict but is not in the text, while asked is in the text but does
// not decide. With onDisk 12, shown 12, words 2, a hook and picks 5 it holds; with words 1 it does
// not, and a library without a song of two memos fails here too, because words is then 0.
OldComputerNote oldComputerLiftedNote(int onDisk, int shown, int words, const std::optional<QString> &hook, int picks,
                                      int asked)
{
    return {QStringLiteral("lifted for a moment, this computer shows ") + QString::number(shown) +
                QStringLiteral(" memos with Voice only and No voice, words in ") + QString::number(words) +
                QStringLiteral(" of 2, the hook name ") +
                (hook ? QLatin1Char('"') + *hook + QLatin1Char('"') : QStringLiteral("none")) + QStringLiteral(", ") +
                QString::number(picks) + QStringLiteral(" best takes picked, and ") + QString::number(asked) +
                QStringLiteral(" songs asked for one"),
            onDisk > 0 && shown >= 1 && words == 2 && hook.has_value() && picks > 0};
}

// The Chapters tab has to agree with the chapter count in both directions: 3 chapters and no tab
// fails, and so does a tab with 0 chapters. onWordsTab and heardWords count in the verdict without
// being in the text, so when the sentence reads well but the note is false, look at these two.
OldComputerNote oldComputerScreenNote(const OldComputerScreen &screen)
{
    return {QStringLiteral("playing ") + screen.title + (screen.given ? QStringLiteral(", one given words,") : QString()) +
                QStringLiteral(": V changes nothing (") + screen.modeAfterV +
                QStringLiteral("), and the memo screen has no Sound choice (") + thereOrNone(screen.soundChoice) +
                QStringLiteral(") and no Words tab (") + thereOrNone(screen.wordsTab) +
                QStringLiteral("; its Chapters tab is ") +
                (screen.chaptersTab ? QStringLiteral("there") : QStringLiteral("missing")) +
                QStringLiteral(", as it should be for a memo with ") + QString::number(screen.chapters) +
                QStringLiteral(" chapters)"),
            !screen.soundChoice && screen.modeAfterV == QStringLiteral("normal") && !screen.wordsTab &&
                screen.chaptersTab == (screen.chapters > 0) && !screen.onWordsTab && !screen.heardWords};
}

// The numbers are exact, four stages without splitting and five with it, so adding or removing a
// building stage means changing them here as well. The name of the splitting stage is compared as
// a whole string.
OldComputerNote oldComputerStagesNote(const QStringList &without, int withCount)
{
    const QString splitting = QStringLiteral("Splitting voice from music");
    return {QStringLiteral("the building screen lists ") + QString::number(without.size()) + QStringLiteral(" stages with no \"") +
                splitting + QStringLiteral("\" (") + textListLiteral(without) + QStringLiteral("), and with it ") +
                QString::number(withCount),
            without.size() == 4 && !without.contains(splitting) && withCount == 5};
}

// Only these two labels are ruled out; others may come and go. They are matched as whole strings,
// so they have to follow the wording used by the sheet.
OldComputerNote oldComputerSummaryNote(const QStringList &labels)
{
    return {QStringLiteral("what happened lists only what there is (") + textListLiteral(labels) + QStringLiteral(")"),
            !labels.contains(QStringLiteral("best takes picked")) && !labels.contains(QStringLiteral("lyrics heard"))};
}

OldComputerNote oldComputerSettingsNote(bool there, double height)
{
    // The cut to whole points is for the text only. A height of 21.9 is written as 21 and holds,
    // while 22.0 is written as 22 and does not.
    const int points = there ? int(height) : 0;
    return {QStringLiteral("Settings > General says \"Voice only, lyrics and best takes are off on this computer for "
                           "now.\" in one line (there: ") +
                oldTrueFalse(there) + QStringLiteral(", ") + QString::number(points) + QStringLiteral(" points tall)"),
            there && height < 22};
}

QCoro::Task<bool> session24OldComputerTest(AppModel &app)
{
    Session24Tests::Checks checks;
    // Tested before anything is touched, so a launch without the switch leaves the library, the
    // player and the windows as they were.
    if (!StemAvailability::oldMachineForced()) {
        harnessNote(QStringLiteral("Old computer test: launch with -devOldMac YES as well. Holds: false"));
        co_return false;
    }
    // The window could be closed during one of the many waits below; a QPointer then turns null
    // instead of dangling.
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window) {
        harnessNote(QStringLiteral("Old computer test: no window. Holds: false"));
        co_return false;
    }
    SongsModel &songs = app.songs();
    // Taken once and used to the end, so every count below is over the same memos.
    const QList<Memo> allMemos = songs.allMemos();
    std::optional<Song> chosen;
    for (const Song &song : songs.state().songs)
        if (songs.memosOfSong(song.id).size() > 1) {
            chosen = song;
            break;
        }
    // The first two memos of the first song that has at least two. Without such a song the list is
    // empty and the loops over it do nothing.
    const QList<Memo> pair = chosen ? songs.memosOfSong(chosen->id).mid(0, 2) : QList<Memo>();
    // One entry for each memo of the pair, in the same order, with no value where the memo had no
    // words. Each is saved before giveHeardLines replaces it, since afterwards the old words could
    // no longer be read.
    QList<std::optional<QList<HeardLine>>> savedLyrics;
    for (const Memo &memo : pair) {
        const auto kept = app.listener().lyrics().constFind(memo.id);
        savedLyrics << (kept != app.listener().lyrics().cend() ? std::optional(*kept) : std::nullopt);
        giveHeardLines(app, memo.id, oldComputerHeardLines());
    }

    // Lifted for a moment, with no wait in between.
    selfcheck::setOldMachineSwitchSuspended(true);
    // These readings are kept in plain values, and no co_await stands between the two switch
    // calls, so the coroutine is not suspended while the switch is lifted. A wait here would let
    // the views draw themselves with splitting on.
    const int shownLifted = memosWithStems(app, allMemos);
    const int wordsLifted = memosWithHeardLines(app, pair);
    const std::optional<QString> hookLifted = chosen ? app.songHook().songHook(chosen->id) : std::nullopt;
    const int picksLifted = app.firstRun().allBestTakePicks();
    int askedLifted = 0;
    for (const QString &line : needsLines(app))
        askedLifted += line.contains(QStringLiteral("best take")) ? 1 : 0;
    selfcheck::setOldMachineSwitchSuspended(false);

    // The files do not depend on the switch, so counting them after it is forced again gives the
    // same number.
    int onDisk = 0;
    for (const Memo &memo : allMemos)
        onDisk += stemFilesOnDisk(memo.id) ? 1 : 0;
    const bool available = StemAvailability::isAvailable();
    // Two things are needed: splitting is reported as unavailable, and no stem model is returned.
    // The Settings line is only quoted here; its presence and height are measured near the end.
    checks.note(QStringLiteral("the old path is forced: nothing splits (the stem model isn't even looked for), and "
                               "Settings has one line for it: \"") +
                    (available ? QString() : QStringLiteral("Voice only, lyrics and best takes are off on this computer for now.")) +
                    QStringLiteral("\""),
                !available && !stemModel());
    const OldComputerNote lifted =
        oldComputerLiftedNote(onDisk, shownLifted, wordsLifted, hookLifted, picksLifted, askedLifted);
    checks.note(lifted.text, lifted.holds);

    const QList<Connection> found = co_await app.relations().connections().lyricConnections({});
    // A connection counts once however many of its reasons begin with "You sang". The shown
    // connections and those found by a fresh search are held apart, and both have to be zero.
    int youSang = 0;
    for (const Connection &connection : shownConnectionsOf(app))
        youSang += std::any_of(connection.reasons.cbegin(), connection.reasons.cend(),
                               [](const QString &reason) { return reason.startsWith(QStringLiteral("You sang")); })
                       ? 1
                       : 0;
    TakesModel &takes = app.relations().takesModel();
    const QSet<QString> picked = takes.bestTakeStars().picks;
    // Goes memo by memo over stems, heard words and best take picks, and stays false after the
    // first memo that has one of them. The pair still has its made-up words in memory at this
    // point, so they must be hidden by the switch and not merely be absent.
    bool noneSplit = true;
    for (const Memo &memo : allMemos)
        noneSplit = noneSplit && !app.listening().hasStems(memo.id) && !memoHeard(app, memo.id) &&
                    !picked.contains(memo.id);
    int hooks = 0;
    for (const Song &song : songs.state().songs)
        hooks += app.songHook().songHook(song.id) ? 1 : 0;
    const int withLyrics = app.firstRun().countMemosWithLyrics();
    const int picksNow = app.firstRun().allBestTakePicks();
    checks.note(QStringLiteral("forced again, with ") + QString::number(onDisk) +
                    QStringLiteral(" memos' voice and music on disk: no memo offers Voice only or No voice (") +
                    QString::number(memosWithStems(app, allMemos)) + QStringLiteral("), none shows lyrics (") +
                    QString::number(memosWithHeardLines(app, allMemos)) + QStringLiteral(", ") +
                    QString::number(withLyrics) + QStringLiteral(" counted), no best take is picked (") +
                    QString::number(picksNow) + QStringLiteral("), no song is offered a hook name (") +
                    QString::number(hooks) + QStringLiteral("), and no connection says what was sung (") +
                    QString::number(youSang) + QStringLiteral(" shown, ") + QString::number(found.size()) +
                    QStringLiteral(" found)"),
                noneSplit && withLyrics == 0 && picksNow == 0 && hooks == 0 && youSang == 0 && found.isEmpty());

    const QStringList needs = needsLines(app);
    // none_of is true for an empty list, so a library without songs is ruled out separately.
    checks.note(QStringLiteral("no song's line asks for a best take (") + textListLiteral(needs.mid(0, 3)) +
                    QStringLiteral(")"),
                !needs.isEmpty() && std::none_of(needs.cbegin(), needs.cend(), [](const QString &line) {
                    return line.contains(QStringLiteral("best take"));
                }));

    // Uses the first memo that has no star yet and stops after it. If each memo already has one,
    // no note is added.
    for (const Memo &memo : allMemos) {
        if (takes.hasBestTakeStar(memo.id))
            continue;
        takes.setStarred(true, {memo.id});
        const bool shows = takes.hasBestTakeStar(memo.id);
        // Must follow the starring directly, so that the step taken back is the star and not some
        // other change.
        songs.undo();
        const bool gone = !takes.hasBestTakeStar(memo.id);
        checks.note(QStringLiteral("a star you give yourself still shows (") + oldTrueFalse(shows) +
                        QStringLiteral("), and undoes (") + oldTrueFalse(gone) + QStringLiteral(")"),
                    shows && gone);
        break;
    }

    // Playing a memo whose stems are on disk.
    std::optional<Memo> played = firstMemoWithStemsOnDisk(pair, stemFilesOnDisk);
    // The pair is preferred because its memos hold made-up words, which makes a missing Words tab
    // say more. Any other memo of the library is the fallback, and the note's text then leaves out
    // "one given words".
    if (!played)
        played = firstMemoWithStemsOnDisk(allMemos, stemFilesOnDisk);
    if (!played) {
        checks.note(QStringLiteral("a memo with its voice and music on disk, to play"), false);
    } else {
        const QString playedID = played->id;
        app.playing().play(*played);
        // The key press should reach a player that already holds this memo, hence the wait for its
        // id and the extra pause. The wait gives up after its limit, and the steps below run
        // either way.
        co_await waitUntil(3, [&app, &playedID] { return app.player().currentID() == playedID; });
        co_await pause(500);
        postKeyPress(kOldComputerV, QStringLiteral("v"), window);
        co_await pause(160);
        // The mode can be read only through OwnedPlayer; with any other kind of player it is
        // written as "normal".
        auto *owned = dynamic_cast<OwnedPlayer *>(&app.player());
        const QString modeAfterV = owned ? stemModeText(owned->real().mode()) : QStringLiteral("normal");
        app.study().openMemoStudy(*played);
        co_await waitUntil(3, [&app] { return app.showingBigPlayer(); });
        co_await pause(900);
        OldComputerScreen screen;
        screen.title = played->title;
        // A mark stands for something the memo screen has drawn, so these are read after the pause
        // that lets the screen settle and before it is closed.
        screen.soundChoice = markFrame(QStringLiteral("study:sound")).has_value();
        saveSnapshot(QStringLiteral("s24-old-mac-memo-screen"), false);
        screen.wordsTab = markFrame(QStringLiteral("memotab:Words")).has_value();
        screen.chaptersTab = markFrame(QStringLiteral("memotab:Chapters")).has_value();
        screen.given = std::any_of(pair.cbegin(), pair.cend(), [&playedID](const Memo &m) { return m.id == playedID; });
        // With the chapter setting off the count is taken as 0, so a memo with 5 chapters is then
        // expected to have no Chapters tab.
        screen.chapters = app.study().chapterSetting().on() ? int(app.listening().chapters(*played).size()) : 0;
        screen.modeAfterV = modeAfterV;
        screen.onWordsTab = app.study().study().tab() == MemoStudy::Tab::words;
        screen.heardWords = memoHeard(app, playedID);
        const OldComputerNote screenNote = oldComputerScreenNote(screen);
        checks.note(screenNote.text, screenNote.holds);
        // Put away before the next steps, so the Settings part does not run over a playing memo or
        // an open memo screen.
        if (app.showingBigPlayer()) {
            app.setShowingBigPlayer(false);
            app.study().closeMemoStudy();
        }
        app.player().unload();
        co_await pause(500);
    }

    QStringList without;
    for (const BuildingStep &step : buildingSteps(false))
        without << step.name;
    const OldComputerNote stages = oldComputerStagesNote(without, int(buildingSteps(true).size()));
    checks.note(stages.text, stages.holds);
    QStringList labels;
    // The picks and lyrics counts are read while splitting is off, so the rows for them are
    // expected to be missing from the labels.
    for (const WhatHappenedSheet::CountRow &row :
         WhatHappenedSheet::counts(int(allMemos.size()), int(songs.state().songs.size()), 0,
                                   app.firstRun().allBestTakePicks(), app.firstRun().countMemosWithLyrics(), 0))
        labels << row.label;
    const OldComputerNote summary = oldComputerSummaryNote(labels);
    checks.note(summary.text, summary.holds);

    Defaults::shared().setValue(QStringLiteral("settingsPage"), QStringLiteral("general"));
    // A mark left by an earlier opening would end the wait below at once with an old frame.
    // Removing it first makes sure the frame comes from this opening.
    FrameMarks::shared().removeMark(QStringLiteral("settings:oldmac"));
    WindowRegistry::shared().open(QStringLiteral("settings"));
    const std::optional<QRectF> line = co_await waitForMark(QStringLiteral("settings:oldmac"), 4);
    saveSnapshot(QStringLiteral("s24-old-mac-settings"), false);
    // When the line never appears the height passed is 0, which is under the limit, so the
    // separate flag is what makes the note fail.
    const OldComputerNote settings = oldComputerSettingsNote(line.has_value(), line ? line->height() : 0);
    checks.note(settings.text, settings.holds);
    closeSettingsWindow();
    co_await pause(400);

    const bool result = checks.report(QStringLiteral("Old computer test"));
    // Goes by index, which works because savedLyrics got exactly one entry for each memo of the
    // pair. This comes after the last reading, so no note sees the real words by mistake.
    for (qsizetype i = 0; i < pair.size(); ++i)
        giveHeardLines(app, pair[i].id, savedLyrics[i]);
    co_return result;
}

} // namespace vellory
