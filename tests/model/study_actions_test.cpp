// The memo screen's actions: opening and closing, time notes, snippets with copy and paste,
// Space and L, stretch loops and chapter edits.
#include "model/listening/listening_model.h"
#include "model/study/study_actions.h"
#include "playback/waveform_overview.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"

#include "model/navigation/navigation_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/play_log.h"
#include "analysis/listening/heard_word.h"
#include "model_fixture.h"

#include "fixtures/audio_fixtures.h"
#include "export/stretch_render.h"
#include "model/tidy/tidy_model.h"
#include "model/songspage/songs_page_model.h"
#include "songs/safe_file_name.h"
#include "platform/audio/audio_file.h"
#include "model/playing/playing_model.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "support/eventually.h"
#include "support/open_files.h"
#include "model/owned_player.h"
#include "platform/audio/audio_output.h"

#include <qcoro/qcorotask.h>

#include <QTemporaryDir>

namespace vellory::testing {
namespace {

// Runs the memo screen's actions against a whole AppModel and reads the outcome back from the
// player, the marks, the toasts and the undo steps. withFiles has to come first in a test: it
// builds the model over memos that have files on disk, and memoOf and notesOf read from that
// model. The tests then call StudyActions through m.study() and move the clock by hand where a
// toast, a flash or a double press depends on time. The clipboard is replaced by a string and a
// change counter held in the fixture, so copying and pasting run without the system's clipboard.
class StudyTest : public ModelTest
{
protected:
    // Takes the memos by value because each url is rewritten to the file made for it: memo "a"
    // gets a.m4a in the temporary folder. The files hold the five bytes "sound" and no audio, so a
    // test that has to decode something writes a tone over them first. A second call in one test
    // builds another model, and the test goes on with the reference it returns.
    AppModel &withFiles(QList<Memo> memos, const std::optional<SortState> &sort = std::nullopt)
    {
        for (Memo &m : memos) {
            // The QFile closes at the end of each turn of the loop, so the bytes are on disk
            // before the model is made.
            QFile file(recordings.filePath(m.id + QStringLiteral(".m4a")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("sound");
            m.url = file.fileName();
        }
        AppModel &model = make(memos, sort);
        model.setFolder(recordings.path());
        model.setScreen(Screen::songs);
        // The first function stores the text and raises the counter, the second reports the
        // counter. Both capture the fixture, so they must not be called after it is gone.
        model.study().pasteboard = {[this](const QString &text) { clipboard = text, ++changes; },
                                    [this] { return changes; }};
        return model;
    }
    // Returns a copy: a test may change the id or url of what it gets without touching the memo in
    // the model.
    Memo memoOf(const QString &id) const { return app->songs().memos().value(id); }
    QList<TimeNote> notesOf(const QString &id) const { return app->study().marks().notes(id); }

    // Deleted with its contents when the fixture goes. GoogleTest makes a new fixture for every
    // test, so no test sees another's recordings.
    QTemporaryDir recordings;
    QString clipboard;
    // Raised by each copy the app makes. A test raises it by hand to act as another program that
    // copied something in between.
    qint64 changes = 0;
};

TEST_F(StudyTest, OpeningLoadsColdAndClosingUnloadsOnlyWhatWasNotPlaying)
{
    AppModel &m = withFiles({memo("a", "A", 0, 60.0), memo("b", "B", 1, 60.0)});
    StudyActions &s = m.study();
    // Details are shown beforehand so that the later check on detail() proves that opening the
    // screen closes them.
    m.setDetail(Detail::memo("b"));
    s.openMemoStudy(memoOf("a"));
    EXPECT_TRUE(m.showingBigPlayer());
    EXPECT_EQ(m.player().currentID(), "a");
    EXPECT_FALSE(m.player().playing()) << "opening does not play";
    // loadedCold records that the open itself had to load the memo. Closing depends on it: here a
    // is unloaded again, while b below was already playing, is not marked cold and plays on after
    // the close.
    EXPECT_TRUE(s.study().loadedCold);
    EXPECT_FALSE(m.detail());
    EXPECT_EQ(s.study().memoID(), "a");
    EXPECT_EQ(s.hints().current(), MemoHints::Kind::zoom);
    EXPECT_FALSE(s.openingMemoScreen()) << "the open over, the window's bars follow the state again";
    m.navigation().closeMemoScreen();
    EXPECT_FALSE(m.player().currentID()) << "a memo opened only to look at goes again";
    EXPECT_FALSE(s.hints().current());

    m.playing().play(memoOf("b"));
    s.openMemoStudy(memoOf("b"));
    EXPECT_FALSE(s.study().loadedCold);
    m.navigation().closeMemoScreen();
    EXPECT_EQ(m.player().currentID(), "b");
    EXPECT_TRUE(m.player().playing());

    m.navigation().closeMemoScreen();
    Memo gone = memoOf("a");
    // withFiles made files for a and b alone, so this path leads nowhere and the load fails.
    gone.id = QStringLiteral("gone");
    gone.url = recordings.filePath(QStringLiteral("gone.m4a"));
    s.openMemoStudy(gone);
    EXPECT_FALSE(m.showingBigPlayer()) << "a memo that can't be loaded isn't opened";
    EXPECT_FALSE(s.openingMemoScreen()) << "nor is the window left holding its bars down";

    m.setScreen(Screen::sorting);
    s.openMemoStudy(memoOf("a"));
    EXPECT_FALSE(m.showingBigPlayer()) << "only on the songs screen";
}

// A row's first click selects it and the second opens it: in between, the recording of a memo
// selected alone is opened ahead, and the open then plays it.
TEST_F(StudyTest, AMemoSelectedAloneHasItsRecordingOpenedAheadOfItsOpen)
{
    // Set before withFiles, because the model is built there and takes its player at that point.
    nextPlayer = std::make_unique<OwnedPlayer>(std::make_unique<audio::OfflineOutput>(), clock);
    AppModel &m = withFiles({memo("a", "A", 0, 2.0), memo("b", "B", 1, 2.0)});
    // The tones replace the placeholder bytes after withFiles has written them. The player needs a
    // decodable recording to open ahead.
    for (const QString id : {QStringLiteral("a"), QStringLiteral("b")})
        ASSERT_TRUE(fixtures::writeTone(memoOf(id).url, 440, 2.0, 48000));
    m.songs().setSelectedMemoIDs({"a", "b"});
    m.songs().setSelectedMemoIDs({"b"});
    // The opening ahead is not finished when the selection call returns, so the test polls for it.
    // The check on a comes after b was seen open, which makes it more than a look taken too early.
    ASSERT_TRUE(test::eventually([&] { return test::openHere(memoOf("b").url); })) << "b opened ahead";
    EXPECT_FALSE(test::openHere(memoOf("a").url)) << "two selected: neither is the one opened next";
    m.study().openMemoStudy(memoOf("b"));
    EXPECT_TRUE(m.showingBigPlayer());
    EXPECT_EQ(m.player().currentID(), "b");
}

// With the real player, a long memo selected alone has its recording opened ahead and then the
// first look its screen's strip would take.
TEST_F(StudyTest, ALongMemoSelectedAloneHasItsFirstLookTakenAfterItsRecordingIsOpenedAhead)
{
    nextPlayer = std::make_unique<OwnedPlayer>(std::make_unique<audio::OfflineOutput>(), clock);
    AppModel &m = withFiles({memo("a", "A", 0, 60.0), memo("b", "B", 1, 60.0)});
    // At 8000 samples a second a minute of tone is 480,000 samples, a sixth of what 48000 would
    // take, so two long memos stay cheap to write.
    for (const QString id : {QStringLiteral("a"), QStringLiteral("b")})
        ASSERT_TRUE(fixtures::writeTone(memoOf(id).url, 440, 60.0, 8000));
    m.songs().setSelectedMemoIDs({"a", "b"});
    m.songs().setSelectedMemoIDs({"b"});
    // The first look follows the opening ahead, so once it is there the recording must already be
    // open and the next check needs no waiting.
    ASSERT_TRUE(test::eventually([&] { return m.waveforms().sketches().contains("b"); })) << "b's first look";
    EXPECT_TRUE(test::openHere(memoOf("b").url)) << "b opened ahead";
    EXPECT_FALSE(m.waveforms().sketches().contains("a")) << "two selected: no first look";
}

TEST_F(StudyTest, DetailsKeyLeavesTheScreenOrTogglesTheOneSelectedMemo)
{
    AppModel &m = withFiles({memo("a", "A"), memo("b", "B", 1)});
    StudyActions &s = m.study();
    // With no memo screen open and nothing selected there is no memo to show, and false says the
    // key did nothing.
    EXPECT_FALSE(s.showMemoDetails());
    s.openMemoStudy(memoOf("a"));
    // While the memo screen is open the key acts on its memo: the screen closes and that memo's
    // details take its place, whatever the selection.
    EXPECT_TRUE(s.showMemoDetails());
    EXPECT_FALSE(m.showingBigPlayer());
    EXPECT_EQ(m.detail(), Detail::memo("a"));

    m.songs().setSelectedMemoIDs({"b"});
    EXPECT_TRUE(s.showMemoDetails());
    EXPECT_EQ(m.detail(), Detail::memo("b"));
    EXPECT_TRUE(s.showMemoDetails());
    EXPECT_FALSE(m.detail()) << "pressed again it closes";
    m.songs().setSelectedMemoIDs({"a", "b"});
    EXPECT_FALSE(s.showMemoDetails());
}

TEST_F(StudyTest, AddedNotesAreClampedToTheMemo)
{
    AppModel &m = withFiles({memo("a", "A", 0, 120.0)});
    StudyActions &s = m.study();
    struct Case
    {
        double start;
        std::optional<double> end;
        double storedStart;
        std::optional<double> storedEnd;
    };
    // A start outside 0 to 120 moves to the nearer end, and an end of 500 becomes 120. An end
    // before the start, or too close to it, is dropped and the note becomes a moment: 10 to 10.2
    // keeps its end, 10 to 10.1 does not. In doubles 10.1 minus 10 comes out slightly below 0.1.
    const Case cases[] = {{200, std::nullopt, 120, std::nullopt}, {-3, std::nullopt, 0, std::nullopt},
                          {10, 10.05, 10, std::nullopt},          {10, 10.2, 10, 10.2},
                          {10, 500, 10, 120},                     {10, 4, 10, std::nullopt},
                          {10, 10.1, 10, std::nullopt}};
    for (const Case &c : cases) {
        const std::optional<QUuid> id = s.addTimeNote(memoOf("a"), c.start, c.end, QStringLiteral(" x \n"), std::nullopt);
        ASSERT_TRUE(id);
        const QList<TimeNote> notes = notesOf("a");
        // Notes from the earlier cases stay on the memo, so the new one is looked up by its id and
        // not by its place in the list.
        const auto found = std::find_if(notes.cbegin(), notes.cend(), [&](const TimeNote &n) { return n.id == *id; });
        ASSERT_NE(found, notes.cend());
        const TimeNote note = *found;
        EXPECT_EQ(note.start, c.storedStart) << c.start;
        EXPECT_EQ(note.end, c.storedEnd) << c.start << " to " << c.end.value_or(-1);
        EXPECT_EQ(note.text, "x");
    }
    EXPECT_EQ(s.study().tab(), MemoStudy::Tab::notes);
    EXPECT_TRUE(s.study().editingAtFlag());
    // NaN compares false with every number, so clamping could not give it a place. The call
    // returns no id instead.
    EXPECT_FALSE(s.addTimeNote(memoOf("a"), std::nan(""), std::nullopt, {}, std::nullopt)) << "not a time";
}

TEST_F(StudyTest, ANoteFinishedEmptyLeavesNoTraceUnlessSomethingCameAfterIt)
{
    AppModel &m = withFiles({memo("a", "A", 0, 120.0)});
    StudyActions &s = m.study();
    // A real step made before the note. It is what undo must reach once the empty note has
    // withdrawn its own step.
    const std::optional<QUuid> before = s.makeSnippet(memoOf("a"), 1, 5, std::nullopt);
    ASSERT_TRUE(before);
    const QUuid n = *s.addTimeNote(memoOf("a"), 10, std::nullopt, {}, std::nullopt);
    // The note has no text, so finishing it removes the note together with the undo step that
    // added it. Otherwise the undo below would be spent on a note nobody can see.
    s.finishEditingNote(n, "a");
    EXPECT_TRUE(notesOf("a").isEmpty());
    EXPECT_FALSE(s.study().editingNote());
    m.songs().undo();
    EXPECT_FALSE(s.marks().snippet(*before)) << "the app's undo takes back what came before the note";

    // The same again with a snippet made while the note is still open. The note's step is no
    // longer the newest, so finishing must remove the note without disturbing the snippet's step
    // on top of it.
    const QUuid n2 = *s.addTimeNote(memoOf("a"), 10, std::nullopt, {}, std::nullopt);
    const QUuid snip = *s.makeSnippet(memoOf("a"), 20, 30, std::nullopt);
    s.finishEditingNote(n2, "a");
    EXPECT_TRUE(notesOf("a").isEmpty());
    m.songs().undo();
    EXPECT_FALSE(s.marks().snippet(snip)) << "the snippet's step stayed newest";
    EXPECT_TRUE(notesOf("a").isEmpty()) << "undoing the snippet does not bring the empty note back";
}

TEST_F(StudyTest, NotesAreTypedMovedColouredDeletedAndFound)
{
    AppModel &m = withFiles({memo("a", "A", 0, 120.0)});
    StudyActions &s = m.study();
    const QUuid stretch = *s.addTimeNote(memoOf("a"), 10, 15, {}, std::nullopt);
    const QUuid moment = *s.addTimeNote(memoOf("a"), 20, std::nullopt, {}, std::nullopt);
    // Typed text is cut at 500 characters, so 100 of these 600 are lost.
    s.editTimeNote(stretch, "a", QString(600, QLatin1Char('L')));
    s.editTimeNote(moment, "a", QStringLiteral("louder here"));
    // A moved stretch keeps its length. It runs 10 to 15, so a start at 118 would end at 123, past
    // the memo's 120; the start is held at 120 - 5 = 115. The moment has no length and may go
    // right up to 120.
    s.moveTimeNote(stretch, memoOf("a"), 118);
    s.moveTimeNote(moment, memoOf("a"), 130);
    s.setTimeNoteColour(moment, "a", SongColour::teal);
    const QList<TimeNote> notes = notesOf("a");
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].text.size(), 500);
    EXPECT_EQ(notes[0].start, 115);
    EXPECT_EQ(notes[0].end, 120.0);
    EXPECT_EQ(notes[1].start, 120);
    EXPECT_EQ(notes[1].colour, SongColour::teal);
    EXPECT_TRUE(s.notesMatch(memoOf("a"), QStringLiteral("LOUDER")));
    // An empty search finds no notes, though an empty string is contained in every text.
    EXPECT_FALSE(s.notesMatch(memoOf("a"), {}));
    EXPECT_FALSE(s.notesMatch(memoOf("a"), QStringLiteral("softer")));

