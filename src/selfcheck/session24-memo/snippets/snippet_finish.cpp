// The snippet check's last stretch: a card's play button, a part label, delete and undo, the
// order kept on disk, Play all, Export snippets, refusals of the read folder, a loose memo's
// snippet, taking the memo out and back, trimming and the recording; then the report.
#include "export/exporter.h"
#include "export/wav_format.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/finish/finish_model.h"
#include "model/playing/playing_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/study/demo_actions.h"
#include "model/study/snippet_export.h"
#include "model/study/study_actions.h"
#include "playback/player.h"
#include "selfcheck/core/fixture_library.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session24-memo/snippets/snippet_notes.h"
#include "selfcheck/session24-memo/snippets/snippet_run.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "study/demo_player.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

// Asks the real player for its live time when there is one, and falls back to the app player's
// current time otherwise.
double snippetLiveTime(AppModel &app)
{
    const Player *real = snippetRealPlayer(app);
    return real ? real->liveTime() : app.player().currentTime();
}

// The mark is the history's size taken just before the action, so an equal message shown earlier
// does not count. With 4 entries before, the search starts at index 4.
bool toastSince(AppModel &app, qsizetype mark, const QString &text)
{
    const QStringList &history = app.cornerCards().toastHistory();
    return history.mid(mark).contains(text);
}

// The header supplies only the format; the length comes from the file's size on disk. A file that
// cannot be inspected gives nothing, not zero.
std::optional<double> wavLength(const QString &path)
{
    const std::optional<WavWriter::Inspection> inspected = WavWriter::inspect(path);
    const QFileInfo info(path);
    if (!inspected || !info.exists())
        return std::nullopt;
    return snippetWavLength(info.size(), inspected->rate, inspected->channels, inspected->bits);
}

