/*
 * Checks how the takes model guesses a memo's part, groups the takes of each song, picks a best
 * take per part and keeps the user's stars. A fixture puts a real songs model beside pair scores
 * and links that are plain fields, so a test edits a field and then asks the model again. The
 * grouped and picked answers are cached, so an edit made after a first build goes with a raised
 * counter: naming, changes or revision. The guess for a single memo and the likeness of a pair are
 * read without one. Build counters on the model show how much work a question caused.
 */
#include "model/takes/takes_model.h"
#include "model/what_fits.h"

#include "platform/clock.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"
#include "support/fake_takes_links.h"
#include "support/memos.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using test::memo;

// The id is derived from the name, so the same name gives the same id in each run, and two songs
// of one name would share an id.
Song song(const char *name, QStringList ids)
{
    return Song{QUuid::createUuidV5(QUuid(), QString::fromLatin1(name)), name, {}, std::move(ids), {}};
}

// Scores that a test fills by hand. Inserting a pair does not raise the revision, so a test that
// adds scores after the groups were built has to raise changes as well.
struct FakeScores : PairScores
{
    QHash<MemoPair, PairLikeness> scores;
    int changes = 0;
    std::optional<PairLikeness> score(const MemoPair &pair) const override
    {
        // A pair nobody scored answers with nothing, which is different from a likeness of 0.
        return scores.contains(pair) ? std::optional(scores.value(pair)) : std::nullopt;
    }
    int revision() const override { return changes; }
};

// All measures made here differ in tuning alone, so a pick between them turns on that value: 5
// beats 20.
TakeMeasure measure(double tuning)
{
    return TakeMeasure{tuning, std::nullopt, 0, -70, false, 60};
}

// A songs model over a ready sort, and links answering from plain values.
struct Fixture
{
    // Members are built in this order and destroyed in reverse. The clock must exist before the
    // songs model that takes it, and the takes model goes first, ahead of the songs and links it
    // was built on.
    ManualClock clock;
    SongsModel songs{clock, &SongNaming::shared, &SongRenames::shared};
    FakeScores scores;
    test::FakeTakesLinks links;
    std::unique_ptr<TakesModel> model;

    Fixture(const QList<Memo> &memos, const QList<Song> &songList, const QStringList &loose = {})
    {
        SortState state;
        state.songs = songList;
        state.looseIDs = loose;
        // The sort file has one shared place on disk, so what an earlier fixture left there is
        // removed before this library is taken in.
        QFile::remove(SongsModel::sortFileURL());
        songs.takeInLibrary(memos, state);
        links.scores = &scores;
        model = std::make_unique<TakesModel>(songs, links);
    }
};

// Memos are dated by their last number: chorus1 is the oldest at 1, then verse1 at 2, plain at 3,
// and new at 9 is the one being guessed for.
TEST(TakesModel, GuessesAPartFromTheMostAlikeOlderTakeOfTheSong)
{
    const Song sky = song("Velvet Sky", {"new", "chorus1", "verse1", "plain"});
    Fixture f({memo("new", "New Recording", 9), memo("chorus1", "Sky chorus", 1), memo("verse1", "Sky verse", 2),
               memo("plain", "New Recording 2", 3)},
              {sky});
    const Memo fresh = f.songs.memos().value("new");
    EXPECT_EQ(f.model->guessPartFromTakes(fresh, sky.id), "Other takes") << "no pair scores yet";

    // chorus1 and verse1 tie at 0.5 and the older one lends its part. plain scores 0.9, but its
    // title names no part, so it has none to lend. No counter is raised, since the guess for one
    // memo reads the scores as they stand.
    f.scores.scores.insert(MemoPair::of("new", "chorus1"), {0.5, 3, 4});
    f.scores.scores.insert(MemoPair::of("new", "verse1"), {0.5, 5, 6});
    f.scores.scores.insert(MemoPair::of("new", "plain"), {0.9, 5, 6});
    EXPECT_EQ(f.model->guessPartFromTakes(fresh, sky.id), "Chorus") << "equal likeness: the older memo; no part: passed over";

    f.links.chosen.insert("new", "Other takes");
    EXPECT_EQ(f.model->guessPartFromTakes(fresh, sky.id), "Chorus") << "a chosen Other takes still guesses";
    // A real part chosen by the user wins over what the scores say.
    f.links.chosen.insert("new", "Bridge");
    EXPECT_EQ(f.model->guessPartFromTakes(fresh, sky.id), "Bridge");
    f.links.chosen.remove("new");

    // Both takes that could lend a part fall to 0.3539, too little likeness to count. plain still
    // stands at 0.9 and still has nothing to give, so the guess falls back to Other takes.
    f.scores.scores.insert(MemoPair::of("new", "chorus1"), {0.3539, 3, 4});
    f.scores.scores.insert(MemoPair::of("new", "verse1"), {0.3539, 5, 6});
    EXPECT_EQ(f.model->guessPartFromTakes(fresh, sky.id), "Other takes");
}

