/*
 * Puts the naming of one song through its whole course: fixture names, the lowercase style, Apply,
 * a memo moved in, a new song name, and Update on the card. Apply, the move and Update are each
 * taken back to an undo floor of their own, because the following stages compare with the fixture
 * names. The new song name stays in force until the final put-back. The style, the former names
 * and the pending question are saved or cleared by hand, next to the undo steps.
 */
#include "selfcheck/session26/naming26_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/tidy/tidy_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session26/group4_pieces.h"
#include "selfcheck/session26/group4_rules.h"
#include "songs/name_words.h"
#include "songs/naming_scheme.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/tidy/song_rename_card.h"

#include <QFileInfo>
#include <QPointer>

namespace vellory {
namespace {

QString namingTF(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

const QString kNewSongName = QStringLiteral("Keep Falling");

// Three is the least that works, since the fixtures go on the memos at 0, 1 and 2. The first such
// song in the list is taken.
std::optional<Song> songWithThreeMemos(const SongsModel &songs)
{
    for (const Song &song : songs.state().songs) {
        if (songs.memosOfSong(song.id).size() >= 3)
            return song;
    }
    return std::nullopt;
}

// Builds the expected name without `restyle`, so Apply is measured against a second way of getting
// there: the words Keep and Falling give "keep-falling".
QString lowercaseWords(const QString &name)
{
    QStringList words;
    for (const QString &word : NameWords::words(name))
        words += word.toLower();
    return words.join(QLatin1Char('-'));
}

QString nameNow(const SongsModel &songs, const QString &memoID) { return songs.memos().value(memoID).title; }

} // namespace

QCoro::Task<bool> session26NamingTest(AppModel &app)
{
    SongsModel &songs = app.songs();
    TidyModel &tidy = app.tidyModel();
    SongRenames &renames = SongRenames::shared();
    Session24Tests::Checks checks;

    const std::optional<Song> found = songWithThreeMemos(songs);
    // Leaves before anything has been changed, so there is nothing to put back.
    if (!found) {
        harnessNote(QStringLiteral("Naming test: needs a song with three memos. Holds: false"));
        co_return false;
    }
    const QUuid songID = found->id;
    // A copy from before the renames. Its ids and order stay good for the whole test, but its
    // titles go stale, which is why later steps look names up by id.
    const QList<Memo> memos = songs.memosOfSong(songID);
    const QString startName = songs.songName(songID);
    // Saved here because the put-back writes the style and the former names itself instead of
    // relying on undo.
    const std::optional<NamingScheme> savedStyle = SongNaming::shared().style(songID);
    const QStringList savedFormer = renames.formerNames(songID);
    const QHash<QString, QString> startNames = songMemoNames(songID, songs);
    QStringList startFiles;
    for (const Memo &memo : memos)
        startFiles += memo.url;
    // Every step the check makes lies above this one; the put-back stops there.
    const UndoFloor floor(songs);

    const NamingFixtures fixtures = namingFixtures(startName);
    songs.renameMemo(memos[0].id, fixtures.f1);
    songs.renameMemo(memos[1].id, fixtures.f2);
    songs.renameMemo(memos[2].id, fixtures.f3);
    co_await pause(300, &app);

    // The reference for three later comparisons: after choosing the style, after taking back
    // Apply, and after taking back Update.
    const QHash<QString, QString> fixtureNames = songMemoNames(songID, songs);
    app.songsPage().setNamingStyle(NamingScheme::lowercase, songID);
    co_await pause(300, &app);

    {
        const bool unchanged = songMemoNames(songID, songs) == fixtureNames;
        // Maps memo ids to the names Apply would give. Its size is the number on the button, and
        // must equal what Apply later says it renamed.
        const QHash<QString, QString> plan = tidy.namesInSongStyle(songID, std::nullopt);
        const std::optional<QString> preview = tidy.songStyleExample(songID, NamingScheme::lowercase);
        const QList<Memo> now = songs.memosOfSong(songID);
        // Taken from the first memo's present title, which is the fixture name and not the one in
        // `memos`. A song without memos has no preview to expect.
        const std::optional<QString> wanted =
            now.isEmpty() ? std::nullopt : std::optional<QString>(NameWords::restyle(now[0].title, NamingScheme::lowercase));
        const bool previewOk = preview == wanted;
        checks.note(QStringLiteral("choosing Lowercase renames nothing by itself (") + namingTF(unchanged) +
                        QStringLiteral("); the button would read \"") + SongRenameCard::applyLine(int(plan.size())) +
                        QStringLiteral("\"; the preview under the style is what the song's first memo will become (") +
                        namingTF(previewOk) + QStringLiteral(")"),
                    unchanged && !plan.isEmpty() && previewOk);

        // Must be worked out before Apply runs, while the titles still are the ones it starts
        // from.
        QHash<QString, QString> wantedNames;
        for (const Memo &memo : now)
            wantedNames.insert(memo.id, lowercaseWords(memo.title));
        const UndoFloor beforeApply(songs);
        const int renamed = tidy.applySongStyle(songID);
        co_await pause(900, &app);
        const QHash<QString, QString> after = songMemoNames(songID, songs);
        // Small also means no underscore and no blank, so a name that was only lowercased but kept
        // its old separators fails.
        bool small = true;
        for (const QString &name : after)
            small = small && name == name.toLower() && !name.contains(QLatin1Char('_')) && !name.contains(QLatin1Char(' '));
        // Compares the whole maps, so a memo left out fails as surely as one given the wrong name.
        const bool equal = after == wantedNames;
        const qsizetype left = tidy.namesInSongStyle(songID, std::nullopt).size();
        // The first fixture ends in "_Verse_MelodyChords_2", as the later test of the kept endings
        // shows. Joined capitals therefore have to split in two: "MelodyChords" becomes
        // "melody-chords".
        const bool firstOk = nameNow(songs, memos[0].id).endsWith(QLatin1String("-verse-melody-chords-2"));
        checks.note(QStringLiteral("Apply renamed ") + QString::number(renamed) +
                        QStringLiteral(" memos (the hand typed ones too), each from its own words (") + namingTF(equal) +
                        QStringLiteral("), every letter small (") + namingTF(small) +
                        QStringLiteral("): the first is a name like \"word-word-melody-chords-2\" (") + namingTF(firstOk) +
                        QStringLiteral("); nothing is left to apply, so the button goes (") + namingTF(left == 0) +
                        QStringLiteral(")"),
                    renamed == plan.size() && small && equal && left == 0 && firstOk);
        // Only a step Apply made is taken back.
        beforeApply.undoToFloor(songs);
        co_await pause(600, &app);
    }

    {
        const bool back = songMemoNames(songID, songs) == fixtureNames;
        checks.note(QStringLiteral("one Ctrl+Z puts every name back (") + namingTF(back) + QStringLiteral(")"), back);
        // Compared as lists, so the paths and their order must both match the start; after that
        // each file must also exist on disk.
        QStringList filesNow;
        for (const Memo &memo : songs.memosOfSong(songID))
            filesNow += memo.url;
        bool files = filesNow == startFiles;
        for (const QString &file : startFiles)
            files = files && QFileInfo::exists(file);
        checks.note(QStringLiteral("only Vellory's own names changed: every recording is the file it was, where it was (") +
                        namingTF(files) + QStringLiteral(")"),
                    files);
    }

    {
        // Only a memo that belongs to no song and was not named by hand will do. If there is none,
        // this stage is passed over without a note and does not fail the test.
        std::optional<Memo> later;
        for (const Memo &memo : songs.allMemos()) {
            if (!songs.songByMemo().contains(memo.id) && !songs.handNamed().contains(memo.id)) {
                later = memo;
                break;
            }
        }
        if (later) {
            // Kept from before the move, as the move itself is expected to rename the memo.
            const QString before = later->title;
            const UndoFloor beforeMove(songs);
            songs.moveMemos({later->id}, songID);
            co_await pause(400, &app);
            const bool equal = nameNow(songs, later->id) == NameWords::restyle(before, NamingScheme::lowercase);
            checks.note(QStringLiteral("a memo added to the song later gets the song's style, from its own words (") +
                            namingTF(equal) + QStringLiteral(")"),
                        equal);
            beforeMove.undoToFloor(songs);
            co_await pause(300, &app);
        }
    }

    // This step lies below the floor taken for Update, so taking Update back leaves the song with
    // its new name. The last stage depends on that, as it looks for the new name in the plan.
    songs.renameSong(songID, kNewSongName);
    co_await pause(400, &app);
    {
        const std::optional<SongRenames::Ask> ask = renames.asking();
        // Counts the memos that say the old name, apart from the model's own count. The three
        // fixtures should be among them, hence at least 3.
        int k = 0;
        for (const Memo &memo : songs.memosOfSong(songID))
            k += containsWordRun(startName, memo.title) ? 1 : 0;
        const bool askOk = ask && ask->songID == songID && ask->count == k && k >= 3;
        const QString question = ask ? SongRenameCard::question(ask->count, ask->newName) : QStringLiteral("nothing");
        QCoro::Task<bool> cardWait = waitUntil(2, [] { return songRenameCardShown(); }, &app);
        const bool cardShown = co_await std::move(cardWait);
        bool clicked = false;
        QPointer<QWidget> window = mainWindowForTests();
        const UndoFloor beforeUpdate(songs);
        if (window) {
            // `clicked` stays false when the window or the button's mark is not found; the test
            // then goes on and the note fails.
            if (const std::optional<QPointF> point = markPoint(QStringLiteral("songrename:update"), window)) {
                clicked = true;
                co_await click(windowPointFromWidgetPoint(window, *point), window);
            }
        }
        co_await pause(900, &app);
        bool swaps = true;
        QStringList three;
        // A name is added on every pass, whatever the tests say, so `three` has the entries 0 to 2
        // read below.
        for (int i = 0; i < 3; ++i) {
            const QString name = nameNow(songs, memos[i].id);
            three += name;
            swaps = swaps && !name.isEmpty() && containsWordRun(kNewSongName, name) && !containsWordRun(startName, name);
        }
        // Each ending keeps its own separators and capitals: underscores, blanks and hyphens.
        // Update may swap the song name only and must not apply the lowercase style that is still
        // chosen.
        const bool keeps = three[0].endsWith(QLatin1String("_Verse_MelodyChords_2")) &&
                           three[1].endsWith(QLatin1String(" chorus idea V2")) &&
                           three[2].endsWith(QLatin1String("-bridge-03"));
        checks.note(QStringLiteral("renaming the song asks \"") + question + QStringLiteral("\" (") + namingTF(askOk) +
                        QStringLiteral("; the card shows: ") + namingTF(cardShown) + QStringLiteral("); Update (") +
                        namingTF(clicked) +
                        QStringLiteral(") swaps the old song name for the new in each name that says it, however it "
                                       "was written (") +
                        namingTF(swaps) + QStringLiteral("), and keeps the rest of each name (") + namingTF(keeps) +
                        QStringLiteral("): ") + textListLiteral(three),
                    cardShown && askOk && clicked && keeps && swaps && !renames.asking());
        beforeUpdate.undoToFloor(songs);
        co_await pause(600, &app);
    }

    {
        const bool back = songMemoNames(songID, songs) == fixtureNames;
        checks.note(QStringLiteral("one Ctrl+Z puts those names back (") + namingTF(back) + QStringLiteral(")"), back);
        // Stands for Not now: the question is dropped without any memo being renamed.
        renames.setAsking(std::nullopt);
        // The style is still lowercase and the song still has its new name, so the plan must hold
        // all three fixtures, each with the new name in it.
        const QHash<QString, QString> plan = tidy.namesInSongStyle(songID, std::nullopt);
        bool laterOk = true;
        for (int i = 0; i < 3; ++i)
            laterOk = laterOk && plan.contains(memos[i].id) && containsWordRun(kNewSongName, plan.value(memos[i].id));
        checks.note(QStringLiteral("after Not now, Apply still brings the names up to the new song name (") +
                        namingTF(laterOk) + QStringLiteral(")"),
                    laterOk);
    }

    // The put-back: the check's own steps, newest first, never one it did not make.
    while (!floor.reached(songs)) {
        songs.undo();
        co_await pause(200, &app);
    }
    // Comes after the undo steps, so it settles the style whatever they left, and writes only when
    // it differs from the saved one.
    if (SongNaming::shared().style(songID) != savedStyle)
        SongNaming::shared().setStyle(savedStyle, songID);
    // Also after the undo steps, so that anything they did to the former names or the question is
    // overwritten.
    renames.setFormerNames(songID, savedFormer);
    renames.setAsking(std::nullopt);
    co_await pause(400, &app);

    // Read again from the model after the pause, and compared with the names taken before the
    // first fixture was set.
    const bool namesBack = songMemoNames(songID, songs) == startNames;
    const bool nameBack = songs.songName(songID) == startName;
    checks.note(QStringLiteral("the library is as it was found (names ") + namingTF(namesBack) +
                    QStringLiteral(", the song's name ") + namingTF(nameBack) + QStringLiteral(")"),
                namesBack && nameBack);
    co_return checks.report(QStringLiteral("Naming test"));
}

} // namespace vellory