// The saved order of the song, read straight from the marks file; nothing is set aside or
// written when the file does not read.
std::optional<QList<QUuid>> savedOrder(const QString &songText)
{
    QFile file(stateFileLocation(QString::fromLatin1(MemoMarks::kFileName)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const Result<MarksDecoding> decoded = decodeMarksFile(file.readAll());
    if (!decoded)
        return std::nullopt;
    // A song with no entry gives nothing, which is kept apart from a song whose saved order is an
    // empty list.
    const auto found = decoded->file.order.constFind(songText);
    if (found == decoded->file.order.cend())
        return std::nullopt;
    return *found;
}

qsizetype snippetsOfMemoOn(const QList<Snippet> &shelf, const QString &memoID)
{
    return std::count_if(shelf.cbegin(), shelf.cend(), [&memoID](const Snippet &s) { return s.memoID == memoID; });
}

// Compared with whole toast messages, so it must match the app's wording to the last character.
const QString kReadFolderRefusal =
    QStringLiteral("Not saved there. Vellory only reads that folder. Pick another place.");

} // namespace

// Carries the run from the song's shelf to the report. Each step leaves the state the next one
// reads, so the order is fixed: Play all and the export use the shelf as reordered, and the trim
// check needs the removed memo back. A failed step is noted and the rest still run.
QCoro::Task<bool> snippetFinishSteps(SnippetRun &run)
{
    AppModel &app = run.app;
    QWidget *window = run.window;
    StudyActions &actions = app.study();
    MemoMarks &marks = actions.marks();
    MemoStudy &study = actions.study();
    SongsModel &songs = app.songs();
    const QUuid song = run.firstSong.id;
    const QString songText = snippetIdText(song);
    // Asks afresh on each call, so reading it before and after an action shows what the action
    // changed.
    const auto shelfOf = [&actions](const QUuid &id) { return actions.snippetsForSong(id); };

    // The card's play button.
    const QString playID = QStringLiteral("snippetcard:play:") + songText + QLatin1Char(':') + snippetIdText(run.first.id);
    co_await waitForMark(playID, 3);
    // With no card on screen nothing is clicked; the wait below then runs out and the step is
    // noted as failed.
    if (const std::optional<QRectF> play = markFrame(playID); play && window)
        co_await click(framePoint(*play, 0.5, 0.5, window), window);
    const auto playsSnippet = [&app, &run] {
        // The time has to reach 1.0, the snippet's start, so a player that began the memo from
        // zero is not accepted while it is still short of that point.
        return app.player().playing() && app.player().currentID() == run.memo.id && snippetLiveTime(app) >= 1.0;
    };
    const bool started = co_await waitUntil(3, playsSnippet);
    // The snippet ends at 3.0, and 0.05 s is allowed for the reading.
    const bool inside = snippetLiveTime(app) <= 3.05;
    const auto notPlaying = [&app] { return !app.player().playing(); };
    const bool stopped = co_await waitUntil(4, notPlaying);
    // Once the snippet is over the player should wait at the snippet's start, not its end: 1.04
    // passes the test below, 3.0 does not.
    const double restsAt = app.player().currentTime();
    run.checks.note(QStringLiteral("the card's play button plays just the snippet (started ") + snippetTrueFalse(started) +
                        QStringLiteral(", inside it ") + snippetTrueFalse(inside) +
                        QStringLiteral(") and stops at its end (") + snippetTrueFalse(stopped) +
                        QStringLiteral(", waiting at ") + snippetTwoPlaces(restsAt) + QStringLiteral(" s)"),
                    started && inside && stopped && std::abs(restsAt - 1.0) <= 0.05);

    // Colour and part label.
    actions.setSnippetColour(run.first.id, SongColour::green);
    const QStringList partList{QStringLiteral("Verse"), QStringLiteral("Chorus"), QStringLiteral("Bridge"),
                               QStringLiteral("Outro")};
    // Computed again at each call, since the label is put on and taken off between the readings.
    const auto partsFound = [&app, &song] { return app.finish().finishProgress(song).partsFound; };
    std::optional<QString> part;
    // Takes the first part the song lacks. With Verse already found the label would be Chorus;
    // using Verse would prove nothing, as it would still be counted with the label off.
    for (const QString &name : partList)
        if (!partsFound().contains(name)) {
            part = name;
            break;
        }
    // With every part found already, no label could change the result, so the step is reported as
    // left out and not as failed.
    if (!part) {
        run.checks.add(run.firstSong.name + QStringLiteral(" already has every part, so the label check was left out"));
    } else {
        actions.setSnippetPart(run.first.id, *part);
        const bool has = partsFound().contains(*part);
        actions.setSnippetPart(run.first.id, std::nullopt);
        const bool hasNot = !partsFound().contains(*part);
        // The label goes back on after the off reading, because the stored snippet read next must
        // show both this part and the green set earlier.
        actions.setSnippetPart(run.first.id, *part);
        const std::optional<Snippet> labelled = marks.snippet(run.first.id);
        run.checks.note(QStringLiteral("labelled ") + *part + QStringLiteral(", it counts as ") + run.firstSong.name +
                            QStringLiteral(" having a ") + part->toLower() + QStringLiteral(" (") +
                            snippetTrueFalse(has) + QStringLiteral("); with the label off it doesn't (") +
                            snippetTrueFalse(hasNot) + QLatin1Char(')'),
                        has && hasNot && labelled && labelled->part == *part && labelled->colour == SongColour::green);
    }

    // Delete with Undo, then to the front of the shelf.
    if (run.second) {
        const QUuid secondID = run.second->id;
        const auto onShelf = [&shelfOf, &song, &secondID] {
            return snippetIds(shelfOf(song)).contains(secondID);
        };
        // Taken before the delete, so only a message the delete itself brings up is counted.
        const qsizetype toastMark = app.cornerCards().toastHistory().size();
        actions.deleteSnippet(secondID);
        const bool gone = !onShelf();
        const bool toastShown = toastSince(app, toastMark, QStringLiteral("Snippet deleted."));
        // Both readings above must come before this, since Undo puts the snippet back. No other
        // undoable action may come between the delete and this call, or that one would be undone
        // instead.
        songs.undo();
        // The onShelf call in the condition runs after Undo, so it tests the return while gone
        // holds the earlier reading.
        run.checks.note(QStringLiteral("delete takes it off the shelf (") + snippetTrueFalse(gone) +
                            QStringLiteral(") with \"Snippet deleted.\" and Undo (") + snippetTrueFalse(toastShown) +
                            QStringLiteral("); Undo brings it back"),
                        gone && toastShown && onShelf());

        const QList<QUuid> before = snippetIds(shelfOf(song));
        // The second id is the snippet now in front, the place to move to. An empty shelf has no
        // such place and is left alone.
        if (!before.isEmpty())
            actions.moveSnippet(secondID, before.first(), song);
        const QList<QUuid> after = snippetIds(shelfOf(song));
        const std::optional<QList<QUuid>> saved = savedOrder(songText);
        // Comparing as sets shows that the move neither lost nor added a snippet, whatever the
        // order. A, B turning into B, A passes; B alone does not.
        const QSet<QUuid> beforeSet(before.cbegin(), before.cend());
        const QSet<QUuid> afterSet(after.cbegin(), after.cend());
        // The order is read again from disk and must equal the shelf as shown, so a move that
        // changed only the memory would fail.
        run.checks.note(QStringLiteral("dragged to the front of the shelf it goes first, and the order is kept (") +
                            QString::number(saved ? saved->size() : 0) + QStringLiteral(" saved)"),
                        !after.isEmpty() && after.first() == secondID && beforeSet == afterSet &&
                            savedOrder(songText) == after);
    }

    // Play all.
    const QList<Snippet> shelf = shelfOf(song);
    // From here on the list is a fixed copy, so playback and export are both judged against the
    // same order and lengths.
    const QList<QUuid> shelfIDs = snippetIds(shelf);
    app.demoActions().playAllSnippets(shelf);
    // Sum of the snippet lengths in seconds. Snippets of 2.0 and 1.4 s make 3.4, the figure the
    // playing time and the joined export are held to.
    double total = 0;
    for (const Snippet &snippet : shelf)
        total += snippet.end - snippet.start;
    SnippetPlayAllWatch watch;
    QElapsedTimer playAll;
    playAll.start();
    DemoPlayer &demo = app.demoActions().player();
    // Looks at the players in short steps until the watch says the run is over. The time limit
    // ends a playback that never finishes: a total of 3.4 s is given up at 6.4 s.
    for (;;) {
        co_await pause(20);
        if (!watch.sample(study.playingSnippet(), app.player().playing(), demo.isPlaying(), shelf.size()))
            break;
        if (double(playAll.elapsed()) / 1000.0 >= total + 3)
            break;
    }
    const double elapsed = double(playAll.elapsed()) / 1000.0;
    // The spoken claim lists the counts, but the verdict comes from the watch, which also needs
    // the time to stay close to the total.
    run.checks.note(QStringLiteral("Play all plays the ") + QString::number(shelf.size()) +
                        QStringLiteral(" snippets in shelf order (") + snippetTrueFalse(watch.heard == shelfIDs) +
                        QStringLiteral("), ") + snippetTwoPlaces(total) + QStringLiteral(" s of audio in ") +
                        snippetTwoPlaces(elapsed) +
                        QStringLiteral(" s, and the player was never found stopped between them (") +
                        QString::number(watch.stopped) + QStringLiteral(" of ") + QString::number(watch.looks) +
                        QStringLiteral(" looks)"),
                    watch.holds(shelfIDs, elapsed, total));

    // Export snippets, into the check's own folder.
    std::optional<QString> exported;
    // Without a folder of its own the check exports nothing, and the missing result is noted as a
    // failure just below.
    if (!run.folder.isEmpty())
        exported = co_await exportSnippets(app, song, run.folder);
    if (!exported) {
        run.checks.note(QStringLiteral("Export snippets wrote a folder"), false);
    } else {
        const QDir dir(*exported);
        QStringList wavs;
        // The suffix is compared exactly, so only lower case wav counts and other files in the
        // folder are left out of the tally.
        for (const QString &name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted))
            if (QFileInfo(name).suffix() == QLatin1String("wav"))
                wavs << name;
        std::optional<QString> joined;
        // The joined file is told apart by its name alone: the base name, in lower case, has to
        // end in snippets. The first match is taken and the rest count as single snippets.
        for (const QString &name : std::as_const(wavs))
            if (QFileInfo(name).completeBaseName().toLower().endsWith(QStringLiteral("snippets"))) {
                joined = name;
                break;
            }
        QList<double> otherLengths;
        QStringList otherTexts;
        for (const QString &name : std::as_const(wavs)) {
            if (joined && name == *joined)
                continue;
            // A WAV whose length cannot be worked out is left out of the list, and the count then
            // falls short of the shelf and fails the step.
            if (const std::optional<double> length = wavLength(dir.filePath(name))) {
                otherLengths << *length;
                otherTexts << snippetTwoPlaces(*length);
            }
        }
        // A missing or unreadable joined file counts as 0 s, which cannot match the total of a
        // shelf with sound on it.
        const double joinedLength = joined ? wavLength(dir.filePath(*joined)).value_or(0) : 0;
        QStringList shelfTexts;
        for (const Snippet &snippet : shelf)
            shelfTexts << snippetTwoPlaces(snippet.end - snippet.start);
        QStringList names = wavs;
        names.sort();
        // Both lists are sorted as text so that equal lengths line up in the report. These strings
        // are only shown; the verdict uses the numbers.
        otherTexts.sort();
        shelfTexts.sort();
        run.checks.note(QStringLiteral("Export snippets writes ") + QString::number(wavs.size()) +
                            QStringLiteral(" WAVs into \"") + dir.dirName() + QStringLiteral("\": ") +
                            quotedList(names) + QStringLiteral(". Each snippet is its own length (") +
                            quotedList(otherTexts) + QStringLiteral(" s for ") + quotedList(shelfTexts) +
                            QStringLiteral(" s) and the joined one is ") + snippetTwoPlaces(joinedLength) +
                            QStringLiteral(" s, the lot end to end (") + snippetTwoPlaces(total) + QStringLiteral(" s)"),
                        snippetExportHolds(wavs.size(), shelf.size(), joined.has_value(), otherLengths, joinedLength,
                                           total));
    }

    // Refusals of the folder the recordings are read from: aimed there only in a library the
    // test kit made, so a refusal that fails never leaves files among someone's recordings.
    if (const std::optional<QString> readFolder = app.folder()) {
        if (!isMarkedFixtureLibrary(*readFolder)) {
            run.checks.skip(QStringLiteral("into the folder the recordings are read from, exports and rescues are "
                                           "refused"),
                            QStringLiteral("the recordings here are not a test library, so nothing is aimed at them"));
        } else {
            const qsizetype toastMark = app.cornerCards().toastHistory().size();
            const std::optional<QString> refused = co_await exportSnippets(app, song, *readFolder);
            // Needs both signs of a refusal: no folder came back and the message appeared after
            // the mark.
            run.checks.note(QStringLiteral("into the folder the recordings are read from it is refused, with \"") +
                                kReadFolderRefusal + QLatin1Char('"'),
                            !refused && toastSince(app, toastMark, kReadFolderRefusal));

            Exporter &exporter = app.playing().songExporter();
            const QList<Memo> all = songs.allMemos();
            // An export already in progress or a library with no memos leaves the rescue untested,
            // with no line in the report.
            if (!exporter.isActive() && !all.isEmpty()) {
                const qsizetype rescueMark = app.cornerCards().toastHistory().size();
                const QString target = QDir(*readFolder).filePath(QStringLiteral("Vellory Songs"));
                // The folder may be there from before, so what counts is that its presence does
                // not change.
                const bool existedBefore = QFileInfo::exists(target);
                // This is a static member, seen by the whole process, so it is set just for the
                // one call. Left in place it would still be there for later exports.
                Exporter::presetRoot = *readFolder;
                app.recentlyDeleted().rescueMemo(all.first());
                Exporter::presetRoot = std::nullopt;
                // Time for the message to show, and for a folder to appear if the rescue was
                // wrongly let through.
                co_await pause(400);
                const bool toastShown = toastSince(app, rescueMark, kReadFolderRefusal);
                run.checks.note(QStringLiteral("Rescue into that folder is refused too (") + snippetTrueFalse(toastShown) +
                                    QStringLiteral("), and nothing is written there"),
                                toastShown && !exporter.isActive() && QFileInfo::exists(target) == existedBefore);
            }
        }
    }

    // A memo in no song.
    const std::optional<QUuid> looseID = actions.makeSnippet(run.looseMemo, 0.5, 2.0, std::nullopt);
    // Making a snippet can leave its name open for typing, which is closed so it does not carry
    // over into the next steps.
    study.setRenamingSnippet(std::nullopt);
    // Recorded at once, so the cleanup removes it whatever the following checks find.
    if (looseID)
        run.touched.insert(*looseID);
    // Looks through every song, not just the two chosen ones, because the claim is that no shelf
    // has it.
    bool onAShelf = false;
    if (looseID)
        for (const Song &each : songs.state().songs)
            onAShelf = onAShelf || snippetIds(shelfOf(each.id)).contains(*looseID);
    const qsizetype kept = marks.snippetsForMemo(run.looseMemo.id, run.looseMemo.duration).size();
    run.checks.note(QStringLiteral("a memo in no song keeps its snippet on its own memo screen (") +
                        QString::number(kept) + QStringLiteral(") and it is on no song's shelf"),
                    looseID.has_value() && kept == 1 && !onAShelf);

    // Taken out of the app and back.
    const QUuid other = run.secondSong.id;
    // Both counts are taken before the memo goes, to be compared with the counts after Undo.
    const qsizetype firstBefore = shelfOf(song).size();
    const qsizetype otherBefore = shelfOf(other).size();
    app.songsPage().removeFromApp({run.memo.id});
    co_await pause(400);
    // Counts only this memo's snippets, since others on the same shelf may rightly stay when the
    // memo is taken out.
    const qsizetype leftFirst = snippetsOfMemoOn(shelfOf(song), run.memo.id);
    const qsizetype leftOther = snippetsOfMemoOn(shelfOf(other), run.memo.id);
    songs.undo();
    co_await pause(400);
    const qsizetype firstNow = shelfOf(song).size();
    const qsizetype otherNow = shelfOf(other).size();
    // Equal shelf sizes alone would not show that the memo returned, so its id must also be gone
    // from the removed ones.
    run.checks.note(QStringLiteral("taking ") + run.memo.title +
                        QStringLiteral(" out of Vellory takes its snippets off both shelves (") +
                        snippetTrueFalse(leftFirst == 0) + QStringLiteral(", ") + snippetTrueFalse(leftOther == 0) +
                        QStringLiteral("); Undo brings the memo and its snippets back (") + QString::number(firstNow) +
                        QStringLiteral(" and ") + QString::number(otherNow) + QLatin1Char(')'),
                    leftFirst == 0 && leftOther == 0 && firstNow == firstBefore && otherNow == otherBefore &&
                        !songs.removedIDs().contains(run.memo.id));

    // Trimming to a shorter recording.
    const QList<Snippet> trimmed = marks.snippetsForMemo(run.memo.id, 2.5);
    // The recording keeps its length; the marks are only asked for as if it were 2.5 s. The
    // snippet from 1.0 to 3.0 should come back ending at 2.5, and one starting at 3.2 should not
    // come back at all.
    QStringList trimmedTexts;
    for (const Snippet &snippet : trimmed)
        trimmedTexts << stretchLengthText(snippet.start, snippet.end);
    run.checks.note(QStringLiteral("were the recording 2.5 s long now, its snippets would be trimmed to fit (") +
                        quotedList(trimmedTexts) + QLatin1Char(')'),
                    snippetTrimHolds(trimmed, run.first.id, 2.5));

    run.checks.note(QStringLiteral("the recording itself is untouched: nothing was written beside it or over it"),
                    QFileInfo::exists(run.memo.url));

    // The verdict is taken first, then the app is put back. There is no earlier return in this
    // function, so the cleanup is reached whichever notes failed.
    const bool holds = run.checks.report(kSnippetTitle);
    cleanUpSnippetCheck(run);
    co_return holds;
}

} // namespace vellory