// The steps run in order on one fixture, each on top of the changes before it. After each, the
// cached groups must equal both a model built from nothing and the guesses made memo by memo.
TEST(TakesModel, AfterAChangeOnlyTheSongsWhoseMemosOrPartsMovedAreRegrouped)
{
    const Song sky = song("Velvet Sky", {"sky1", "sky2", "sky3"});
    const Song rain = song("Rain", {"rain1", "rain2"});
    const QList<Memo> memos{memo("sky1", "Sky chorus", 1), memo("sky2", "New Recording", 2), memo("sky3", "Sky verse", 3),
                            memo("rain1", "Rain verse", 4), memo("rain2", "New Recording 2", 5), memo("l1", "Loose", 6)};
    Fixture f(memos, {sky, rain}, {"l1"});
    f.scores.scores.insert(MemoPair::of("sky2", "sky1"), {0.6, 1, 2});
    f.scores.scores.insert(MemoPair::of("rain2", "rain1"), {0.6, 1, 2});
    // The fresh fixture starts from the first lists, so it has to repeat the move of l1 once that
    // step has happened.
    bool moved = false;
    // After each step the groups must be those a model made from nothing gives.
    const auto freshGroups = [&] {
        Fixture fresh(memos, {sky, rain}, {"l1"});
        // Scores and choices are copied in before the fresh model is first asked for its groups,
        // so its first build sees them and no counter needs raising.
        fresh.scores.scores = f.scores.scores;
        fresh.links.chosen = f.links.chosen;
        if (moved)
            fresh.songs.moveMemos({"l1"}, rain.id);
        return fresh.model->takeGroups();
    };
    struct Step
    {
        const char *name;
        std::function<void()> change;
        int regrouped; // songs grouped afresh, Loose ideas counted
    };
    // The counts follow from what each change can reach. The first build covers Velvet Sky, Rain
    // and Loose ideas. The chosen part touches Velvet Sky alone, the moved memo touches the list
    // it leaves and the list it joins, and new scores could alter a guess in any of the three.
    const Step steps[] = {
        {"first build", [] {}, 3},
        {"a naming change that moves no part", [&] { ++f.links.naming; }, 0},
        {"a part chosen in one song", [&] { f.links.chosen.insert("sky1", "Bridge"), ++f.links.naming; }, 1},
        {"a memo moved between lists", [&] { f.songs.moveMemos({"l1"}, rain.id), moved = true; }, 2},
        {"new pair scores", [&] { f.scores.scores.insert(MemoPair::of("sky2", "sky3"), {0.9, 1, 2}), ++f.scores.changes; }, 3},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Read after the change and before the question, so the difference counts just the
        // regrouping that takeGroups does.
        const int before = f.model->songRegroups();
        const TakesModel::Groups groups = f.model->takeGroups();
        EXPECT_EQ(f.model->songRegroups() - before, step.regrouped);
        EXPECT_EQ(groups, freshGroups());
        TakesModel::Groups byOneMemoRule; // each memo's part as the one-memo guess gives it
        for (const QUuid &id : {sky.id, rain.id, SongsModel::looseIdeasID()}) {
            // The lookup creates an entry even for a list without memos. Once l1 has left, the
            // groups must therefore still hold Loose ideas, with an empty map.
            QMap<QString, QStringList> &byPart = byOneMemoRule[id];
            for (const Memo &m : f.songs.memosOfSong(id))
                byPart[f.model->guessPartFromTakes(m, id)].append(m.id);
        }
        EXPECT_EQ(groups, byOneMemoRule);
    }
    // sky2 has no part in its title. It is 0.6 like sky1 and, after the last step, 0.9 like sky3,
    // so it joins Verse.
    EXPECT_EQ(f.model->takeGroups().value(sky.id),
              (QMap<QString, QStringList>{{"Bridge", {"sky1"}}, {"Verse", {"sky2", "sky3"}}}));
}

