/*
 * Runs a GoodBitsModel on top of a real SongsModel, with a fake links object standing in for
 * playback, analysis, lyrics and the search field. A typical test puts memos and a ready sort into
 * the fixture, fills the fake's maps and flags, makes one model call, then reads the result from
 * the model, the songs state or what the fake recorded. Filling the fake changes nothing by
 * itself: junk reasons appear after refreshJunkReasons(). State files on disk are shared between
 * tests, so leftovers have to be deleted before a model is built. The last test checks instead
 * that the style search examples leave that folder unchanged.
 */
#include "model/takes/goodbits_model.h"
#include "model/takes/style_search_examples.h"

#include "platform/clock.h"
#include "platform/logger.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "support/fake_good_bits_links.h"
#include "support/memos.h"
#include "support/memo_ids.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using test::memo;

// Fills the first five fields and leaves the last three empty; without the fifth argument, held is
// unset rather than 0.
JunkProfile profile(double quiet, double centroid, double stable, double analysed, std::optional<double> held = {})
{
    return JunkProfile{quiet, centroid, stable, analysed, held, {}, {}, {}};
}
// Together with a "Talking" label this profile gives "Just talking", kSilent gives "Silent", and
// kMusic gives no reason at all. The tests rely on those three outcomes, so changed numbers must
// stay on the same side of the model's limits.
const JunkProfile kTalk = profile(0.15, 1100, 14, 30, 1.2);
const JunkProfile kSilent = profile(0.95, 0, 0, 30, 0);
const JunkProfile kMusic = profile(0.1, 900, 20, 30, 12);

Song song(const char *name, QStringList keys, QStringList ids)
{
    // A version 5 UUID is computed from the name, so the same name gives the same id on each run.
    // Two songs in one fixture therefore need different names.
    return Song{QUuid::createUuidV5(QUuid(), QString::fromLatin1(name)), name, std::move(keys), std::move(ids), {}};
}

// A songs model over a ready sort, and links answering from plain maps.
struct Fixture
{
    // Members are built in this order and destroyed in reverse: songs needs the clock, and the
    // model goes away before the songs and links it was built from.
    ManualClock clock;
    SongsModel songs{clock, &SongNaming::shared, &SongRenames::shared};
    test::FakeGoodBitsLinks links;
    // Held by pointer so that it can be built at the end of the constructor, once songs has taken
    // in its library.
    std::unique_ptr<GoodBitsModel> model;

    Fixture(const QList<Memo> &memos, const QList<Song> &songList, const QStringList &loose)
    {
        SortState state;
        state.songs = songList;
        state.looseIDs = loose;
        QFile::remove(SongsModel::sortFileURL()); // so the ready sort is taken, not one an earlier test saved
        // The empty-list test expects this file not to exist, so one saved by an earlier test
        // would make it fail.
        QFile::remove(stateFileLocation(QStringLiteral("removed.json")));
        songs.takeInLibrary(memos, state);
        model = std::make_unique<GoodBitsModel>(songs, links);
    }
};

using testing::idsOf;

// ---- probably nothing ------------------------------------------------------------------------

TEST(GoodBitsModelJunk, JudgesOnlyLooseMemosAndSkipsKeptOnes)
{
    // The third argument of memo() orders the memos in time, larger being newer, and the fourth is
    // the length in seconds.
    Fixture f({memo("silent", "Hiss", 1), memo("short", "Blip", 2, 2.0), memo("kept", "Quiet song", 3),
               memo("inSong", "Silent take", 4), memo("music", "Tune", 5)},
              {song("Song", {"song"}, {"inSong"})}, {"silent", "short", "kept", "music"});
    // Three memos get the same silent profile, but "kept" is on the kept list and "inSong" belongs
    // to a song, so a reason is due for "silent" alone. "short" gets no profile, which means its
    // reason can come from nothing but its 2 seconds.
    for (const char *id : {"silent", "kept", "inSong"})
        f.links.junk.profiles.insert(id, kSilent);
    f.links.junk.profiles.insert("music", kMusic);
    f.links.junk.kept = {"kept"};
    QSignalSpy spy(f.model.get(), &GoodBitsModel::junkReasonsChanged);
    f.model->refreshJunkReasons();
    const QHash<QString, QString> expected{{"silent", "Silent"}, {"short", "Under 3 seconds"}};
    EXPECT_EQ(f.model->junkReasons(), expected);
    // The reasons also reach the songs model, which hides the same two memos.
    EXPECT_EQ(f.songs.hiddenIDs(), (QSet<QString>{"silent", "short"}));
    EXPECT_EQ(idsOf(f.model->setAsideMemos()), (QStringList{"short", "silent"})); // newest first
    f.model->refreshJunkReasons();
    // The spy was attached before the first run, so the one signal belongs to that run and the
    // second stayed quiet.
    EXPECT_EQ(spy.count(), 1) << "a second run changes nothing";
}

