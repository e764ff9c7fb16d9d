// The finishing area on its own: a bare songs model and links that answer from memory and
// keep what the area asked of the rest of the app.
#include "model/finish/finish_model.h"

#include "model/area_alone_fixture.h"
#include "model/home/home_texts.h"
#include "platform/desktop_settings.h"
#include "platform/logger.h"
#include "songs/sort_state.h"
#include "store/state_file.h"
#include "study/finish_calendar.h"
#include "study/pick_to_finish.h"
#include "study/progress_file.h"
#include "support/fake_finish_links.h"
#include "support/memos.h"

#include <algorithm>
#include <functional>

namespace vellory::testing {
namespace {

// What the windowed app answers for pick to finish.
struct FinishAloneWindows final : FinishWindows
{
    // Both answers start as false, so nothing holds the area back until a test sets one.
    // startOver() puts them back by assigning a fresh value to the same object, which keeps the
    // pointer given to the area valid.
    bool blocked = false;
    bool tour = false;
    bool inputBlocked() const override { return blocked; }
    bool tourRunning() const override { return tour; }
};

// A version 5 UUID is computed from a namespace and a name, so the same name gives the same id on
// every call. That lets nthSong(3) find the song that makeSongs() built as "Song 3" without
// keeping a list.
QUuid finishSongID(const QString &name)
{
    return QUuid::createUuidV5(QUuid(QStringLiteral("8d0f3c1e-6a2b-4e7d-9b15-3c4a5e6f7081")), name);
}

class FinishAlone : public AreaAloneTest
{
protected:
    // The area was built on the clock, defaults and songs of the base fixture, so it goes before
    // the base tears down.
    void TearDown() override
    {
        area.reset();
        AreaAloneTest::TearDown();
    }

