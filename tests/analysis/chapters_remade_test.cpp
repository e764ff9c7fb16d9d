/*
 * Exercises two ways of renewing chapters already kept: refreshLongMemos rebuilds them from stored
 * scores, and remakeQuiet replaces hard quiet chapters, from scores where the store has them and
 * by hearing the memo again where it does not. Kept chapters live in an in-memory FakeListener,
 * scores in a real store, and hearing is a lambda that counts its calls. The remake moves on
 * through the event loop and the ManualClock, so a test may have to advance the clock and also
 * process events. Its state outlives a single test, which is why TearDown ends it before the
 * fixture goes.
 */
#include "analysis/listening/chapters_remade.h"
#include "platform/logger.h"
#include "store/state_file.h"
#include "support/memos.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// An unknown memo gives nullopt, which is a different answer from an empty list. changedIDs gets
// an entry for every keepChapters call, even one with equal chapters, so it shows needless writes.
class FakeListener : public ChapterKeeper
{
public:
    std::optional<QList<Chapter>> keptChapters(const QString &memoID) const override
    {
        const auto it = kept.constFind(memoID);
        return it == kept.cend() ? std::nullopt : std::optional<QList<Chapter>>(*it);
    }
    void keepChapters(const QString &memoID, const QList<Chapter> &chapters) override
    {
        kept.insert(memoID, chapters);
        changedIDs.append(memoID);
    }

    QMap<QString, QList<Chapter>> kept;
    QStringList changedIDs;
};

Memo memo(const QString &id, std::optional<double> duration) { return test::memo(id, id, 0, duration); }

// Windows every 5 s: talking for the first 100 s, then guitar.
ChapterScores::Memo talkThenGuitar(double seconds)
{
    QList<SoundLabeler::Window> windows;
    // For 300 s this makes 60 windows, the first 20 of talking. Vocals at 0.3 are too weak to get
    // into the chapter labels.
    for (double t = 0; t < seconds; t += 5)
        windows.append({t, {{t < 100 ? "Talking" : "Guitar", 0.8}, {"Vocals", 0.3}}, 5});
    return ChapterScores::Memo::fromWindows(windows);
}

// Its boundary at 40 differs from the 100 that the scores give, so a remade list cannot be
// mistaken for this one.
const QList<Chapter> hardQuiet = {{0, "Quiet", std::nullopt}, {40, "Guitar", std::nullopt}};
const QList<Chapter> talkThenGuitarChapters = {{0, "Talking", std::nullopt}, {100, "Guitar", std::nullopt}};

class ChaptersRemadeTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The hearer captures this fixture, so the remake must have ended before its members are
        // destroyed.
        Chapters::cancelRemake();
        EXPECT_TRUE(QTest::qWaitFor([] { return !Chapters::remaking(); }, 5000));
        store.forgetAll();
    }

    // What the classifier hears when a memo is heard again; counts its calls.
    Chapters::Hear hearer(std::optional<SoundLabeler::Outcome> outcome)
    {
        return [this, outcome](const QString &, double) {
            ++heardCalls;
            return outcome;
        };
    }

    static SoundLabeler::Outcome heardOutcome()
    {
        SoundLabeler::Outcome outcome;
        outcome.labels = {"Guitar"};
        outcome.chapters = QList<Chapter>{{0, "Guitar", std::nullopt}};
        // These four windows are all talking while the chapters say guitar, so a Guitar chapter
        // found later came from outcome.chapters and not from the windows.
        outcome.windows = talkThenGuitar(20);
        return outcome;
    }

    ManualClock clock;
    ChapterScoresStore store{clock};
    FakeListener listener;
    std::atomic<int> heardCalls = 0;
};

