// The app model's side of the Songs page: automatic song colours and their file, the memo
// that plays for a song, the back place, naming a new song, combining and breaking up, the
// count line, the grid's orders and the sound mix.
#include "model/listening/listening_model.h"
#include "model/notes/notes_model.h"
#include "model/finish/finish_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/model_fixture.h"
#include "model/windows/windows_model.h"
#include "support/fake_listener.h"

namespace vellory::testing {
namespace {

// Builds a whole app model over small made-up libraries and asks its Songs page about colours, the
// memo to play, names, orders and sounds. Tests change the library, the listener or the open page
// through other parts of the app model, then check that the page's answers follow. The latest
// model lives in the fixture's app, so making another one stands for a relaunch and ends the use
// of earlier references. Colour saves may still be running after a call returns, so a test waits
// for them before it reads, removes or replaces the file.
class SongsPage : public ModelTest
{
protected:
    // Two songs and a loose memo; "Blue Sky" holds the newer memos.
    AppModel &makeLibrary()
    {
        // The last number places a memo in time, and a higher one is newer. Blue Sky's 20 to 40
        // all lie after Ashes' 0 and 10, and the loose memo at 5 falls between the two Ashes
        // memos.
        const QList<Memo> memos{memo("a1", "Ashes", 0), memo("a2", "Ashes 2", 10), memo("b1", "Blue Sky", 20),
                                memo("b2", "Blue Sky 2", 30), memo("b3", "Blue Sky 3", 40), memo("l1", "Loose", 5)};
        return make(memos, sortOf({song("Ashes", {"a1", "a2"}), song("Blue Sky", {"b1", "b2", "b3"})}, {"l1"}));
    }
    // Listening finds these recordings damaged.
    static void damage(AppModel &model, const QStringList &ids)
    {
        QMap<QString, JunkProfile> failed;
        for (const QString &id : ids)
            failed.insert(id, JunkProfile{});
        // The whole map is replaced, so a second call sets a new damaged list and does not add to
        // the first. It must be in place before the refresh, which works the reasons out from it.
        test::fake(model.listener()).junk().failedReads = failed;
        model.listening().refreshJunkReasons();
    }
    QString dayRange(const QDateTime &from, const QDateTime &to) const
    {
        // Shows hours and minutes without the day, and writes both ends even when they are the
        // same moment, as happens for a song with one memo that plays.
        return from.toString(QStringLiteral("HH:mm")) + QStringLiteral(" to ") + to.toString(QStringLiteral("HH:mm"));
    }
};

TEST_F(SongsPage, HandingOutColourNumbers)
{
    EXPECT_TRUE(AutoColourFile::examplesHold());

    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    AutoColourFile file;
    // Traced: a gets 0 and b gets 1. The second call skips b and a, which have numbers, and gives
    // c the next one, 2, which leaves next at 3.
    file.handOut({a, b});
    file.handOut({b, c, a});
    EXPECT_EQ(file.songs.value(songKey(a)), 0);
    EXPECT_EQ(file.songs.value(songKey(b)), 1);
    EXPECT_EQ(file.songs.value(songKey(c)), 2) << "numbers only grow; none is given twice";
    EXPECT_EQ(file.next, 3);

    // A hand-edited file: a `next` at or below a given number, or negative, never reuses one.
    AutoColourFile edited;
    // With next at -4 and 5 already given, the hand-out has to start above the highest number in
    // the map, so b gets 5 + 1 = 6.
    edited.next = -4;
    edited.songs.insert(songKey(a), 5);
    edited.handOut({b});
    EXPECT_EQ(edited.songs.value(songKey(b)), 6);

    // Eight colours repeat, so 7 is purple and 8 is blue again. Negative numbers wrap the same
    // way: -1 lands on place 7, purple, and -8 on place 0, blue. The lowest int is a multiple of
    // 8, so it is blue too; it has no positive twin, so code that negates first would overflow.
    const struct
    {
        int number;
        SongColour colour;
    } colours[] = {{0, SongColour::blue},  {1, SongColour::red},   {7, SongColour::purple},
                   {8, SongColour::blue},  {9, SongColour::red},   {-1, SongColour::purple},
                   {-8, SongColour::blue}, {std::numeric_limits<int>::min(), SongColour::blue}};
    for (const auto &c : colours)
        EXPECT_EQ(AutoColourFile::colourOf(c.number), c.colour) << c.number;
}

TEST_F(SongsPage, EverySongKeepsItsAutomaticColourOverARelaunch)
{
    AppModel &model = makeLibrary();
    const QUuid ashes = songID("Ashes");
    const QUuid blue = songID("Blue Sky");
    // The first ask hands numbers to every song in stored order.
    EXPECT_EQ(model.songsPage().songColour(blue), SongColour::red);
    EXPECT_EQ(model.songsPage().songColour(ashes), SongColour::blue);
    // The file is read straight afterwards, so a save still on its way would make the load fail or
    // return an older copy.
    SongsPageModel::waitForColourSaves();
    const auto saved = loadStateFile<AutoColourFile>(QStringLiteral("autocolours.json"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->songs.value(songKey(ashes)), 0);
    EXPECT_EQ(saved->songs.value(songKey(blue)), 1);

    // A picked colour wins and writes no hand-out.
    QFile::remove(stateFileLocation(QStringLiteral("autocolours.json")));
    // The file was removed just before, so finding none after the wait shows that neither the pick
    // nor the ask that follows it wrote a hand-out.
    model.songsPage().setPickedColour(SongColour::teal, ashes);
    EXPECT_EQ(model.songsPage().songColour(ashes), SongColour::teal);
    SongsPageModel::waitForColourSaves();
    EXPECT_FALSE(dataExists(QStringLiteral("autocolours.json")));

    // Many hand-outs in a row: the copy that lands last is the newest.
    for (int i = 0; i < 40; ++i)
        model.songsPage().songColour(QUuid::createUuid());
    SongsPageModel::waitForColourSaves();
    const auto latest = loadStateFile<AutoColourFile>(QStringLiteral("autocolours.json"));
    ASSERT_TRUE(latest);
    // Compares the whole record, the next number included, so an older copy landing last would
    // show up as a difference.
    EXPECT_EQ(*latest, model.songsPage().autoColours());

    // This replaces the app, so the model reference from above must not be used any more; the new
    // one is reached through app.
    makeLibrary();
    EXPECT_EQ(app->songsPage().songColour(blue), SongColour::red) << "read back at the next launch";
}

TEST_F(SongsPage, AnUnreadableColourFileStartsAfresh)
{
    // Four ways to be wrong: no JSON at all, the right keys with the wrong types, the right types
    // with negative numbers, and a list where an object belongs. Which colour comes out is left
    // open, as long as it is one of the known ones.
    for (const QByteArray &bytes : {QByteArray("not json"), QByteArray(R"({"next": "seven", "songs": []})"),
                                    QByteArray(R"({"next": -3, "songs": {"X": -9}})"), QByteArray("[]")}) {
        writeData(QStringLiteral("autocolours.json"), bytes);
        AppModel &model = makeLibrary();
        const SongColour colour = model.songsPage().songColour(songID("Ashes"));
        EXPECT_TRUE(allSongColours().contains(colour)) << bytes.toStdString();
        // Without the wait, a save from this round could land on top of the bad bytes the next
        // round writes.
        SongsPageModel::waitForColourSaves();
        // Ends this launch before the next file is put down, so each model meets its own bad file
        // at start.
        app.reset();
    }
}

TEST_F(SongsPage, TheMemoThatPlaysForASong)
{
    AppModel &model = makeLibrary();
    EXPECT_EQ(model.songsPage().bestTake(songID("Blue Sky"))->id, QStringLiteral("b3")) << "no stars: the newest";
    EXPECT_FALSE(model.songsPage().bestTake(QUuid::createUuid())) << "a vanished song plays nothing";
    model.windows().makeNewSong();
    EXPECT_FALSE(model.songsPage().bestTake(*model.songsPage().newSongToName())) << "no memos yet";
    // With b3 at 40 damaged, the newest memo left in Blue Sky is b2 at 30.
    damage(model, {"b3"});
    EXPECT_EQ(model.songsPage().bestTake(songID("Blue Sky"))->id, QStringLiteral("b2")) << "a damaged take never plays";
}

TEST_F(SongsPage, WhereBackReturnsTo)
{
    const QString eighteen = QStringLiteral("Eighteen letters!!");
    const QString thirty = QStringLiteral("Seventeen letters and then more");
    // These two checks guard the test's own data. The first name is 18 characters and is shown
    // whole. The other is 31, with a space at index 17, so its cut form is 17 letters plus the
    // ellipsis, 18 characters with no space before the ellipsis.
    ASSERT_EQ(eighteen.size(), 18);
    ASSERT_EQ(thirty.at(17), QLatin1Char(' '));
    const QList<Memo> memos{memo("e", "e"), memo("t", "t")};
    AppModel &model = make(memos, sortOf({song(eighteen, {"e"}), song(thirty, {"t"})}));
    const struct
    {
        AppTab tab;
        std::optional<QString> song;
        QString expected;
    } cases[] = {
        {AppTab::songs, eighteen, eighteen},
        {AppTab::songs, thirty, QStringLiteral("Seventeen letters…")},
        {AppTab::songs, std::nullopt, QStringLiteral("Songs")},
        {AppTab::connections, std::nullopt, QStringLiteral("Connections")},
        {AppTab::heard, std::nullopt, QStringLiteral("Sounds")},
        {AppTab::all, std::nullopt, QStringLiteral("All")},
        {AppTab::home, std::nullopt, QStringLiteral("Home")},
    };
    for (const auto &c : cases) {
        // A case without a song needs the plain tab. For Songs it goes by way of Home, so that the
        // second call is a real change of tab and not a repeat while an earlier case's song page
        // is open.
        if (c.song)
            model.songsPage().goToSong(songID(*c.song));
        else
            model.setTab(c.tab == AppTab::songs ? AppTab::home : c.tab), model.setTab(c.tab);
        EXPECT_EQ(model.songsPage().backPlaceName(), c.expected);
    }
    // A song gone from under its page names nothing, not the Songs page.
    model.songsPage().goToSong(songID(eighteen));
    // The song page is still open here; only the id under it now belongs to no song.
    model.songs().setSelectedSongID(QUuid::createUuid());
    EXPECT_EQ(model.songsPage().backPlaceName(), QString());
}

TEST_F(SongsPage, BackLeavesADemoFirstThenThePage)
{
    AppModel &model = makeLibrary();
    model.songsPage().goToSong(songID("Ashes"));
    model.setOpenDemoID(QUuid::createUuid());
    model.backFromSongPage();
    // One step back closes the demo and keeps the song page, so a second step is needed to leave
    // the page itself.
    EXPECT_FALSE(model.openDemoID());
    EXPECT_TRUE(model.showingSongPage());
    model.songs().setRenamingSongID(songID("Ashes"));
    model.backFromSongPage();
    EXPECT_FALSE(model.showingSongPage());
    // Leaving the page also ends a rename in progress; otherwise the song's id would stay marked
    // as being renamed with its page closed.
    EXPECT_FALSE(model.songs().renamingSongID());
}

TEST_F(SongsPage, NamingANewSong)
{
    AppModel &model = makeLibrary();
    // Sets the tab first, because throwing the new song away has to return to the tab it was made
    // from.
    model.setTab(AppTab::all);
    model.windows().makeNewSong();
    const QUuid made = *model.songsPage().newSongToName();
    // False means the song was kept. The naming is still open afterwards, which is why the same id
    // can be thrown away by the next call.
    EXPECT_FALSE(model.songsPage().finishNamingNewSong(made, QStringLiteral("Night bus"))) << "a typed name keeps it";
    EXPECT_TRUE(model.showingSongPage());

    EXPECT_TRUE(model.songsPage().finishNamingNewSong(made, QStringLiteral("  \t\n"))) << "only spaces throw it away";
    EXPECT_FALSE(model.notes().hasSong(songKey(made)));
    EXPECT_EQ(model.tab(), AppTab::all) << "back where it was made";
    EXPECT_FALSE(model.showingSongPage());

    // A new song that already got a memo stays.
    model.windows().makeNewSong();
    const QUuid second = *model.songsPage().newSongToName();
    // The song now holds a memo, so even an empty name must not throw it away, or the memo would
    // lose its song.
    model.songs().moveMemosToSong({"l1"}, second);
    EXPECT_FALSE(model.songsPage().finishNamingNewSong(second, QString()));
    EXPECT_TRUE(model.notes().hasSong(songKey(second)));
}

TEST_F(SongsPage, CombiningAndBreakingUpUndo)
{
    AppModel &model = makeLibrary();
    const QUuid ashes = songID("Ashes");
    const QUuid blue = songID("Blue Sky");
    // Taken as a baseline, so that a call which does nothing is also shown to leave no empty undo
    // step behind.
    const int steps = model.songs().undoStack().size();
    model.songsPage().combineSongs(ashes, ashes);
    EXPECT_EQ(model.songs().undoStack().size(), steps) << "a song into itself changes nothing";

    model.songsPage().goToSong(ashes);
    model.songsPage().combineSongs(ashes, blue);
    EXPECT_FALSE(model.notes().hasSong(songKey(ashes)));
    // The first song goes into the second: two memos from Ashes and three from Blue Sky make 5.
    EXPECT_EQ(model.songs().memosOfSong(blue).size(), 5);
    EXPECT_EQ(model.songs().selectedSongID(), blue) << "the page shows the combined song";
    model.songs().undo();
    EXPECT_EQ(model.songs().memosOfSong(ashes).size(), 2);

    model.songsPage().goToSong(blue);
    model.songsPage().breakUpSong(blue);
    EXPECT_FALSE(model.notes().hasSong(songKey(blue)));
    // Blue Sky's three memos join l1, which was loose from the start, so 4.
    EXPECT_EQ(model.songs().looseMemos().size(), 4);
    EXPECT_FALSE(model.showingSongPage());
    model.songs().undo();
    EXPECT_EQ(model.songs().memosOfSong(blue).size(), 3);

    const int before = model.songs().undoStack().size();
    model.songsPage().breakUpSong(SongsModel::looseIdeasID());
    model.songsPage().breakUpSong(QUuid::createUuid());
    EXPECT_EQ(model.songs().undoStack().size(), before) << "Loose ideas and vanished ids do nothing";
}

TEST_F(SongsPage, TheCountLine)
{
    AppModel &model = makeLibrary();
    const auto range = [this](const QDateTime &a, const QDateTime &b) { return dayRange(a, b); };
    const QString ashes = model.songsPage().songCountLine(songID("Ashes"), range);
    EXPECT_TRUE(ashes.startsWith(QStringLiteral("2 memos · "))) << ashes.toStdString();
    // The start of the line, "2 memos · ", is 10 characters long, so what follows from index 10 is
    // the range made by the function passed in.
    EXPECT_EQ(ashes.mid(10), dayRange(model.songs().memos()["a1"].date, model.songs().memos()["a2"].date));
    model.windows().makeNewSong();
    EXPECT_EQ(model.songsPage().songCountLine(*model.songsPage().newSongToName(), range),
              QStringLiteral("No memos yet"));
    EXPECT_EQ(model.songsPage().songCountLine(QUuid::createUuid(), range), QStringLiteral("No memos yet"));
    // The memos that play are counted and dated; the damaged ones are named apart, as the
    // song's page names them.
    damage(model, {"a2", "b1", "b2", "b3"});
    // Ashes keeps a1 alone, so the range runs from a1 to a1. Blue Sky has no memo left that plays,
    // and its line ends after the damaged count without any range.
    EXPECT_EQ(model.songsPage().songCountLine(songID("Ashes"), range),
              QStringLiteral("1 memo \u00b7 1 damaged · ") + dayRange(model.songs().memos()["a1"].date, model.songs().memos()["a1"].date));
    EXPECT_EQ(model.songsPage().songCountLine(songID("Blue Sky"), range), QStringLiteral("0 memos \u00b7 3 damaged"));
}

TEST_F(SongsPage, TheGridsOrders)
{
    // Each song has one memo, and the times rise in stored order, so newest first is the stored
    // order turned round.
    const QList<Memo> memos{memo("1", "x", 10), memo("2", "x", 20), memo("3", "x", 30), memo("4", "x", 40),
                            memo("5", "x", 50)};
    AppModel &model = make(memos, sortOf({song("Song 10", {"1"}), song("apple", {"2"}), song("song 2", {"3"}),
                                          song("Banana", {"4"}), song("Apple", {"5"})}));
    const auto names = [&](SongSort sort) {
        QStringList out;
        for (const SongsModel::SidebarItem &item : model.songsPage().orderedSongs(sort))
            out.append(item.name);
        return out;
    };
    EXPECT_EQ(names(SongSort::recent), (QStringList{"Apple", "Banana", "song 2", "apple", "Song 10"}));
    // Apple and apple tie once case is set aside. Apple comes first although it is stored last,
    // because the tie keeps the newest-first order. Digits are read as numbers, so 2 comes before
    // 10.
    EXPECT_EQ(names(SongSort::name), (QStringList{"Apple", "apple", "Banana", "song 2", "Song 10"}))
        << "case set aside, digits by value, equal names in list order";

    model.finish().previewFinished = {songID("Banana")};
    EXPECT_EQ(names(SongSort::recent), (QStringList{"Apple", "song 2", "apple", "Song 10", "Banana"}))
        << "finished songs go last";
    EXPECT_EQ(names(SongSort::closest).last(), QStringLiteral("Banana"));
    EXPECT_EQ(names(SongSort::name)[2], QStringLiteral("Banana")) << "A to Z keeps finished songs in place";

    AppModel &empty = make();
    for (const SongSort sort : {SongSort::recent, SongSort::closest, SongSort::name})
        EXPECT_TRUE(empty.songsPage().orderedSongs(sort).isEmpty());
}

TEST_F(SongsPage, TheSortIsKeptAndBadTextReadsAsRecent)
{
    const struct
    {
        QString stored;
        SongSort read;
    } cases[] = {{"A to Z", SongSort::name},
                 {"Closest to done", SongSort::closest},
                 {"closest to done", SongSort::recent},
                 {"", SongSort::recent},
                 {"Recent", SongSort::recent}};
    for (const auto &c : cases) {
        // Stored before the model is made, since each case needs a model that starts with this
        // text. The match is exact: "closest to done" with a small c reads as recent.
        Defaults::shared().setValue(QStringLiteral("songSort"), c.stored);
        EXPECT_EQ(make().songsPage().songSort(), c.read) << c.stored.toStdString();
    }
}

TEST_F(SongsPage, TheSoundMixOfASong)
{
    AppModel &model = makeLibrary();
    test::fake(model.listener()).keptLabels().insert("b1", {"Vocals", "Guitar", "Not sure"});
    test::fake(model.listener()).keptLabels().insert("b2", {"Guitar", "Guitar"});
    test::fake(model.listener()).keptLabels().insert("b3", {"Keys"});
    test::fake(model.listener()).keptLabels().insert("a1", {"Not sure"});
    const QList<std::pair<QString, int>> mix = model.songsPage().soundMix(songID("Blue Sky"));
    // Each label counts, repeats within one memo too: Guitar is once in b1 and twice in b2, so 3.
    // Keys and Vocals tie at 1 and go by name, and "Not sure" is left out.
    EXPECT_EQ(mix, (QList<std::pair<QString, int>>{{"Guitar", 3}, {"Keys", 1}, {"Vocals", 1}}));
    EXPECT_TRUE(model.songsPage().soundMix(songID("Ashes")).isEmpty()) << "only Not sure";
    EXPECT_TRUE(model.songsPage().soundMix(QUuid::createUuid()).isEmpty());
}

} // namespace
} // namespace vellory::testing