    // "Ashes" (a1, a2), "Blue Sky" (b1), "Cold Feet" (c1), an empty "New song", and Loose
    // ideas "Chorus idea" (l1) and "Loose two" (l2).
    FinishModel &make()
    {
        QList<Memo> memos{test::memo("a1", "Ashes 1", 10), test::memo("a2", "Ashes 2", 20),
                          test::memo("b1", "Blue Sky", 30),  test::memo("c1", "Cold Feet", 40),
                          test::memo("l1", "Chorus idea", 50), test::memo("l2", "Loose two", 60)};
        SortState sort;
        // Ashes stands first, and the test for taking an idea reads its memos through
        // songs.first(). The empty "New song" is there for the rules that pass over songs without
        // memos.
        sort.songs = {Song{ashes, QStringLiteral("Ashes"), {}, {"a1", "a2"}, std::nullopt},
                      Song{blue, QStringLiteral("Blue Sky"), {}, {"b1"}, std::nullopt},
                      Song{cold, QStringLiteral("Cold Feet"), {}, {"c1"}, std::nullopt},
                      Song{fresh, QStringLiteral("New song"), {}, {}, std::nullopt}};
        sort.looseIDs = {QStringLiteral("l1"), QStringLiteral("l2")};
        return make(memos, sort);
    }
    // `count` songs "Song 1" … of `memosEach` memos each.
    FinishModel &makeSongs(int count, int memosEach)
    {
        // Every memo goes into a song and none is loose. makeSongs(4, 25) gives s1m0 to s4m24, 100
        // memos in songs. The number s * 100 + m stays distinct while a song has at most 100
        // memos: s2m3 gets 203.
        QList<Memo> memos;
        SortState sort;
        for (int s = 1; s <= count; ++s) {
            Song song{nthSong(s), QStringLiteral("Song %1").arg(s), {}, {}, std::nullopt};
            for (int m = 0; m < memosEach; ++m) {
                const QString id = QStringLiteral("s%1m%2").arg(s).arg(m);
                memos << test::memo(id, id, s * 100 + m);
                song.memoIDs << id;
            }
            sort.songs << song;
        }
        return make(memos, sort);
    }
    // Both builders above end here. A later call replaces the area, so a reference returned by an
    // earlier call must not be used afterwards.
    FinishModel &make(const QList<Memo> &memos, SortState sort)
    {
        sort.rulesVersion = kCurrentRulesVersion;
        songs.takeInLibrary(memos, sort);
        // A title that names a part gives the memo that part.
        if (!links.partsOf.contains(QStringLiteral("l1")))
            links.partsOf.insert(QStringLiteral("l1"), {QStringLiteral("Chorus")});
        // The songs model already holds the library at this point, so the area starts with songs
        // and memos in place. Answers that a case needs from the start must be set in links before
        // make().
        area = std::make_unique<FinishModel>(clock, defaults, songs, DesktopSettings::shared(), links);
        area->setWindows(&windows);
        return *area;
    }
    // Each case of a table starts from nothing: no area, no answers, no state files.
    void startOver()
    {
        // The area goes first because it was built on the links and windows that are reset next.
        // The data folder is removed so that a progress file saved by one case is not there for
        // the next. The defaults are left alone, so a case that depends on a key has to set it
        // itself; the songs are loaded anew by the next make().
        area.reset();
        links = {};
        windows = {};
        QDir(dataFolder()).removeRecursively();
    }
    // Must spell the name as makeSongs() does, or the ids no longer match.
    static QUuid nthSong(int n) { return finishSongID(QStringLiteral("Song %1").arg(n)); }
    // Reads the progress file from disk rather than from the area, so it proves that a change was
    // written. A missing file and one that cannot be decoded both give nullopt.
    static std::optional<ProgressFile> saved()
    {
        QFile file(stateFileLocation(QString::fromLatin1(ProgressFile::kFileName)));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const Result<ProgressFile> read = decodeStateJson<ProgressFile>(file.readAll());
        return read ? std::optional<ProgressFile>(*read) : std::nullopt;
    }
    // Drops the seconds, for tests where just the texts and their order matter.
    QStringList toastTexts() const
    {
        QStringList texts;
        for (const auto &[text, seconds] : links.toasts)
            texts << text;
        return texts;
    }
    // The pick card is steered by two defaults. This one is raised by the first full listen; the
    // one below is raised once the card has been shown or given up, and then stops it from being
    // owed again.
    bool owed() const { return defaults.boolValue(QString::fromLatin1(kPickToFinishDueKey)); }
    bool settled() const { return defaults.boolValue(QString::fromLatin1(kPickToFinishDoneKey)); }

public:
    using AreaAloneTest::songs;
    // These members are public because the case tables change the fixture through a FinishAlone
    // reference. Each test is a class derived from the fixture, and C++ does not let a derived
    // class reach protected members through a reference to its base.
    const QUuid ashes = finishSongID(QStringLiteral("Ashes"));
    const QUuid blue = finishSongID(QStringLiteral("Blue Sky"));
    const QUuid cold = finishSongID(QStringLiteral("Cold Feet"));
    const QUuid fresh = finishSongID(QStringLiteral("New song"));
    test::FakeFinishLinks links;
    FinishAloneWindows windows;
    // Declared after links and windows, so it is destroyed before them.
    std::unique_ptr<FinishModel> area;
};

// ---- finished marks and milestones -----------------------------------------------------------

TEST_F(FinishAlone, MarkingFinishedKeepsTheRecordAndUndoTakesItBack)
{
    // A fixed time, set before anything is marked, lets the stored record be compared as a whole,
    // its time included.
    const QDateTime when(QDate(2026, 3, 4), QTime(9, 30), Qt::UTC);
    clock.setNow(when);
    FinishModel &f = make();
    f.markFinished(ashes);
    EXPECT_TRUE(f.isFinished(ashes));
    // The record keeps the title beside the id. The same list is expected in the links and in the
    // saved file.
    const QList<FinishedSong> record{{songIDText(ashes), QStringLiteral("Ashes"), when}};
    EXPECT_EQ(links.kept.finished, record);
    ASSERT_TRUE(saved());
    EXPECT_EQ(saved()->finished, record);
    EXPECT_TRUE(f.goldToShine().contains(ashes));
    ASSERT_EQ(links.toasts.size(), 1);
    EXPECT_EQ(links.toasts.first(), std::pair(QString::fromUtf8(kMilestoneFirst), 3.0));

    // Marking again: no record, no undo step.
    const qsizetype steps = songs.undoStack().size();
    // Ashes is already finished, so this call must add neither a second record nor a second undo
    // step.
    f.markFinished(ashes);
    EXPECT_EQ(links.kept.finished.size(), 1);
    EXPECT_EQ(songs.undoStack().size(), steps);

    // Undo removes the record but leaves the earned milestone in the file. That is why marking the
    // song again below adds no second toast.
    songs.undo();
    EXPECT_FALSE(f.isFinished(ashes));
    EXPECT_TRUE(saved()->finished.isEmpty());
    EXPECT_EQ(saved()->milestones, QStringList{QString::fromUtf8(kMilestoneFirst)}) << "a milestone stays earned";
    f.markFinished(ashes);
    EXPECT_EQ(links.toasts.size(), 1) << "the milestone shows once";

    // Unmarking: the glow goes, and undo puts the mark back.
    f.markNotFinished(ashes);
    EXPECT_FALSE(f.isFinished(ashes));
    EXPECT_FALSE(f.goldToShine().contains(ashes));
    // The latest step is now the unmarking, so this undo brings the mark and its saved record
    // back.
    songs.undo();
    EXPECT_TRUE(f.isFinished(ashes));
    EXPECT_EQ(saved()->finished.size(), 1);
}

TEST_F(FinishAlone, UnmarkingASongNotFinishedOrFinishedWithoutARecordChangesNothing)
{
    FinishModel &f = make();
    // This makes Blue Sky count as finished without a record of it. Unmarking then has nothing to
    // take away, and marking finds the song finished already.
    f.previewFinished.insert(blue);
    EXPECT_TRUE(f.isFinished(blue));
    const qsizetype steps = songs.undoStack().size();
    f.markNotFinished(ashes);
    f.markNotFinished(blue);
    f.markFinished(blue);
    EXPECT_EQ(songs.undoStack().size(), steps);
    // No undo step, no progress handed to the links and no readable file on disk: all three calls
    // ended without a change.
    EXPECT_EQ(links.progressSets, 0);
    EXPECT_FALSE(saved());
}

TEST_F(FinishAlone, EachMilestoneShowsOnceWhenItsCountIsReached)
{
    const QString first = QString::fromUtf8(kMilestoneFirst);
    const QString five = QString::fromUtf8(kMilestoneFive);
    const QString ten = QString::fromUtf8(kMilestoneTen);
    const QString hundred = QString::fromUtf8(kMilestoneHundredSorted);
    // Both ends are included, so finishSongs(f, 1, 5) marks five songs.
    const auto finishSongs = [](FinishModel &f, int from, int to) {
        for (int n = from; n <= to; ++n)
            f.markFinished(nthSong(n));
    };
    struct Case
    {
        const char *name;
        int songCount;
        int memosEach;
        std::function<void(FinishModel &)> act;
        // Serves two checks, the toasts shown and the milestones kept, since both are expected in
        // the order they were earned.
        QStringList toasts;
    };
    // The counts sit on the thresholds. Four songs give just the first milestone, the fifth adds
    // the next, and twelve pass ten as well. 4 songs of 25 memos make exactly 100 sorted memos,
    // while 3 of 33 make 99 and earn nothing. The tables with twelve songs hold 12 memos, too few
    // for the hundred to mix in.
    const Case cases[] = {
        {"one song", 12, 1, [&](FinishModel &f) { finishSongs(f, 1, 1); }, {first}},
        {"four songs", 12, 1, [&](FinishModel &f) { finishSongs(f, 1, 4); }, {first}},
        {"five songs", 12, 1, [&](FinishModel &f) { finishSongs(f, 1, 5); }, {first, five}},
        {"twelve songs", 12, 1, [&](FinishModel &f) { finishSongs(f, 1, 12); }, {first, five, ten}},
        {"twelve unmarked and marked again", 12, 1,
         [&](FinishModel &f) {
             // The count climbs past one, five and ten twice, with a fall to zero between, and
             // each toast is still expected once.
             finishSongs(f, 1, 12);
             for (int n = 1; n <= 12; ++n)
                 f.markNotFinished(nthSong(n));
             finishSongs(f, 1, 12);
         },
         {first, five, ten}},
        {"a hundred memos in songs", 4, 25, [](FinishModel &f) { f.checkMilestones(); }, {hundred}},
        {"a hundred memos, then a song finished", 4, 25,
         [&](FinishModel &f) {
             // The hundred is earned by the check itself, before any song is finished. Finishing
             // one afterwards adds the first-song milestone behind it.
             f.checkMilestones();
             finishSongs(f, 1, 1);
         },
         {hundred, first}},
        {"ninety-nine memos in songs", 3, 33, [](FinishModel &f) { f.checkMilestones(); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        c.act(makeSongs(c.songCount, c.memosEach));
        EXPECT_EQ(toastTexts(), c.toasts);
        EXPECT_EQ(links.kept.milestones, c.toasts);
    }
}

// ---- finish progress -------------------------------------------------------------------------

TEST_F(FinishAlone, ProgressIsMadeOfTheSongsOwnMemosSnippetsAndNotes)
{
    // One heard word is enough to count as lyrics, provided stems are on and the memo belongs to
    // the song.
    HeardLine line;
    line.words = {HeardWord{QStringLiteral("hold"), 1.0, 1.5, 0.9}};
    // This snippet names no memo. It belongs to the song through the list it is put in.
    Snippet bridge;
    bridge.part = QStringLiteral("Bridge");
    struct Case
    {
        const char *name;
        std::function<void(test::FakeFinishLinks &)> set;
        QSet<QString> parts;
        bool lyrics;
        // Without stems this is expected to be true even though no take was picked, so the song is
        // not held back by a best take. With stems it takes a real pick.
        bool bestTake;
    };
    const Case cases[] = {
        {"nothing yet, without stems", [](auto &) {}, {}, false, true},
        {"nothing yet, with stems", [](auto &l) { l.stems = true; }, {}, false, false},
        {"the memos' parts and a snippet's",
         [&](auto &l) {
             // a1 and a2 belong to Ashes and b1 to Blue Sky, so Outro must not appear. Riff is not
             // expected either, although a1 has it. Bridge comes from the snippet alone.
             l.partsOf = {{"a1", {"Verse", "Riff"}}, {"a2", {"Chorus"}}, {"b1", {"Outro"}}};
             l.snippets[ashes] = {bridge};
         },
         {"Verse", "Chorus", "Bridge"}, false, true},
        {"lyrics in the song's notes", [&](auto &l) { l.writtenOf[ashes] = QStringLiteral("Holding on"); }, {}, true,
         true},
        {"blank notes", [&](auto &l) { l.writtenOf[ashes] = QStringLiteral("  \n"); }, {}, false, true},
        {"words heard in its memo, with stems",
         [&](auto &l) {
             // The same heard line is tried again below with stems off, where it must not count as
             // lyrics.
             l.stems = true;
             l.heard[QStringLiteral("a2")] = {line};
         },
         {}, true, false},
        {"words heard in its memo, without stems", [&](auto &l) { l.heard[QStringLiteral("a2")] = {line}; }, {}, false,
         true},
        {"words heard in another song's memo",
         [&](auto &l) {
             // b1 is in Blue Sky, so its words say nothing about Ashes.
             l.stems = true;
             l.heard[QStringLiteral("b1")] = {line};
         },
         {}, false, false},
        {"an empty heard list",
         [&](auto &l) {
             // An entry that exists but holds no lines must read the same as no entry.
             l.stems = true;
             l.heard[QStringLiteral("a1")] = {};
         },
         {}, false, false},
        {"a best-take pick, with stems",
         [&](auto &l) {
             l.stems = true;
             l.picks[ashes] = {QStringLiteral("a1")};
         },
         {}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        // The answers go in after startOver(), which would wipe them, and before make().
        c.set(links);
        const FinishLine::Progress progress = make().finishProgress(ashes);
        EXPECT_EQ(progress.partsFound, c.parts);
        EXPECT_EQ(progress.hasLyrics, c.lyrics);
        EXPECT_EQ(progress.hasBestTake, c.bestTake);
        EXPECT_EQ(links.pickAsks, links.stems ? 1 : 0) << "the best-take pick is asked for only with stems";
    }
}

// A damaged take is left out of what its song's progress says, as if it were not there:
// its parts, its snippets' parts, its heard words and its pick. Ashes holds a1 and a2.
TEST_F(FinishAlone, ProgressLeavesOutWhatADamagedTakeHolds)
{
    HeardLine line;
    line.words = {HeardWord{QStringLiteral("hold"), 1.0, 1.5, 0.9}};
    // Unlike a snippet without a memo, this one is tied to a2, so it must drop out together with
    // that take.
    Snippet onA2;
    onA2.memoID = QStringLiteral("a2");
    onA2.part = QStringLiteral("Outro");
    // What the text says when nothing at all counts for the song. A damaged source has to lead to
    // exactly this sentence, not to a shorter one.
    const QString needsAll = QStringLiteral("Needs a verse, a chorus, a bridge, an outro, lyrics and a best take.");
    struct Case
    {
        const char *name;
        std::function<void(test::FakeFinishLinks &)> set;
        QSet<QString> damaged;
        QString here;  // the parts sentence, empty when none
        QString needs;
    };
    // Chorus sits on a1 and bridge on a2, one take each. Damaging a2 therefore moves the bridge
    // from the parts that are here to the parts still needed, while damage to b1 or c1 changes
    // nothing for Ashes.
    const auto chorusAndBridge = [](test::FakeFinishLinks &l) {
        l.partsOf = {{"a1", {"Chorus"}}, {"a2", {"Bridge"}}};
    };
    // With two picks, a2 damaged and a1 playing, the song still has its best take, so the text
    // ends with "an outro and lyrics". When the damaged a2 is the sole pick, the best take is
    // needed again.
    const Case cases[] = {
        {"every take plays", chorusAndBridge, {}, QStringLiteral("Chorus and bridge are here."),
         QStringLiteral("Needs a verse, an outro, lyrics and a best take.")},
        {"the bridge's one take damaged", chorusAndBridge, {"a2"}, QStringLiteral("Chorus is here."),
         QStringLiteral("Needs a verse, a bridge, an outro, lyrics and a best take.")},
        {"no take plays",
         [](test::FakeFinishLinks &l) { l.partsOf = {{"a1", {"Verse"}}, {"a2", {"Chorus"}}}; },
         {"a1", "a2"}, {}, needsAll},
        {"a snippet's part on a damaged take", [&](test::FakeFinishLinks &l) { l.snippets[ashes] = {onA2}; },
         {"a2"}, {}, needsAll},
        {"words heard only in a damaged take", [&](test::FakeFinishLinks &l) { l.heard[QStringLiteral("a2")] = {line}; },
         {"a2"}, {}, needsAll},
        {"the song's one pick damaged", [&](test::FakeFinishLinks &l) { l.picks[ashes] = {QStringLiteral("a2")}; },
         {"a2"}, {}, needsAll},
        {"one pick damaged, another plays",
         [&](test::FakeFinishLinks &l) { l.picks[ashes] = {QStringLiteral("a2"), QStringLiteral("a1")}; }, {"a2"}, {},
         QStringLiteral("Needs a verse, a chorus, a bridge, an outro and lyrics.")},
        {"another song's take damaged", chorusAndBridge, {"b1", "c1"}, QStringLiteral("Chorus and bridge are here."),
         QStringLiteral("Needs a verse, an outro, lyrics and a best take.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        // Stems must be on here. Without them heard words do not count and the best take is taken
        // as had, so the cases about words and picks would prove nothing.
        links.stems = true;
        c.set(links);
        links.damaged = c.damaged;
        const FinishLine::Progress progress = make().finishProgress(ashes);
        // No parts sentence at all is compared as an empty string.
        EXPECT_EQ(partsHereSentence(progress.partsFound).value_or(QString()), c.here);
        EXPECT_EQ(progress.needsText(), c.needs);
    }
}

// Each input of the progress and of the help-finish search drops what was kept, and nothing
// else does.
TEST_F(FinishAlone, KeptProgressAndHelpFinishCountGoWhenAnInputChanges)
{
    struct Case
    {
        const char *name;
        std::function<void(FinishAlone &)> change;
        // Says whether the song's own progress must be worked out again after the change; the next
        // field says the same for the search. The two are kept apart, so one can go while the
        // other stays.
        bool progressAgain;
        bool searchAgain;
    };
    // Most rows raise a single counter in the links or change the songs model, so each input is
    // tried alone. The toast row is the opposite check: a change that neither result reads must
    // leave both in place.
    const Case cases[] = {
        {"nothing it reads (a toast shown)", [](FinishAlone &t) { t.links.showToast(QStringLiteral("Hi"), 2); }, false,
         false},
        {"a song renamed", [](FinishAlone &t) { t.songs.renameSong(t.blue, QStringLiteral("Grey Sky")); }, true, true},
        {"heard lyrics kept", [](FinishAlone &t) { ++t.links.lyricsCounter; }, true, true},
        {"takes results kept", [](FinishAlone &t) { ++t.links.takesCounter; }, true, true},
        {"the best-take file changed", [](FinishAlone &t) { ++t.links.bestTakesCounter; }, true, true},
        {"the naming revision raised", [](FinishAlone &t) { ++t.links.naming; }, true, true},
        {"new pair scores", [](FinishAlone &t) { ++t.links.scoresCounter; }, true, true},
        {"a memo removed from the app", [](FinishAlone &t) { t.songs.setRemovedIDs({QStringLiteral("c1")}); }, true,
         true},
        {"the memo marks saved", [](FinishAlone &t) { ++t.links.marksCounter; }, true, true},
        // Finished songs give no ideas: the search runs again, the song's own progress stays.
        {"another song finished", [](FinishAlone &t) { t.area->markFinished(t.cold); }, false, true},
        {"the cache dropped", [](FinishAlone &t) { t.area->dropHelpFinishCache(); }, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        FinishModel &f = make();
        const int count = f.helpFinishCount(ashes);
        EXPECT_EQ(count, 1) << "the loose memo named for the chorus";
        // Progress and count are both asked for before the counters are read. One search after two
        // asks for the count shows that the second answer came from what was kept.
        f.finishProgress(ashes);
        f.helpFinishCount(ashes);
        ASSERT_EQ(f.progressComputes(), 1);
        ASSERT_EQ(f.searches(), 1);
        c.change(*this);
        // No change in the table alters the answer, which stays 1. The counters below tell whether
        // it was worked out again or kept: 2 means again, 1 means kept.
        EXPECT_EQ(f.helpFinishCount(ashes), count);
        f.finishProgress(ashes);
        EXPECT_EQ(f.progressComputes(), c.progressAgain ? 2 : 1);
        EXPECT_EQ(f.searches(), c.searchAgain ? 2 : 1);
    }
}

// ---- help to finish --------------------------------------------------------------------------

TEST_F(FinishAlone, NotThisOneTakesTheIdeaAwayUntilUndone)
{
    FinishModel &f = make();
    // Asks the area anew on each call, so the same helper shows the list before the refusal, after
    // it and after the undo. Ideas for other parts are passed over.
    const auto chorusIdeas = [&] {
        QStringList ids;
        for (const auto &section : f.helpFinishIdeas(ashes).parts)
            if (section.part == QLatin1String("Chorus"))
                for (const auto &idea : section.ideas)
                    ids << idea.memoID;
        return ids;
    };
    EXPECT_EQ(chorusIdeas(), QStringList{"l1"});
    // l1 is a loose memo, so the idea names no song that it comes from.
    f.refuseIdea({"l1", QStringLiteral("Chorus"), std::nullopt, {}}, ashes);
    EXPECT_TRUE(chorusIdeas().isEmpty());
    // l1 was the one idea for this song, so the count falls from 1 to 0.
    EXPECT_EQ(f.helpFinishCount(ashes), 0);
    songs.undo();
    EXPECT_EQ(chorusIdeas(), QStringList{"l1"});
    // The idea is back at this point, so the empty result comes from the finished mark and not
    // from the refusal.
    f.markFinished(ashes);
    EXPECT_TRUE(f.helpFinishIdeas(ashes).isEmpty()) << "a finished song needs no help";
    EXPECT_TRUE(f.helpFinishIdeas(QUuid::createUuid()).isEmpty());
}

TEST_F(FinishAlone, TakingAnIdeaSetsItsPartAndMovesTheMemoInOneUndo)
{
    FinishModel &f = make();
    // Loose ideas, then each song's memos (the songs model lets an empty song go on any step).
    const auto placements = [&] {
        // Taken before and after each idea, to show that a single undo puts every memo back in its
        // place and order.
        QList<QStringList> lists{songs.state().looseIDs};
        for (const Song &song : songs.state().songs)
            if (!song.memoIDs.isEmpty())
                lists << song.memoIDs;
        return lists;
    };
    struct Case
    {
        const char *name;
        // Holds the memo, the part it is wanted for, the song it sits in now, and the reason in
        // words. Part and song may each be missing.
        HelpFinish::Idea idea;
        QString toast;
        QStringList songAfter;
        std::optional<QString> part;
    };
    // The first idea asks for "bridge" in lower case and the part is stored as "Bridge". A memo
    // that comes from another song gets a toast naming that song instead of the one it joins. In
    // both cases the memo lands at the end of Ashes.
    const Case cases[] = {
        {"a loose memo for the bridge", {"l2", QStringLiteral("bridge"), std::nullopt, "Same key"},
         QStringLiteral("Added to Ashes."), {"a1", "a2", "l2"}, QStringLiteral("Bridge")},
        {"a memo of another song, no part", {"b1", std::nullopt, blue, "Sounds like this song"},
         QStringLiteral("Moved from Blue Sky."), {"a1", "a2", "b1"}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one area and the same links, so old toasts are cleared here. The undo at
        // the end of each round returns the library to its start for the next.
        links.actionToasts.clear();
        const QList<QStringList> before = placements();
        const int naming = links.naming;
        f.applyHelpFinishIdea(c.idea, ashes);
        ASSERT_EQ(links.actionToasts.size(), 1);
        EXPECT_EQ(links.actionToasts.first().first, c.toast);
        EXPECT_EQ(songs.state().songs.first().memoIDs, c.songAfter);
        // A memo without a chosen part has no entry at all, which is compared as nullopt.
        const auto chosen = links.overrides.constFind(c.idea.memoID);
        EXPECT_EQ(chosen == links.overrides.constEnd() ? std::nullopt : std::optional<QString>(*chosen), c.part);
        // Setting a part raises the naming revision by one. An idea without a part leaves it as it
        // was.
        EXPECT_EQ(links.naming, naming + (c.part ? 1 : 0));
        // The toast carries the undo step it belongs to. Nothing has been done since, so that step
        // is still the latest, and undoing it takes back the move and the part together.
        EXPECT_TRUE(songs.undoIfLatest(links.actionToasts.first().second));
        EXPECT_EQ(placements(), before);
        EXPECT_FALSE(links.overrides.contains(c.idea.memoID));
        EXPECT_EQ(links.naming, naming + (c.part ? 2 : 0)) << "undoing a part names memos again";
    }
    // A memo or song that is not there: nothing at all.
    const qsizetype steps = songs.undoStack().size();
    // First an unknown memo with a real song, then a real memo with an unknown song. The one toast
    // counted below is left from the last case.
    f.applyHelpFinishIdea({"gone", QStringLiteral("Verse"), std::nullopt, "x"}, ashes);
    f.applyHelpFinishIdea({"l1", QStringLiteral("Verse"), std::nullopt, "x"}, QUuid::createUuid());
    EXPECT_EQ(songs.undoStack().size(), steps);
    EXPECT_EQ(links.actionToasts.size(), 1);
}

TEST_F(FinishAlone, HelpFinishOpensOnTheSongsPageAndGoesStaleWithItsSong)
{
    struct Case
    {
        const char *name;
        std::function<void(FinishAlone &)> set;
        // Tells whether the song's page has to be opened first; the next field whether the help
        // panel comes up. Both are false when the request is turned away.
        bool opensSong;
        bool panel;
    };
    const Case cases[] = {
        {"from another tab", [](FinishAlone &) {}, true, true},
        {"its page showing",
         [](FinishAlone &t) {
             // Tab, song page and selected song must all match for the page to count as showing.
             // The next case differs just in the selected song, and there Ashes is opened.
             t.links.shownTab = AppTab::songs;
             t.links.songPage = true;
             t.songs.setSelectedSongID(t.ashes);
         },
         false, true},
        {"another song's page showing",
         [](FinishAlone &t) {
             t.links.shownTab = AppTab::songs;
             t.links.songPage = true;
             t.songs.setSelectedSongID(t.blue);
         },
         true, true},
        {"off the songs screen", [](FinishAlone &t) { t.links.shownScreen = Screen::sorting; }, false, false},
        {"input blocked", [](FinishAlone &t) { t.windows.blocked = true; }, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        FinishModel &f = make();
        // Runs after make(), because some cases select a song and the library has to be loaded for
        // that.
        c.set(*this);
        f.openHelpFinish(ashes);
        const QList<std::pair<QUuid, bool>> opened = c.opensSong ? QList<std::pair<QUuid, bool>>{{ashes, true}}
                                                                 : QList<std::pair<QUuid, bool>>{};
        EXPECT_EQ(links.songsOpened, opened);
        EXPECT_EQ(links.panel, c.panel ? std::optional(Detail::helpFinish(ashes)) : std::nullopt);
    }

    // A new area on the links left by the last case. The panel is set by hand from here on, so
    // staleness is judged without opening anything.
    FinishModel &f = make();
    links.panel = Detail::song(ashes);
    EXPECT_FALSE(f.helpFinishPanelStale()) << "not the help-finish panel";
    // Same song as before but the help-finish panel. It is current until the song is finished or
    // cannot be found.
    links.panel = Detail::helpFinish(ashes);
    EXPECT_FALSE(f.helpFinishPanelStale());
    f.markFinished(ashes);
    EXPECT_TRUE(f.helpFinishPanelStale()) << "its song finished";
    links.panel = Detail::helpFinish(QUuid::createUuid());
    EXPECT_TRUE(f.helpFinishPanelStale()) << "its song gone";
}

// ---- This week and On this day ---------------------------------------------------------------

TEST_F(FinishAlone, WeekCardCountsNewIdeasOnceAWeekAndOnThisDayClosesForTheDay)
{
    // 8 June 2026 is a Monday, the first day of its ISO week.
    const QDateTime monday(QDate(2026, 6, 8), QTime(10, 0));
    clock.setNow(monday);
    QList<Memo> memos{test::memo("new1", "Chorus idea"), test::memo("new2", "Riff"), test::memo("broken", "Hum"),
                      test::memo("old", "Late night riff")};
    // Sunday the 7th and Saturday the 6th both fall in the ISO week before, yet both count as new.
    // The line therefore looks back over recent days and does not start at Monday.
    memos[0].date = monday.addDays(-1);
    memos[1].date = monday.addDays(-2);
    memos[2].date = monday.addDays(-1);
    // The same day one year earlier: too old for the week's count and right for On this day.
    memos[3].date = monday.addYears(-1);
    SortState sort;
    sort.songs = {Song{blue, QStringLiteral("Blue Sky"), {}, {"new1"}, std::nullopt}};
    sort.looseIDs = {QStringLiteral("new2"), QStringLiteral("broken"), QStringLiteral("old")};
    links.damaged = {QStringLiteral("broken")};
    FinishModel &f = make(memos, sort);

    // new1 and new2 make the 2, and broken is left out. new1 is the one that sits in Blue Sky,
    // which gives the second sentence.
    EXPECT_EQ(f.thisWeekLine(), QStringLiteral("2 new ideas this week. 1 went straight into Blue Sky."))
        << "a recording that cannot be decoded is no new idea";
    links.weekDue = false;
    EXPECT_FALSE(f.thisWeekLine());
    links.weekDue = true;
    // Stores the key of the current ISO week. The second call finds the same key and saves
    // nothing, so one write is counted.
    f.markWeekShown();
    EXPECT_EQ(links.kept.weekShown, isoWeekKey(monday));
    EXPECT_EQ(saved()->weekShown, isoWeekKey(monday));
    f.markWeekShown();
    EXPECT_EQ(links.progressSets, 1) << "shown this week already";
    EXPECT_TRUE(f.thisWeekLine()) << "the card stays up in this run until closed";
    // Being shown and being closed are separate: the stored week leaves the card up, and this call
    // is what takes it down.
    f.closeWeekCard();
    EXPECT_TRUE(f.weekCardClosed());
    EXPECT_FALSE(f.thisWeekLine());

    ASSERT_TRUE(f.onThisDay());
    EXPECT_EQ(f.onThisDay()->line, QStringLiteral("A year ago today: Late night riff."));
    // The day's key is saved with the progress, so the closing is tied to this date.
    f.closeOnThisDay();
    EXPECT_FALSE(f.onThisDay());
    EXPECT_EQ(saved()->onThisDayClosed, dayKey(monday));
}

// ---- pick to finish --------------------------------------------------------------------------

TEST_F(FinishAlone, PickToFinishIsOwedAfterTheFirstListenAndShownOnce)
{
    FinishModel &f = make();
    EXPECT_FALSE(f.pickToFinishDue()) << "before the first full listen";
    // Raises the due key in the defaults, which is what makes the card owed.
    f.firstListenFinished();
    EXPECT_TRUE(owed());
    EXPECT_TRUE(f.pickToFinishDue());
    // The done key is set by showing the card, before any song is picked. The card is thus used up
    // even if nobody picks.
    f.showPickToFinishIfDue();
    EXPECT_TRUE(f.pickToFinish().showing());
    EXPECT_TRUE(settled());
    EXPECT_FALSE(f.pickToFinishDue());
    // One pick closes the card, puts the song on the strip, keeps it in the pick-up store and
    // opens its page.
    f.pickSongToFinish(blue);
    EXPECT_FALSE(f.pickToFinish().showing());
    EXPECT_EQ(f.pickToFinish().stripSong(), blue);
    EXPECT_EQ(f.pickUpStore().picked(), blue);
    EXPECT_EQ(links.songsOpened, (QList<std::pair<QUuid, bool>>{{blue, true}}));

    // A later first listen owes nothing again.
    defaults.setValue(QString::fromLatin1(kPickToFinishDueKey), false);
    f.firstListenFinished();
    EXPECT_FALSE(owed());
}

TEST_F(FinishAlone, WhatCoversTheWindowHoldsThePickCardBack)
{
    struct Case
    {
        const char *name;
        std::function<void(FinishAlone &)> cover;
    };
    // Each row sets a single cover, so every one of them must be enough to hold the card back.
    const Case cases[] = {
        {"off the songs screen", [](FinishAlone &t) { t.links.shownScreen = Screen::sorting; }},
        {"the tour running", [](FinishAlone &t) { t.windows.tour = true; }},
        {"the year in review up", [](FinishAlone &t) { t.links.wrappedUp = true; }},
        {"what happened up", [](FinishAlone &t) { t.links.whatHappenedUp = true; }},
        {"tidy up", [](FinishAlone &t) { t.links.tidyUp = true; }},
        {"the import sheet up", [](FinishAlone &t) { t.links.importUp = true; }},
        {"the memo screen up", [](FinishAlone &t) { t.links.memoScreenUp = true; }},
        {"the first listen of a first build", [](FinishAlone &t) { t.links.firstListening = true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        FinishModel &f = make();
        // Both keys are written in each round because the defaults outlive startOver(). The card
        // is owed and not yet shown, so only the cover can stop it.
        defaults.setValue(QString::fromLatin1(kPickToFinishDueKey), true);
        defaults.setValue(QString::fromLatin1(kPickToFinishDoneKey), false);
        EXPECT_FALSE(f.pickToFinishBlocked());
        c.cover(*this);
        EXPECT_TRUE(f.pickToFinishBlocked());
        EXPECT_FALSE(f.pickToFinishDue());
        // Asking to show the card under a cover must neither show it nor use it up. It stays owed
        // for when the cover is gone.
        f.showPickToFinishIfDue();
        EXPECT_FALSE(f.pickToFinish().showing());
        EXPECT_FALSE(settled()) << "a cover only holds it back";
    }
}

TEST_F(FinishAlone, PickToFinishIsGivenUpWithFewerThanTwoUnfinishedSongs)
{
    struct Case
    {
        const char *name;
        // Songs counted as finished before the question is asked. With Ashes and Blue Sky in it,
        // Cold Feet is the one song left, and one is too few to choose from.
        QList<QUuid> finished;
        bool covered;
        bool due;
        bool givenUp;
    };
    // Ashes, Blue Sky and Cold Feet hold memos; the empty song never counts.
    const Case cases[] = {
        {"three unfinished", {}, false, true, false},
        {"two unfinished", {ashes}, false, true, false},
        {"two unfinished under a cover", {ashes}, true, false, false},
        {"one unfinished", {ashes, blue}, false, false, true},
        {"one unfinished under a cover", {ashes, blue}, true, false, false},
        {"none unfinished", {ashes, blue, cold}, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        FinishModel &f = make();
        defaults.setValue(QString::fromLatin1(kPickToFinishDueKey), true);
        defaults.setValue(QString::fromLatin1(kPickToFinishDoneKey), false);
        // Marks the songs as finished without records, undo steps or milestone toasts.
        for (const QUuid &id : c.finished)
            f.previewFinished.insert(id);
        links.wrappedUp = c.covered;
        // The question itself has an effect: with fewer than two unfinished songs it sets the done
        // key, so the check of settled() has to come after it. A cover is weighed first, which is
        // why one unfinished song under a cover gives neither a card nor a giving up.
        EXPECT_EQ(f.pickToFinishDue(), c.due);
        EXPECT_EQ(settled(), c.givenUp);
    }
}

TEST_F(FinishAlone, UnfinishedSongsByClosenessLeaveOutEmptyAndFinishedSongs)
{
    // Blue Sky has two of the needed parts, Cold Feet one and Ashes none, which gives the order
    // below. The chorus on l1 does not help any song, since that memo is loose.
    links.partsOf = {{"b1", {"Verse", "Chorus"}}, {"c1", {"Verse"}}};
    FinishModel &f = make();
    EXPECT_EQ(f.unfinishedSongsByCloseness(), (QList<QUuid>{blue, cold, ashes}));
    f.markFinished(blue);
    EXPECT_EQ(f.unfinishedSongsByCloseness(), (QList<QUuid>{cold, ashes}));
    // The area passes the search for takes on to the links, which note the song asked for.
    f.findDemoTakes(ashes);
    EXPECT_EQ(links.demoFinds, QList<QUuid>{ashes});
    // A song of damaged recordings alone is no song to finish; one damaged take of two is.
    links.damaged = {QStringLiteral("c1"), QStringLiteral("a1")};
    // Cold Feet has just c1 and drops out. Ashes loses a1 but still has a2, so it stays; Blue Sky
    // was finished above.
    EXPECT_EQ(f.unfinishedSongsByCloseness(), (QList<QUuid>{ashes}));
}

// ---- the library summary ---------------------------------------------------------------------

TEST_F(FinishAlone, LibrarySummaryCountsFromTheAppAndKeepsNamesOut)
{
    // Each figure comes from a different answer in the links, so the summary line shows whether
    // they were all asked.
    links.split = {QStringLiteral("a1")};
    links.pickCount = 2;
    links.deleted = 3;
    links.hooks[ashes] = QStringLiteral("hold on");
    make();
    // Capturing starts after make(), so the lines come from the summary call and not from building
    // the area.
    LogCapture log;
    area->logLibrarySummary();
    const QStringList lines = log.lines();
    // The line is found by how it begins, because the call logs more than one; the "Wrapped: "
    // line is looked for at the end.
    const auto summary = std::find_if(lines.begin(), lines.end(),
                                      [](const QString &l) { return l.startsWith(QLatin1String("Library summary.")); });
    ASSERT_NE(summary, lines.end());
    // The comma is part of the text looked for, so "split: 1," does not match a count such as 10.
    for (const char *part : {"split: 1,", "best takes: 2,", "recently deleted: 3,", "hooks: 1,"})
        EXPECT_TRUE(summary->contains(QLatin1String(part))) << part << " in " << summary->toStdString();
    // Song titles and hook words belong to the user's own material. The log may carry how many
    // there are, not what they say.
    EXPECT_FALSE(summary->contains(QLatin1String("Ashes")));
    EXPECT_FALSE(summary->contains(QLatin1String("hold on")));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const QString &l) { return l.startsWith(QLatin1String("Wrapped: ")); }));
}

} // namespace
} // namespace vellory::testing