// A pair is stored once, whichever way round it is asked for, and its two moments follow the order
// of the ids asked for.
TEST(TakesModel, PairLikenessSwapsMomentsAndClosestMemosAreCappedInIdOrder)
{
    QList<Memo> memos{memo("m", "Me")};
    QStringList ids{"m"};
    // The memos go in with their ids in reverse, so the library's own order cannot pass for the
    // expected id order.
    for (const char *id : {"g", "f", "e", "d", "c", "b", "a", "low"}) {
        memos.append(memo(id, QString("Other %1").arg(id)));
        ids.append(id);
    }
    Fixture f(memos, {song("All", ids)});
    for (const char *id : {"g", "f", "e", "d", "c", "b", "a"})
        f.scores.scores.insert(MemoPair::of("m", id), {0.6, 1, 2});
    // Replaces the 0.6 given to g just above, which puts it in front of the six equals.
    f.scores.scores.insert(MemoPair::of("m", "g"), {0.8, 1, 2});
    f.scores.scores.insert(MemoPair::of("m", "low"), {0.353, 1, 2});

    EXPECT_EQ(f.model->pairLikeness("a", "m"), (PairLikeness{0.6, 1, 2}));
    EXPECT_EQ(f.model->pairLikeness("m", "a"), (PairLikeness{0.6, 2, 1}));
    // The closest memos as the memo panel lists them.
    const QList<WhatFitsEntry> fits = whatFitsFrom("m", f.songs.allMemos(), f.scores);
    QStringList close;
    for (const WhatFitsEntry &c : fits)
        close.append(c.id);
    // g leads with 0.8, then the equals follow by id. The list stops at five, so e and f drop out.
    EXPECT_EQ(close, (QStringList{"g", "a", "b", "c", "d"}));
    EXPECT_EQ(fits.value(1).moment, 1) << "the moment in the other memo";
}

// Kept picks are stored under the song's title in lower case, a bar and the part. A kept pick that
// names a memo of the group overrides the measured one.
TEST(TakesModel, PicksPerPartKeepKeptPicksAndAreCachedUnderTheirStamp)
{
    const Song sky = song("Velvet Sky", {"c1", "c2", "c3", "v1", "v2", "b1"});
    Fixture f({memo("c1", "Sky chorus", 1), memo("c2", "Sky chorus 2", 2), memo("c3", "Sky chorus 3", 3),
               memo("v1", "Sky verse", 4), memo("v2", "Sky verse 2", 5), memo("b1", "Sky bridge", 6)},
              {sky});
    // v2 is left without a measure on purpose: Verse then has one measured take, too few to
    // compare.
    f.links.file.measures = {{"c1", measure(20)}, {"c2", measure(5)}, {"c3", measure(5)}, {"v1", measure(10)},
                       {"b1", measure(0)}};
    const TakesModel::Picks picks = f.model->bestTakeStars();
    EXPECT_EQ(picks.bySong.value(sky.id), (TakesModel::SongPicks{{"Chorus", "c2"}}))
        << "the older of two equals; a group with one measured take and a group of one have no pick";
    EXPECT_EQ(picks.picks, QSet<QString>{"c2"});

    f.model->bestTakeStars();
    EXPECT_EQ(f.model->pickBuilds(), 1) << "an unchanged stamp answers from the cache";
    // c1 becomes the pick although its 20 is worse than the 5 of c2, because it was kept. v2 at 1
    // now beats v1 at 10, as Verse has two measured takes.
    f.links.file.picks.insert("velvet sky|Chorus", "c1");
    f.links.file.measures.insert("v2", measure(1));
    // Raising the revision changes the stamp. Without it the cached picks would answer and the
    // edits above would go unseen.
    ++f.links.revision;
    EXPECT_EQ(f.model->bestTakeStars().bySong.value(sky.id),
              (TakesModel::SongPicks{{"Chorus", "c1"}, {"Verse", "v2"}}));
    EXPECT_EQ(f.model->groupBuilds(), 1) << "a new measure re-picks without guessing parts again";

    f.links.file.picks.insert("velvet sky|Chorus", "");
    f.links.file.picks.insert("velvet sky|Verse", "gone");
    ++f.links.revision;
    EXPECT_EQ(f.model->bestTakeStars().bySong.value(sky.id), (TakesModel::SongPicks{{"Verse", "v2"}}))
        << "an empty kept pick means none; one naming a memo outside the group is ignored";

    f.links.stems = false;
    EXPECT_EQ(f.model->bestTakeStars(), TakesModel::Picks());
    EXPECT_EQ(f.model->bestTakePickCount(), 0);
    f.links.stems = true;
    // The three builds are the first one and one after each raised revision. Switching the stems
    // off and on again adds none.
    EXPECT_EQ(f.model->pickBuilds(), 3) << "no stem model leaves the cache alone";
    EXPECT_EQ(f.model->bestTakePickCount(), 1);
}