TEST(GoodBitsModelJunk, BreaksUpTalkingSongsAsOneStepTheUserCanTakeBack)
{
    Fixture f({memo("a", "Lecture 1", 1), memo("b", "Lecture 2", 2), memo("c", "Maria talk", 3), memo("d", "Maria tune", 4)},
              {song("Lecture", {"lecture"}, {"a", "b"}), song("Maria", {"maria"}, {"c", "d"})}, {});
    // Talking memos get both the sound profile and the label here. Memo d gets music and "Keys",
    // which makes Maria a mixed song.
    for (const char *id : {"a", "b", "c"}) {
        f.links.junk.profiles.insert(id, kTalk);
        f.links.memoLabels.insert(id, {"Talking"});
    }
    f.links.junk.profiles.insert("d", kMusic);
    f.links.memoLabels.insert("d", {"Keys"});
    const SortState before = f.songs.state();
    // Compared as a difference below, so steps already on the stack after setup do not matter.
    const qsizetype steps = f.songs.undoStack().size();

    f.model->refreshJunkReasons();
    ASSERT_EQ(f.songs.state().songs.size(), 1);
    EXPECT_EQ(f.songs.state().songs[0].name, "Maria") << "a song with a memo that is not talking is never touched";
    EXPECT_EQ(f.songs.state().looseIDs, (QStringList{"a", "b"}));
    EXPECT_EQ(f.model->junkReasons(), (QHash<QString, QString>{{"a", "Just talking"}, {"b", "Just talking"}}));
    // Breaking up the song must cost exactly one undo step, although it moves two memos; otherwise
    // a single undo() would not bring Lecture back.
    ASSERT_EQ(f.songs.undoStack().size(), steps + 1);

    f.songs.undo();
    EXPECT_EQ(f.songs.state().songs, before.songs);
    f.model->refreshJunkReasons();
    EXPECT_EQ(f.songs.state().songs, before.songs) << "a break-up taken back is not made again";
    // With Lecture restored, a and b are in a song again and no longer loose, so they lose their
    // reasons too.
    EXPECT_TRUE(f.model->junkReasons().isEmpty());
}

TEST(GoodBitsModelJunk, ASongWithAKeptTalkingMemoStaysASong)
{
    // The same talking song that is broken up in the test above; the kept memo is the one
    // difference. Keeping b protects a as well, since the song is judged as a whole.
    Fixture f({memo("a", "Lecture 1", 1), memo("b", "Lecture 2", 2)}, {song("Lecture", {"lecture"}, {"a", "b"})}, {});
    for (const char *id : {"a", "b"}) {
        f.links.junk.profiles.insert(id, kTalk);
        f.links.memoLabels.insert(id, {"Talking"});
    }
    f.links.junk.kept = {"b"};
    f.model->refreshJunkReasons();
    EXPECT_EQ(f.songs.state().songs.size(), 1);
}

// ---- taking memos out --------------------------------------------------------------------------