    s.deleteTimeNote(moment, "a");
    EXPECT_EQ(m.cornerCards().toast(), "Note deleted.");
    ASSERT_TRUE(m.connectionsUI().toastAction());
    // Both deletions show the same words, so the token is what tells one toast from the other.
    const QUuid firstToken = *m.connectionsUI().toastAction()->token;
    clock.advance(3000);
    s.deleteTimeNote(stretch, "a");
    // Six seconds after the first deletion its toast is due to go, but the second has been up for
    // three. The withdrawal must recognise that its own toast was already replaced.
    clock.advance(3000);
    EXPECT_EQ(m.cornerCards().toast(), "Note deleted.") << "the first withdrawal leaves the second toast";
    EXPECT_NE(m.connectionsUI().toastAction()->token, firstToken);
    // The second toast's token brings back the stretch alone; the moment deleted before it stays
    // deleted.
    m.cornerCards().undoFromToast(*m.connectionsUI().toastAction()->token);
    EXPECT_EQ(notesOf("a").size(), 1);
    EXPECT_EQ(notesOf("a")[0].id, stretch);
}

TEST_F(StudyTest, SnippetsAreMadeInsideTheMemoAndNamedAfterIt)
{
    AppModel &m = withFiles({memo("a", "Velvet Sky", 0, 120.0)});
    StudyActions &s = m.study();
    struct Case
    {
        double a, b;
        std::optional<std::pair<double, double>> stored;
    };
    // Unlike a note, a snippet must have a length, so 10 to 10.05 is refused and not turned into a
    // moment. Ends outside the memo are pulled in: 115 to 130 becomes 115 to 120. A reversed pair
    // is refused, not swapped.
    const Case cases[] = {{10, 10.05, std::nullopt}, {115, 130, std::pair{115.0, 120.0}}, {-2, 5, std::pair{0.0, 5.0}},
                          {30, 20, std::nullopt}, {std::nan(""), 5, std::nullopt}};
    for (const Case &c : cases) {
        const std::optional<QUuid> id = s.makeSnippet(memoOf("a"), c.a, c.b, SongColour::red);
        ASSERT_EQ(id.has_value(), c.stored.has_value()) << c.a;
        if (!id)
            continue;
        const Snippet made = *s.marks().snippet(*id);
        EXPECT_EQ(std::pair(made.start, made.end), *c.stored);
        EXPECT_EQ(made.colour, SongColour::red);
        // A new snippet goes straight into renaming, with its made-up name as the starting point.
        EXPECT_EQ(s.study().renamingSnippet(), id);
    }
    const QUuid id = *s.makeSnippet(memoOf("a"), 30, 35, std::nullopt);
    // The name is the memo's title followed by the start as minutes and seconds, here 30 s as
    // 0:30.
    EXPECT_EQ(s.marks().snippet(id)->name, "Velvet Sky 0:30");
    EXPECT_EQ(s.study().tab(), MemoStudy::Tab::snippets);

    // A name of spaces alone is ignored and the old one stays, so a snippet is not left nameless.
    // Longer names are cut at 60 characters.
    s.renameSnippet(id, QStringLiteral("   "));
    EXPECT_EQ(s.marks().snippet(id)->name, "Velvet Sky 0:30");
    s.renameSnippet(id, QString(70, QLatin1Char('n')));
    EXPECT_EQ(s.marks().snippet(id)->name, QString(60, QLatin1Char('n')));

    // The cases run in order on one snippet, so "other takes" comes after "Chorus" was stored and
    // shows that such a text clears the part and does not leave the old one. Accepted text is
    // trimmed and gets a capital: " chorus " is stored as "Chorus".
    const struct
    {
        std::optional<QString> typed;
        std::optional<QString> part;
    } parts[] = {{QStringLiteral(" chorus "), QStringLiteral("Chorus")},
                 {QStringLiteral("other takes"), std::nullopt},
                 {QStringLiteral("Hook"), QStringLiteral("Hook")},
                 {QString(), std::nullopt},
                 {std::nullopt, std::nullopt}};
    for (const auto &p : parts) {
        s.setSnippetPart(id, p.typed);
        EXPECT_EQ(s.marks().snippet(id)->part, p.part) << p.typed.value_or("(none)").toStdString();
    }
    // A note is kept exactly as typed, even two spaces, where a name would be refused. Only the
    // empty text removes it.
    s.setSnippetNote(id, QStringLiteral("  "));
    EXPECT_EQ(s.marks().snippet(id)->note, "  ");
    s.setSnippetNote(id, {});
    EXPECT_FALSE(s.marks().snippet(id)->note);
    EXPECT_FALSE(s.setSnippetColour(QUuid::createUuid(), SongColour::blue)) << "an unknown id records nothing";
}

TEST_F(StudyTest, SnippetsOfASongAreOrderedAndDeletedWithUndo)
{
    const SortState sort = sortOf({song("Tune", {"a", "b"}), song("Other", {"c"})});
    AppModel &m = withFiles({memo("a", "A", 0, 120.0), memo("b", "B", 1, 120.0), memo("c", "C", 2, 120.0)}, sort);
    StudyActions &s = m.study();
    const QUuid tune = songID("Tune");
    const QUuid first = *s.makeSnippet(memoOf("a"), 1, 2, std::nullopt);
    // The clock moves on between snippets so that they have different times of making. The first
    // order is then first, second, third, although first and third are of memo a and second is of
    // b: snippets are not grouped by memo.
    clock.advance(1000);
    const QUuid second = *s.makeSnippet(memoOf("b"), 1, 2, std::nullopt);
    clock.advance(1000);
    const QUuid third = *s.makeSnippet(memoOf("a"), 5, 6, std::nullopt);
    const auto ids = [&] {
        QList<QUuid> list;
        for (const Snippet &x : s.snippetsForSong(tune))
            list.append(x.id);
        return list;
    };
    ASSERT_EQ(ids(), (QList<QUuid>{first, second, third}));
    // The second argument is the snippet to land in front of; nullopt means the end of the list.
    EXPECT_TRUE(s.moveSnippet(third, first, tune));
    EXPECT_EQ(ids(), (QList<QUuid>{third, first, second}));
    EXPECT_TRUE(s.moveSnippet(third, std::nullopt, tune));
    EXPECT_EQ(ids(), (QList<QUuid>{first, second, third}));
    EXPECT_FALSE(s.moveSnippet(third, std::nullopt, tune)) << "already there: no step";

    s.deleteSnippet(second);
    EXPECT_EQ(ids(), (QList<QUuid>{first, third}));
    EXPECT_EQ(m.cornerCards().toast(), "Snippet deleted.");
    // Deleting also takes the id out of the stored orders, so undo has to restore both the snippet
    // and its place between first and third.
    for (const QList<QUuid> &order : s.marks().file().order)
        EXPECT_FALSE(order.contains(second));
    m.cornerCards().undoFromToast(*m.connectionsUI().toastAction()->token);
    EXPECT_EQ(ids(), (QList<QUuid>{first, second, third})) << "back with its place";
    clock.advance(6000);
    EXPECT_FALSE(m.cornerCards().toast());
}

TEST_F(StudyTest, CopiedStretchesPasteOntoSongsWhileTheClipboardHoldsThem)
{
    const SortState sort = sortOf({song("Tune", {"a"}), song("Other", {"c"})});
    AppModel &m = withFiles({memo("a", "Velvet Sky", 0, 120.0), memo("c", "C", 1, 60.0)}, sort);
    StudyActions &s = m.study();
    s.copyStretch(memoOf("a"), std::nullopt, 30, 35);
    EXPECT_EQ(clipboard, QString::fromUtf8("Velvet Sky 0:30 to 0:35 · 5s"));
    EXPECT_EQ(m.cornerCards().toast(), "Copied. Paste it on a song's page.");
    ASSERT_TRUE(s.copiedSnippet());

    // One copy can be pasted several times. Tune holds memo a, so its copy needs no shelf; Other
    // does not, so that copy carries the song's id, in capitals and without braces, as its shelf.
    EXPECT_TRUE(s.pasteSnippet(songID("Tune")));
    EXPECT_TRUE(s.pasteSnippet(songID("Other")));
    EXPECT_EQ(m.cornerCards().toast(), "Added to Other's snippets.");
    const QList<Snippet> all = s.marks().file().snippets;
    ASSERT_EQ(all.size(), 2);
    EXPECT_NE(all[0].id, all[1].id);
    EXPECT_FALSE(all[0].shelf) << "its own song shows it through its memo";
    EXPECT_EQ(all[1].shelf, songID("Other").toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(s.snippetsForSong(songID("Other")).size(), 1);
    EXPECT_FALSE(s.pasteSnippet(QUuid::createUuid())) << "no such song";

    // The copied stretch counts only while the counter stands where the app's own copy left it.
    // One step further and nothing is left to paste.
    ++changes; // something else was copied since
    EXPECT_FALSE(s.copiedSnippet());
    EXPECT_FALSE(s.pasteSnippet(songID("Tune")));
}

TEST_F(StudyTest, SpaceAndTheLoopKey)
{
    AppModel &m = withFiles({memo("a", "A", 0, 120.0)});
    StudyActions &s = m.study();
    test::fake(m.listener()).keptChapters().insert("a", {Chapter{0, "A"}, Chapter{30, "B"}, Chapter{75, "C"}});
    s.openMemoStudy(memoOf("a"));
    // The fake hands out its current time by reference, so the test can put the playhead anywhere
    // without waiting for playback.
    test::FakePlayer &p = test::fake(m.player());

    s.spaceOnMemoScreen(true);
    EXPECT_TRUE(p.playing());
    p.currentTime() = 40;
    // The second press comes 200 ms after the first and goes back to 0, still playing. The third
    // comes 400 ms after the second, is no longer a quick one, and simply pauses.
    clock.advance(200);
    s.spaceOnMemoScreen(true);
    EXPECT_TRUE(p.playing()) << "a quick second press starts over and plays";
    EXPECT_EQ(p.currentTime(), 0);
    clock.advance(400);
    s.spaceOnMemoScreen(true);
    EXPECT_FALSE(p.playing());

    // 40 s lies in chapter B, which runs from 30 to the start of C at 75, and that whole chapter
    // becomes the loop.
    p.currentTime() = 40;
    s.toggleLoop();
    EXPECT_EQ(p.loop(), (TimeRange{30, 75}));
    EXPECT_TRUE(Defaults::shared().boolValue("hintLooped"));
    s.toggleLoop();
    EXPECT_FALSE(p.loop());
    // A long enough selection goes before the chapter: 10 to 12 is looped although the playhead is
    // elsewhere.
    s.study().setSelection(TimeRange{10, 12});
    s.toggleLoop();
    EXPECT_EQ(p.loop(), (TimeRange{10, 12}));
    EXPECT_TRUE(p.playing());
    s.toggleLoop();
    s.study().setSelection(TimeRange{10, 10.2});
    // At 100 s the playhead is in the last chapter, which has no following chapter to end it. Its
    // loop stops 0.05 s before the memo's end, at 119.95.
    p.currentTime() = 100;
    s.toggleLoop();
    ASSERT_TRUE(p.loop());
    EXPECT_EQ(p.loop()->lower, 75) << "a selection under 0.3 s loops the chapter";
    EXPECT_NEAR(p.loop()->upper, 119.95, 1e-9);
    s.toggleLoop();
    // With chapters off and no words heard, the loop runs 8 s from the playhead: 30 to 38. The
    // selection of 0.2 s is still set and still too short to count.
    s.chapterSetting().setOn(false);
    p.currentTime() = 30;
    s.toggleLoop();
    EXPECT_EQ(p.loop(), (TimeRange{30, 38})) << "chapters off: the default stretch";
    s.toggleLoop();
    // The first line is sung from 50 to 53 and the next begins at 56. With the playhead at 51 the
    // loop goes from the line's first word to the start of the next line, so the gap after the
    // singing belongs to it.
    HeardLine first, second;
    first.words = {HeardWord{"over", 50, 51.5, 0.9}, HeardWord{"the", 51.5, 53, 0.9}};
    second.words = {HeardWord{"water", 56, 58, 0.9}, HeardWord{"now", 58, 60, 0.9}};
    test::fake(m.listener()).lyrics().insert("a", {first, second});
    p.currentTime() = 51;
    s.toggleLoop();
    EXPECT_EQ(p.loop(), (TimeRange{50, 56})) << "chapters off, words heard: the sung line under the playhead";
}

// Opening a memo on its own screen counts as a play of its song; a loose memo counts for none.
TEST_F(StudyTest, OpeningTheMemoScreenCountsAsAPlayOfItsSong)
{
    AppModel &m = withFiles({memo("a", "A", 0, 60.0), memo("b", "B", 1, 60.0)}, sortOf({song("Tune", {"a"})}, {"b"}));
    // The loose memo is opened first, while the log is still empty; after memo a it could not be
    // told apart from a play already counted.
    m.study().openMemoStudy(memoOf("b"));
    m.navigation().closeMemoScreen();
    EXPECT_TRUE(m.arrivals().playLog().songPlays().isEmpty());
    m.study().openMemoStudy(memoOf("a"));
    ASSERT_EQ(m.arrivals().playLog().songPlays().size(), 1);
    EXPECT_EQ(m.arrivals().playLog().songPlays().first().first, songID("Tune"));
}

TEST_F(StudyTest, ChaptersAreSplitNamedAndMerged)
{
    AppModel &m = withFiles({memo("a", "A", 0, 120.0)});
    StudyActions &s = m.study();
    test::fake(m.listener()).keptLabels().insert("a", {"Quiet", "Guitar", "Vocals", "Drums"});
    // "Quiet" is left out and the first two labels that remain are joined, so "Drums" does not
    // appear.
    EXPECT_EQ(s.chapterLabel(memoOf("a")), "Guitar and Vocals");
    // Splits at 0.3 s from the start and 0.2 s from the end are refused, as they would leave a
    // sliver of a chapter.
    EXPECT_FALSE(s.splitChapters({0.3}, memoOf("a")));
    EXPECT_FALSE(s.splitChapters({119.8}, memoOf("a")));
    // The memo had no chapters, so one split makes two: the part from 0 is written down along with
    // the one from 40, both under the memo's label.
    EXPECT_TRUE(s.splitChapters({40}, memoOf("a")));
    EXPECT_EQ(m.listening().chapters(memoOf("a")),
              (QList<Chapter>{{0, "Guitar and Vocals"}, {40, "Guitar and Vocals"}}));
    EXPECT_EQ(s.study().tab(), MemoStudy::Tab::chapters);

    // A chapter is found by its start with a small tolerance, since times are doubles: 0.005 s off
    // still finds the one at 40. The label is cut at 48 characters.
    s.renameChapter(QString(60, QLatin1Char('t')), 40.005, memoOf("a"));
    EXPECT_EQ(m.listening().chapters(memoOf("a"))[1].label, QString(48, QLatin1Char('t')));
    s.renameChapter(QStringLiteral("Bridge"), 40.02, memoOf("a"));
    EXPECT_EQ(m.listening().chapters(memoOf("a"))[1].label, QString(48, QLatin1Char('t')))
        << "0.02 s away finds nothing";
    s.renameChapter(QStringLiteral("  "), 40, memoOf("a"));
    EXPECT_EQ(m.listening().chapters(memoOf("a"))[1].label, QString(48, QLatin1Char('t')));

    // The chapter at 0 has none before it to merge into, so it can't be removed. Removing the one
    // at 40 joins it to the first.
    EXPECT_FALSE(s.removeChapter(0, memoOf("a")));
    EXPECT_TRUE(s.removeChapter(40, memoOf("a")));
    EXPECT_TRUE(m.listening().chapters(memoOf("a")).isEmpty()) << "one chapter shows as none";
    m.songs().undo();
    EXPECT_EQ(m.listening().chapters(memoOf("a")).size(), 2);

    // With "Quiet" as the only label nothing is left to name, and the label falls back to "Music".
    test::fake(m.listener()).keptLabels().insert("a", {"Quiet"});
    EXPECT_EQ(s.chapterLabel(memoOf("a")), "Music");
}

TEST_F(StudyTest, TheInstrumentHeardIsNamedOnlyWhenItIsTheOnlyOne)
{
    AppModel &m = withFiles({memo("a", "A")});
    m.playing().play(memoOf("a"));
    // Vocals do not count as an instrument: beside a guitar they leave the guitar as the only one,
    // and alone they give nothing. The name comes back in lower case.
    const struct
    {
        QStringList labels;
        std::optional<QString> heard;
    } cases[] = {{{"Guitar", "Vocals"}, QStringLiteral("guitar")}, {{"Guitar", "Keys"}, std::nullopt}, {{"Vocals"}, std::nullopt}};
    for (const auto &c : cases) {
        test::fake(m.listener()).keptLabels().insert("a", c.labels);
        EXPECT_EQ(m.study().currentMemoInstrument(), c.heard) << c.labels.join(',').toStdString();
    }
}

TEST_F(StudyTest, ResettingTheSoundIsOneUndoStepThatFindsTheMemoLater)
{
    AppModel &m = withFiles({memo("a", "A"), memo("b", "B", 1)});
    StudyActions &s = m.study();
    m.playing().play(memoOf("a"));
    s.resetSound(memoOf("a"));
    EXPECT_FALSE(m.songs().canUndo()) << "a neutral sound pushes no step";

    // 0.75 is exact in binary, so the comparisons below can ask for equality.
    m.player().setSound("a", StudySound{0.75f, 0, 1});
    s.resetSound(memoOf("b"));
    EXPECT_EQ(m.player().sound().speed, 0.75f) << "only the memo the player holds";
    s.resetSound(memoOf("a"));
    EXPECT_TRUE(m.player().sound().isNeutral());
    ASSERT_TRUE(m.songs().canUndo());

    // With b loaded, undoing a's reset has no player sound of its own to change. The old sound
    // must be kept for a and applied when a is next played, not put on b.
    m.playing().play(memoOf("b"));
    m.songs().undo();
    EXPECT_TRUE(m.player().sound().isNeutral()) << "b keeps its own sound";
    m.playing().play(memoOf("a"));
    EXPECT_EQ(m.player().sound(), (StudySound{0.75f, 0, 1})) << "a gets its sound back when loaded";
}

TEST_F(StudyTest, GoingToAMemosSongRevealsItWhereItLives)
{
    const QList<Memo> memos = {memo("v1", "Velvet Sky"), memo("v2", "Velvet Sky 2", 1), memo("l1", "Loose thing", 2)};
    const SortState sort = sortOf({song("Velvet Sky", {"v1", "v2"})}, {"l1"});
    // before brings the app into the state showSong has to leave, so every case has something to
    // change or clear.
    struct Case
    {
        const char *name;
        QString memo;
        std::function<void(AppModel &)> before;
        AppTab tab;
        bool songPage;
    } cases[] = {
        {"a song's memo opens its page", "v2", [](AppModel &) {}, AppTab::songs, true},
        {"a loose memo goes to All, search and filters cleared", "l1",
         [](AppModel &m) {
             // Starts on a song's page with a search and a filter set; left in place, they could
             // hide the loose memo from the list it is to be revealed in.
             m.openSong(songID("Velvet Sky"), false);
             m.memoListArea().setSearch("fox");
             m.memoListArea().setActiveFilters({"starred"});
         },
         AppTab::all, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for every case, so the tab, search and selection of one do not carry over
        // into the next.
        AppModel &m = withFiles(memos, sort);
        m.setOpenDemoID(QUuid::createUuid());
        c.before(m);
        m.study().showSong(c.memo);
        EXPECT_EQ(m.tab(), c.tab);
        EXPECT_EQ(m.showingSongPage(), c.songPage);
        EXPECT_EQ(m.navigation().memoToReveal(), c.memo);
        EXPECT_TRUE(m.memoListArea().search().isEmpty());
        EXPECT_TRUE(m.memoListArea().activeFilters().isEmpty());
        if (c.songPage) {
            EXPECT_EQ(m.songs().selectedSongID(), songID("Velvet Sky"));
            EXPECT_FALSE(m.openDemoID());
        }
    }

    AppModel &m = withFiles(memos, sort);
    m.setScreen(Screen::sorting);
    m.study().showSong("v1");
    EXPECT_FALSE(m.navigation().memoToReveal()) << "only on the songs screen";
    m.setScreen(Screen::songs);
    m.study().showSong("gone");
    EXPECT_FALSE(m.navigation().memoToReveal());
}

TEST_F(StudyTest, AFlashEndsAfterItsTimeAndANewerOneReplacesIt)
{
    AppModel &m = withFiles({memo("a", "A"), memo("b", "B", 1)});
    // The memo waits to be revealed until it is flashed; the flash then clears the request.
    m.navigation().setMemoToReveal("a");
    m.study().flashMemo("a");
    EXPECT_EQ(m.navigation().flashedMemoID(), "a");
    EXPECT_FALSE(m.navigation().memoToReveal());
    // The second flash starts at 1000 ms. At 2000 ms the first one's time is over and b must still
    // be lit; at 2200 ms b's own time is over too. A flash therefore lasts more than 1000 and at
    // most 1200 ms.
    clock.advance(1000);
    m.study().flashMemo("b");
    clock.advance(1000);
    EXPECT_EQ(m.navigation().flashedMemoID(), "b") << "the first flash's timer no longer ends anything";
    clock.advance(200);
    EXPECT_FALSE(m.navigation().flashedMemoID());
}

TEST_F(StudyTest, AStretchRenderedForTheChecksIsAWavOfThatStretch)
{
    AppModel &m = withFiles({memo("a", "Velvet Sky", 0, 3.0), memo("gone", "Gone", 1, 3.0)});
    Memo tone = memoOf("a");
    // The recording must hold real sound here, as the stretch is decoded from it.
    ASSERT_TRUE(fixtures::writeTone(tone.url, 440, 3.0));
    const std::optional<StudyActions::StretchCheckRender> made =
        QCoro::waitFor(m.study().renderStretchForChecks(tone, 0.5, 1.5));
    ASSERT_TRUE(made);
    // The file name has whole seconds, the start rounded down and the end up: 0.5 to 1.5 is named
    // 0m00 to 0m02. The sound itself is not rounded and lasts 1.0 s.
    EXPECT_TRUE(made->file.endsWith(QStringLiteral("_0m00_0m02.wav"))) << made->file.toStdString();
    EXPECT_GT(made->took, 0);
    const Result<audio::AudioInfo> info = audio::probe(made->file);
    ASSERT_TRUE(info);
    EXPECT_NEAR(info->duration, 1.0, 0.01);
    made->render->removeWhenDone();

    Memo missing = memoOf("gone");
    // The memo's own url leads to a placeholder file that exists, so it is pointed at a path with
    // nothing there.
    missing.url = recordings.filePath(QStringLiteral("nothing-here.m4a"));
    EXPECT_FALSE(QCoro::waitFor(m.study().renderStretchForChecks(missing, 0.5, 1.5))) << "no file, nothing given";
}

// A stretch dragged out is named after the memo's tidy name and its ends, and comes from the
// part the memo sounds from now: its voice stem while only the voice plays.
TEST_F(StudyTest, AStretchDraggedOutTakesTheTidyNameAndThePartThatPlays)
{
    AppModel &m = withFiles({memo("a", "New Recording 12", 0, 60.0)}, sortOf({song("Velvet Sky", {"a"})}));
    const Memo a = memoOf("a");
    const auto [position, song] = m.songsPage().songAndPosition(a.id);
    const QString tidy = safeFileName(m.tidyModel().tidyName(a, song, position, true));
    // If the two were equal, the file name checked below could not show which of them was used.
    ASSERT_NE(tidy, a.title) << "a title its tidy name changes";
    const QString stem = recordings.filePath(QStringLiteral("voice.wav"));
    ASSERT_TRUE(fixtures::writeTone(stem, 440, 40.0));
    // Casting to a reference throws if the model holds another kind of player, so the test can't
    // run on with a wrong pointer.
    auto &player = dynamic_cast<test::FakePlayer &>(m.player());
    // Set directly on the fake: the stem counts for the memo the player holds, and nothing needs
    // to be loaded for that.
    player.currentID() = QStringLiteral("a");
    player.stemPlaying = stem;

    const std::shared_ptr<StretchRender> render = m.study().makeStretchDrag(a, 30.4, 34.2);
    // 30.4 is rounded down to 0m30 and 34.2 up to 0m35, so the name covers the whole stretch.
    EXPECT_EQ(QFileInfo(render->file()).fileName(), tidy + QStringLiteral("_0m30_0m35.wav"));
    render->start();
    ASSERT_TRUE(render->wait(20000));
    EXPECT_TRUE(render->written()) << "rendered from the voice stem (the recording here holds no sound)";
    render->removeWhenDone();

    // Without a stem the source is a's own file, the placeholder bytes that can't be decoded. wait
    // still returns true, because it reports the end of the work; written tells whether a file
    // came of it.
    player.stemPlaying.reset();
    const std::shared_ptr<StretchRender> own = m.study().makeStretchDrag(a, 30.4, 34.2);
    own->start();
    ASSERT_TRUE(own->wait(20000));
    EXPECT_FALSE(own->written()) << "the whole sound plays: from the recording itself";
    own->removeWhenDone();
}

} // namespace
} // namespace vellory::testing