// The file's starred and removed lists are optional, and an absent list is not the same as an
// empty one. Undo has to bring back that difference too.
TEST(TakesModel, StarsChangeWithOneUndoStepAndUndoRestoresAbsentLists)
{
    const Song sky = song("Velvet Sky", {"c1", "c2", "v1"});
    Fixture f({memo("c1", "Sky chorus", 1), memo("c2", "Sky chorus 2", 2), memo("v1", "Sky verse", 3)}, {sky});
    f.links.file.measures = {{"c1", measure(20)}, {"c2", measure(5)}};
    ASSERT_TRUE(f.model->hasBestTakeStar("c2"));
    const qsizetype steps = f.songs.undoStack().size();

    f.model->setStarred(true, {"c2"});
    EXPECT_EQ(f.links.writes, 0) << "starring a shown pick changes nothing";
    EXPECT_EQ(f.songs.undoStack().size(), steps);

    // v1 shows no star, so just c2 is written down as removed. The write also turns the absent
    // starred list into an empty one.
    f.model->setStarred(false, {"c2", "v1"});
    EXPECT_EQ(f.links.file.removed, QStringList{"c2"});
    EXPECT_EQ(f.links.file.starred, QStringList{});
    EXPECT_FALSE(f.model->hasBestTakeStar("c2"));
    EXPECT_EQ(f.model->bestTakePicksOfSong(sky.id), TakesModel::SongPicks());
    EXPECT_EQ(f.songs.undoStack().size(), steps + 1);

    // One call works in two ways: v1 is no pick, so it is added to the starred list, while c2 is a
    // pick whose star returns once it leaves the removed list.
    f.model->setStarred(true, {"v1", "c2"});
    EXPECT_EQ(f.links.file.starred, QStringList{"v1"});
    EXPECT_EQ(f.links.file.removed, QStringList{});
    EXPECT_EQ(f.model->starredMemoIDs(), (QSet<QString>{"c2", "v1"}));
    EXPECT_EQ(f.model->bestTakePickCount(), 1) << "stars of the user are not picks";

    f.songs.undo();
    EXPECT_EQ(f.links.file.starred, QStringList{});
    EXPECT_EQ(f.links.file.removed, QStringList{"c2"});
    f.songs.undo();
    EXPECT_FALSE(f.links.file.starred) << "an absent list comes back absent";
    EXPECT_FALSE(f.links.file.removed);
    EXPECT_TRUE(f.model->hasBestTakeStar("c2"));

    f.model->setStarred(true, {});
    // The four writes are the two changes that had an effect and their two undos. Starring a shown
    // pick and starring an empty list write nothing.
    EXPECT_EQ(f.links.writes, 4);
}

// Loose ideas gets an entry in the overall answer, and its kept pick l1 even wins over the better
// measured l2. The picks asked for by song and the pick count leave that page out.
TEST(TakesModel, FixedPagesHaveNoPicksOfTheirOwn)
{
    const QUuid loose = SongsModel::looseIdeasID();
    Fixture f({memo("l1", "Idea", 1), memo("l2", "Idea 2", 2)}, {}, {"l1", "l2"});
    f.links.file.measures = {{"l1", measure(20)}, {"l2", measure(5)}};
    f.links.file.picks.insert("loose ideas|Other takes", "l1");
    EXPECT_EQ(f.model->bestTakeStars().bySong.value(loose), (TakesModel::SongPicks{{"Other takes", "l1"}}));
    EXPECT_EQ(f.model->bestTakePicksOfSong(loose), TakesModel::SongPicks());
    EXPECT_EQ(f.model->bestTakePickCount(), 0);
}

} // namespace
} // namespace vellory