TEST(GoodBitsModelRemove, AnEmptyListTouchesNothing)
{
    Fixture f({memo("a", "A", 1)}, {}, {"a"});
    // A silent loose memo would get a reason on any refresh, so the empty reasons at the end show
    // that the call returned before doing that work.
    f.links.junk.profiles.insert("a", kSilent);
    f.links.detail = "a";
    f.model->removeMemos({});
    EXPECT_TRUE(f.songs.removedIDs().isEmpty());
    // An absent file gives no value, so this also rules out a file being written for nothing.
    EXPECT_FALSE(loadStateFile<QStringList>(QStringLiteral("removed.json")));
    EXPECT_EQ(f.links.detail, "a");
    EXPECT_TRUE(f.model->junkReasons().isEmpty()) << "not even the reasons are worked out";
}

TEST(GoodBitsModelRemove, StoresTheWholeSetPausesThePlayingMemoAndClosesItsPanel)
{
    Fixture f({memo("a", "A", 1), memo("b", "B", 2), memo("c", "C", 3)}, {}, {"a", "b", "c"});
    // Gives c a reason first, so that its disappearance after the removal can be seen.
    f.links.junk.profiles.insert("c", kSilent);
    f.model->refreshJunkReasons();
    ASSERT_TRUE(f.model->junkReasons().contains("c"));

    // b is playing and about to be removed, while the open panel shows a, which stays. One call
    // must therefore stop the player and leave the panel alone.
    f.links.current = "b";
    f.links.playing = true;
    f.links.detail = "a";
    f.model->removeMemos({"c", "b"});
    // Passed in as c, b and stored as b, c: the file is sorted, whatever order the caller used.
    EXPECT_EQ(loadStateFile<QStringList>(QStringLiteral("removed.json")), (QStringList{"b", "c"}));
    EXPECT_EQ(f.links.toggles, 1);
    EXPECT_EQ(f.links.detail, "a") << "a panel showing another memo stays open";
    EXPECT_FALSE(f.model->junkReasons().contains("c"));

    // Now the loaded memo is paused. Toggling it would start playback, so the count must stay at
    // 1.
    f.links.current = "a";
    f.links.playing = false;
    f.model->removeMemos({"a"});
    EXPECT_EQ(loadStateFile<QStringList>(QStringLiteral("removed.json")), (QStringList{"a", "b", "c"})) << "the full set, in order";
    EXPECT_EQ(f.links.toggles, 1) << "a paused memo stays loaded and paused";
    EXPECT_EQ(f.links.current, "a");
    // The panel was showing a, which has just been removed, so it closes.
    EXPECT_FALSE(f.links.detail);
}