TEST_F(ChaptersRemadeTest, HardQuietChapters)
{
    struct Case
    {
        QList<Chapter> chapters;
        bool hard;
    };
    // Quiet is hard unless soft is true: absent and false both count. One such chapter is enough,
    // and the label must be exactly Quiet.
    const Case cases[] = {
        {{{0, "Quiet", true}}, false},
        {{{0, "Quiet", std::nullopt}}, true},
        {{{0, "Quiet", false}}, true},
        {{{0, "Music", std::nullopt}, {30, "Quiet", false}}, true},
        {{{0, "Quiet and vocals", std::nullopt}}, false},
        {{}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Chapters::hasHardQuiet(c.chapters), c.hard);
}

TEST_F(ChaptersRemadeTest, LongMemosAreMadeAgainFromTheirScores)
{
    for (const char *id : {"short", "long", "filtered", "quiet", "same"})
        store.set(talkThenGuitar(300), id);
    listener.kept.insert("quiet", hardQuiet);
    listener.kept.insert("same", talkThenGuitarChapters);
    // The limit is 300 seconds inclusive, taken from the memo's duration and not from its scores,
    // which span 300 s even for "short": at 299 it is passed over.
    const QList<Memo> memos = {memo("short", 299), memo("long", 300), memo("filtered", 400), memo("quiet", 400),
                               memo("same", 300), memo("no scores", 600), memo("no length", std::nullopt)};
    Chapters::refreshLongMemos(memos, listener, [](const QString &id) -> Chapters::LabelFilter {
        if (id == "filtered")
            return QSet<QString>{"Guitar", "Talking", "Bass"};
        return std::nullopt;
    }, store);
    EXPECT_EQ(listener.changedIDs, (QStringList{"long", "filtered"})) << "unchanged chapters are not noted";
    EXPECT_EQ(listener.kept["long"], talkThenGuitarChapters);
    EXPECT_EQ(listener.kept["quiet"], hardQuiet) << "left to the remake";
}

TEST_F(ChaptersRemadeTest, NoHardQuietNoRemake)
{
    listener.kept.insert("a", {{0, "Quiet", true}});
    LogCapture capture;
    Chapters::remakeQuiet({memo("a", 400), memo("b", 400)}, listener, {}, [] { return false; }, clock, store,
                          hearer(heardOutcome()));
    EXPECT_FALSE(Chapters::remaking());
    QCoreApplication::processEvents();
    EXPECT_TRUE(capture.lines().filter("Chapters remade").isEmpty());
}

TEST_F(ChaptersRemadeTest, MemosWithScoresAreRemadeAtOnceTheOthersHeardWhenListeningRests)
{
    store.set(talkThenGuitar(300), "scored");
    store.set(talkThenGuitar(300), "scored too");
    for (const char *id : {"scored", "scored too", "unheard", "gone quiet", "heard"})
        listener.kept.insert(id, hardQuiet);
    bool busy = true;
    // The counters run for the whole process, so only the differences from here belong to this
    // test.
    const long fromScores = Chapters::remadeFromScores();
    const long heardBefore = Chapters::heardAgain();
    LogCapture capture;

    Chapters::remakeQuiet({memo("scored", 300), memo("scored too", 300), memo("gone quiet", 400), memo("heard", 400)},
                          listener, {}, [&] { return busy; }, clock, store, hearer(heardOutcome()));
    // Called while the first remake is under way, this one is dropped, although its own busy
    // function would let it start. Both hearers share heardCalls, so the count of 1 below covers
    // it as well.
    Chapters::remakeQuiet({memo("unheard", 400)}, listener, {}, [] { return false; }, clock, store,
                          hearer(std::nullopt));
    EXPECT_TRUE(Chapters::remaking());
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.kept["scored"], talkThenGuitarChapters) << "no wait for the Listener";
    EXPECT_EQ(Chapters::remadeFromScores(), fromScores + 2);

    // The Listener heard one memo again while the remake waited: new chapters and scores.
    listener.kept.insert("gone quiet", {{0, "Guitar", std::nullopt}});
    store.set(talkThenGuitar(300), "gone quiet");
    clock.advance(4000);
    QCoreApplication::processEvents();
    EXPECT_EQ(heardCalls.load(), 0) << "never while listening is busy";
    busy = false;
    clock.advance(2000);
    // This wait runs in real time; the ManualClock stays at 4000 + 2000 ms, hence the 6.0 s in the
    // log line.
    ASSERT_TRUE(QTest::qWaitFor([] { return !Chapters::remaking(); }, 5000));

    EXPECT_EQ(heardCalls.load(), 1) << "only the memo that still has a hard quiet chapter";
    EXPECT_EQ(listener.kept["heard"], (QList<Chapter>{{0, "Guitar", std::nullopt}}));
    EXPECT_TRUE(store.memos().contains("heard")) << "the windows heard are kept";
    EXPECT_EQ(listener.kept["unheard"], hardQuiet) << "the second remake never started";
    EXPECT_EQ(Chapters::heardAgain(), heardBefore + 1);
    const QString line = QStringLiteral("Chapters remade: %1 from kept scores, %2 heard again by the sound classifier, in 6.0 s")
                             .arg(fromScores + 2)
                             .arg(heardBefore + 1);
    EXPECT_TRUE(capture.contains(line)) << capture.lines().join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(stateFileLocation("chapterscores.json"))) << "the kept scores are written at the end";
}

TEST_F(ChaptersRemadeTest, AMemoThatCannotBeHeardKeepsItsChapters)
{
    listener.kept.insert("a", hardQuiet);
    const long heardBefore = Chapters::heardAgain();
    // An empty busy function does not hold the remake back, so it runs without the clock moving.
    Chapters::remakeQuiet({memo("a", 400)}, listener, {}, {}, clock, store, hearer(std::nullopt));
    ASSERT_TRUE(QTest::qWaitFor([] { return !Chapters::remaking(); }, 5000));
    EXPECT_EQ(heardCalls.load(), 1);
    EXPECT_EQ(listener.kept["a"], hardQuiet);
    EXPECT_EQ(Chapters::heardAgain(), heardBefore);
}

TEST_F(ChaptersRemadeTest, CancellingEndsTheRemakeWithItsLogLine)
{
    listener.kept.insert("a", hardQuiet);
    Chapters::remakeQuiet({memo("a", 400)}, listener, {}, [] { return true; }, clock, store, hearer(heardOutcome()));
    // With busy always true the remake gets no further than waiting, so the cancel below meets it
    // unfinished.
    QCoreApplication::processEvents();
    LogCapture capture;
    Chapters::cancelRemake();
    EXPECT_FALSE(Chapters::remaking());
    EXPECT_EQ(capture.lines().filter("Chapters remade: ").size(), 1);
    clock.advance(10000);
    QCoreApplication::processEvents();
    EXPECT_EQ(heardCalls.load(), 0);
}

} // namespace
} // namespace vellory