TEST(GoodBitsModelRemove, WritesRemovedJsonThroughTheSharedWriter)
{
    ManualClock clock;
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    QFile::remove(SongsModel::sortFileURL());
    songs.takeInLibrary({memo("z", "Z"), memo("a", "A")}, SortState{{}, {"z", "a"}, {}, {}});
    test::FakeGoodBitsLinks links;
    GoodBitsModel model(songs, links);
    model.removeMemos({"z", "a"});
    // Reads the bytes and decodes them directly instead of going through loadStateFile(), which
    // ties the test to the file's place and format.
    QFile file(stateFileLocation("removed.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(*decodeStateJson<QStringList>(file.readAll()), (QStringList{"a", "z"}));
}

// ---- good bits -----------------------------------------------------------------------------

TEST(GoodBitsModelBits, PlaysTheBestShownBitLoadingTheMemoWhenNeeded)
{
    Fixture f({memo("m", "Long one", 1, 400.0)}, {}, {"m"});
    auto bit = [](double start, double score) { return GoodBit{start, start + 30, score, std::nullopt, std::nullopt}; };
    // Listed by falling score, starting at 200, 40 and 120 seconds, so neither the stored order
    // nor the score order equals the order in time that goodBits() must return.
    f.links.records.insert("m", GoodBitRecord{1, {bit(200, 0.9), bit(40, 0.7), bit(120, 0.6)}, {}});
    std::vector<double> starts;
    for (const GoodBit &b : f.model->goodBits(f.songs.memos().value("m")))
        starts.push_back(b.start);
    EXPECT_EQ(starts, (std::vector<double>{40, 120, 200}));

    const Memo m = f.songs.memos().value("m");
    // Without a folder there is no attempt to load either, as the list of loads further down
    // shows.
    f.links.folder = false;
    f.model->playGoodBit(m);
    EXPECT_TRUE(f.links.playedFrom.empty());
    f.links.folder = true;
    f.links.loadWorks = false;
    f.model->playGoodBit(m);
    EXPECT_TRUE(f.links.playedFrom.empty()) << "nothing plays when loading fails";
    f.links.loadWorks = true;
    f.model->playGoodBit(m);
    f.model->playFrom(m, 40);
    // Playing the best bit starts at 200, the one scored 0.9, and not at 40, the earliest. The
    // second start comes from playFrom(), which uses the time it is given.
    EXPECT_EQ(f.links.playedFrom, (std::vector<double>{200, 40}));
    // Two entries for four calls: the try that failed and the one that worked. The call without a
    // folder and the playFrom() on the loaded memo add none.
    EXPECT_EQ(f.links.loads, (QStringList{"m", "m"})) << "a loaded memo is not loaded again";
    // A memo without a record gives an empty list.
    EXPECT_TRUE(f.model->goodBits(memo("other", "x")).empty());
}

// ---- search --------------------------------------------------------------------------------

TEST(GoodBitsModelSearch, MatchesDescriptionsAgainstWhatWasHeard)
{
    // m has a title that holds none of the searches except the empty one, so its result depends on
    // the fake's answers; t is there for its title.
    Fixture f({memo("m", "Idea"), memo("t", "dark slow piano take 2")}, {}, {"m", "t"});
    struct Case
    {
        const char *search;
        QStringList labels;
        std::optional<QString> key;
        std::optional<int> bpm;
        // Words that are not read as a description are looked for here. "piano chorus" needs the
        // "Keys" label and also "chorus" in a lyric or a note; either place will do.
        QStringList lyrics, notes;
        bool matches;
    };
    // The rows pin the limits on both sides. Slow ends at 84 bpm and fast starts at 121, while
    // "120 bpm" accepts 118 to 122, two either way. "dark" wants a minor key, and a missing tempo
    // fails "slow". The stored key is compared with its capital, so a stored "a minor" does not
    // match. Curly quotes around a search are ignored, and an empty search matches.
    const Case cases[] = {
        {"dark slow piano", {"Keys"}, "A minor", 80, {}, {}, true},
        {"dark slow piano", {"Keys"}, "A minor", 85, {}, {}, false},
        {"dark slow piano", {"Keys"}, "C major", 80, {}, {}, false},
        {"dark slow piano", {"Keys"}, "A minor", std::nullopt, {}, {}, false},
        {"dark slow piano", {"Guitar"}, "A minor", 80, {}, {}, false},
        {"120 bpm", {}, std::nullopt, 118, {}, {}, true},
        {"120 bpm", {}, std::nullopt, 122, {}, {}, true},
        {"120 bpm", {}, std::nullopt, 117, {}, {}, false},
        {"120 bpm", {}, std::nullopt, 123, {}, {}, false},
        {"fast", {}, std::nullopt, 121, {}, {}, true},
        {"fast", {}, std::nullopt, 120, {}, {}, false},
        {"slow", {}, std::nullopt, 84, {}, {}, true},
        {"slow", {}, std::nullopt, 85, {}, {}, false},
        {"a minor", {}, "A minor", std::nullopt, {}, {}, true},
        {"a minor", {}, "C major", std::nullopt, {}, {}, false},
        {"a minor", {}, "a minor", std::nullopt, {}, {}, false},
        {"piano chorus", {"Keys"}, std::nullopt, std::nullopt, {}, {}, false},
        {"piano chorus", {"Keys"}, std::nullopt, std::nullopt, {"Here comes the chorus"}, {}, true},
        {"piano chorus", {"Keys"}, std::nullopt, std::nullopt, {}, {"chorus needs work"}, true},
        {"c# idea", {}, std::nullopt, std::nullopt, {}, {}, false},
        {"c# idea", {}, std::nullopt, std::nullopt, {"a c# idea"}, {}, true},
        {"“velvet sky”", {}, std::nullopt, std::nullopt, {"velvet sky above"}, {}, true},
        {"(.*)[", {}, std::nullopt, std::nullopt, {"nothing"}, {}, false},
        {"", {}, std::nullopt, std::nullopt, {}, {}, true},
    };
    const Memo m = f.songs.memos().value("m");
    for (const Case &c : cases) {
        // All four maps are overwritten for each row, and the analysis starts fresh, so nothing
        // carries over from the row before.
        f.links.memoLabels["m"] = c.labels;
        f.links.analyses["m"] = AnalysisResult{};
        f.links.analyses["m"].key = c.key;
        f.links.analyses["m"].bpm = c.bpm;
        f.links.lyrics["m"] = c.lyrics;
        f.links.notes["m"] = c.notes;
        // matches() gets the search trimmed and in lower case, both parsed and as plain text; the
        // plain text is what can be found whole in a title or lyric.
        const QString text = QString::fromUtf8(c.search).trimmed().toLower();
        EXPECT_EQ(f.model->matches(m, DescribeQuery::parse(text), text), c.matches) << c.search;
    }
    // Differs from the rows with an unset tempo: here the memo has no analysis entry at all.
    f.links.analyses.remove("m");
    EXPECT_FALSE(f.model->matches(m, DescribeQuery::parse("slow"), "slow")) << "no analysis";
    const Memo titled = f.songs.memos().value("t");
    EXPECT_TRUE(f.model->matches(titled, DescribeQuery::parse("dark slow piano"), "dark slow piano")) << "the title holds it all";
}

TEST(GoodBitsModelSearch, LooksInLyricsForTheStyleWordTheLeftoverWordsOrTheWholeSearch)
{
    Fixture f({}, {}, {});
    // One row per outcome, plus R&B for a style with a sign in it: a style wins over "slow" and
    // "idea", then the words left after "piano" is read as a label, then the whole search with its
    // capitals kept.
    const std::pair<const char *, const char *> cases[] = {
        {"slow jazz", "jazz"}, {"R&B idea", "r&b"}, {"piano chorus", "chorus"}, {"Blue Sky", "Blue Sky"}};
    for (const auto &[search, text] : cases) {
        f.links.typed = search;
        EXPECT_EQ(f.model->lyricSearchText(), text) << search;
    }
}

TEST(GoodBitsModelSearch, ChipsReadTheWordsAfterAStyleAndTakeOutOfTheWholeSearch)
{
    Fixture f({}, {}, {});
    // Reads the typed search anew at each call, so changing links.typed is enough to get new
    // chips.
    auto texts = [&] {
        QStringList out;
        for (const auto &r : f.model->searchReadings())
            out.append(r.text());
        return out;
    };
    f.links.typed = "f# minor piano";
    // The label comes before the key although it was typed last, and the key is shown with a
    // capital.
    EXPECT_EQ(texts(), (QStringList{"Keys", "F# minor"}));
    f.links.typed = "dark Slow piano";
    // The word is found regardless of case, and the space it leaves is closed up.
    EXPECT_EQ(f.model->searchWithout("slow"), "dark piano");
    f.links.typed = "slow jazz piano";
    // The style gets no chip of its own, and the words on both sides of it are still read.
    EXPECT_EQ(texts(), (QStringList{"Keys", "slow"}));
    EXPECT_EQ(f.model->searchWithout("piano"), "slow jazz");
    f.links.typed = "c# idea";
    // A note name without major or minor is not a key, so "c#" gives no chip.
    EXPECT_TRUE(texts().isEmpty());
}

TEST(GoodBitsModelSearch, ListsWhatSoundsLikeTheStyleThenWhatMentionsIt)
{
    Fixture f({memo("roads", "Country roads idea", 1), memo("twang", "Porch", 2), memo("twang2", "Porch 2", 3),
               memo("edge", "Edge", 4), memo("junk", "Country hiss", 5), memo("hiphop", "hip-hop thing", 6),
               memo("quiet", "Nothing", 7)},
              {}, {"roads", "twang", "twang2", "edge", "junk", "hiphop", "quiet"});
    // Four country labels, all strong, shared by three memos so that their scores tie.
    StyleSound country;
    for (const char *label : {"banjo", "mandolin", "singing", "acoustic_guitar"}) {
        country.share.insert(label, 0.9);
        country.mean.insert(label, 0.6);
    }
    for (const char *id : {"twang", "twang2", "junk"})
        f.links.styles.insert(id, country);
    StyleSound edge = country;
    edge.share["acoustic_guitar"] = 0.2 + 0.6 * 0.5; // acoustic guitar exactly 0.6 of the way
    f.links.styles.insert("edge", edge);
    // Sounds like country but is set aside as silent. It must drop out of the sound list and may
    // still be listed for its title.
    f.links.junk.profiles.insert("junk", kSilent);
    f.model->refreshJunkReasons();
    ASSERT_TRUE(f.model->junkReasons().contains("junk"));
    // Every memo of the fixture is 30 s long.
    f.links.typed = "country";
    const auto results = f.model->styleResults();
    ASSERT_TRUE(results);
    EXPECT_EQ(results->query.style, MemoStyle::country);
    // twang and twang2 tie, so the newer one leads. edge is newer than both and still comes last,
    // because its guitar share is 0.5 instead of 0.9.
    EXPECT_EQ(idsOf(results->soundsLike), (QStringList{"twang2", "twang", "edge"})) << "best first, then newer first";
    EXPECT_EQ(idsOf(results->mentions), (QStringList{"junk", "roads"}));

    // No memo here has been given labels, so this chip empties both lists.
    f.links.filters = {"Keys"};
    EXPECT_TRUE(f.model->styleResults()->soundsLike.isEmpty()) << "a chip a memo lacks keeps it out";
    EXPECT_TRUE(f.model->styleResults()->mentions.isEmpty());
    f.links.filters.clear();

    // Only twang gets a tempo, 70, which is within slow. twang2 sounds the same but has no
    // analysis, so the added word drops it.
    f.links.typed = "slow country";
    f.links.analyses["twang"] = AnalysisResult{};
    f.links.analyses["twang"].bpm = 70;
    EXPECT_EQ(idsOf(f.model->styleResults()->soundsLike), QStringList{"twang"});

    f.links.typed = "hip hop";
    EXPECT_TRUE(f.model->styleResults()->mentions.isEmpty()) << "a title with hip-hop does not hold hip hop";
    // Part of a style name is not a style: the result is absent, not a pair of empty lists.
    f.links.typed = "coun";
    EXPECT_FALSE(f.model->styleResults());
}

TEST(GoodBitsModelSearch, AMemoNeverHeardScoresNothing)
{
    // No length, labels, sound or analysis. Comparing with 0 would also catch a NaN from dividing
    // by the missing length.
    Fixture f({memo("m", "m", 1, std::nullopt)}, {}, {"m"});
    for (double v : styleMatches(f.model->styleFacts(f.songs.memos().value("m"))))
        EXPECT_EQ(v, 0);
}

// The examples run in the user's app at every load with the examples switch on: their songs
// model is made up in memory and must leave the data folder exactly as it was.
TEST(StyleSearchExamples, HoldWithoutTouchingTheDataFolder)
{
    const QString folder = QFileInfo(stateFileLocation(QStringLiteral("sort.json"))).path();
    // Starts from an empty folder, so the listing holds the two files written below and nothing
    // from earlier tests.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QByteArray sort = R"({"songs":[],"looseIDs":["user-memo"]})";
    const QByteArray names = R"({"user-memo":"Porch song"})";
    for (const auto &[name, bytes] : {std::pair{"sort.json", sort}, std::pair{"names.json", names}}) {
        QFile f(stateFileLocation(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed at the end of each round, which flushes it before listing() reads it
        // back.
        f.write(bytes);
    }
    // Joins each path with its content, so an added, deleted or altered file changes the list.
    // Sorting is needed because QDirIterator promises no order.
    auto listing = [&folder] {
        QStringList files;
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            files << it.filePath() + (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString());
        }
        files.sort();
        return files;
    };
    const QStringList before = listing();
    EXPECT_TRUE(styleSearchExamplesHold());
    EXPECT_EQ(listing(), before);
    QDir(folder).removeRecursively();
}

} // namespace
} // namespace vellory
