// Help to finish a song: picking, reasons, texts and the search over a small library.
#include "study/help_finish.h"
#include "study/pick_to_finish.h"

#include "platform/defaults.h"
#include "support/memos.h"
#include "support/printers.h"

#include <QHash>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using HelpFinish::Idea;

TEST(HelpFinish, BuiltInExamplesHold)
{
    EXPECT_TRUE(helpFinishExamplesHold());
    EXPECT_TRUE(finishStripLineExamplesHold());
    EXPECT_EQ(HelpFinish::waitingText(0), QStringLiteral("Help me finish"));
    EXPECT_EQ(finishStripLine(QStringLiteral("Blue Tape"), QString()), QStringLiteral("Blue Tape"));
    // The first letter of the second sentence is lowered when it is joined to the title, so
    // "Everything's here." follows "Ok" as "everything's here." with its full stop kept.
    EXPECT_EQ(finishStripLine(QStringLiteral("Ok"), QStringLiteral("Everything's here.")),
              QStringLiteral("Ok everything's here."));
}

// A reason is picked by rank, and the rows walk down that rank: key and tempo together beat a part
// name or likeness, those beat key alone, then tempo alone, and "Might fit" is what remains when
// nothing can be compared.
TEST(HelpFinish, ReasonsInTheirOrder)
{
    using HelpFinish::ReasonFacts;
    const std::optional<QString> chorus = QStringLiteral("Chorus");
    struct Case
    {
        // The values run: the memo's key and tempo, the song's key and tempo, then two flags. The
        // rows set both flags alike, so the part decides between the second and third rows: with a
        // chorus the reason is "Named chorus", with no part it is "Sounds like this song".
        ReasonFacts facts;
        std::optional<QString> part;
        const char *reason;
    };
    // A value missing on either side is no match: the last two rows leave out first the memo's key
    // and tempo, then the song's, and both fall to "Might fit". The "Same tempo" row pairs 240
    // with 120, so double speed counts as the same tempo.
    const Case cases[] = {
        {{"C major", 120.0, "C major", 120, true, true}, chorus, "Same key and tempo"},
        {{"C major", 90.0, "C major", 120, true, true}, chorus, "Named chorus"},
        {{"C major", 90.0, "C major", 120, true, true}, std::nullopt, "Sounds like this song"},
        {{"C major", 90.0, "C major", 120, false, false}, chorus, "Same key"},
        {{"A minor", 240.0, "C major", 120, false, false}, chorus, "Same tempo"},
        {{std::nullopt, std::nullopt, "C major", 120, false, false}, chorus, "Might fit"},
        {{"C major", 120.0, std::nullopt, std::nullopt, false, false}, chorus, "Might fit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(HelpFinish::reason(c.facts, c.part), QString::fromUtf8(c.reason));
    }
    // Against 120, half (60) and double (240) speed match, and so does a difference of 4 either
    // way, both ends included.
    for (double same : {60.0, 116.0, 124.0, 240.0, 120.0})
        EXPECT_TRUE(HelpFinish::sameTempo(same, 120)) << same;
    // One step further out, 115 and 125 fail. Zero and negative tempos are refused instead of
    // being halved or doubled into a match.
    for (double other : {115.0, 125.0, 0.0, -120.0})
        EXPECT_FALSE(HelpFinish::sameTempo(other, 120)) << other;
}

// A small library: the song has a verse; memos of other songs and loose memos around it.
struct HelpFinishLibrary
{
    QList<Memo> song{test::memo("s1", "Verse idea", 0), test::memo("s2", "Hum", 1)};
    QList<std::pair<Memo, QUuid>> others;
    QList<Memo> loose;
    QHash<QString, QStringList> parts{{"s1", {"Verse"}}};
    // A memo with no entry here has no likeness at all, which is not the same as a likeness of 0.
    QHash<QString, double> scores; // other memo -> likeness with s1
    QHash<QString, QStringList> guesses; // part -> loose memo ids, best first
    QSet<QString> refused;
    QStringList missing{"Chorus", "Bridge", "Outro"};
    QUuid otherSong = QUuid::createUuid();

    // Puts one memo in the library. It goes either to the loose memos or to the one other song; a
    // score of none leaves it without a likeness, and an empty list of names leaves it without a
    // part.
    Memo add(const QString &id, const QString &title, std::optional<double> score, const QStringList &named = {},
             bool isLoose = false)
    {
        const Memo m = test::memo(id, title, 5);
        if (isLoose)
            loose.append(m);
        else
            others.append({m, otherSong});
        if (score)
            scores.insert(id, *score);
        if (!named.isEmpty())
            parts.insert(id, named);
        return m;
    }

    // Runs the real search over this library. The lists are copied when the call is made, while
    // the lookups read the members through this, so a test must finish changing the library before
    // it calls search().
    HelpFinishIdeas search() const
    {
        HelpFinishSources src;
        src.songMemos = song;
        src.otherSongMemos = others;
        src.looseMemos = loose;
        src.refused = refused;
        src.missingParts = missing;
        // A memo that names no part gives an empty list.
        src.parts = [this](const Memo &m) { return parts.value(m.id); };
        // Key and tempo are unknown for every memo here, so the reasons seen in the search tests
        // can come only from part names, likeness or the "Might fit" fallback.
        src.key = [](const Memo &) -> std::optional<QString> { return std::nullopt; };
        src.tempo = [](const Memo &) -> std::optional<double> { return std::nullopt; };
        // The outer loop runs over the guesses, not the memos, so the result keeps the best-first
        // order of the guesses. An id that is not among the loose memos is passed over.
        src.couldBe = [this](const QString &part) {
            QList<Memo> out;
            for (const QString &id : guesses.value(part))
                for (const Memo &m : loose)
                    if (m.id == id)
                        out.append(m);
            return out;
        };
        // Likeness is answered in one direction only: the candidate first and s1 second. A pair
        // with s2, or the same pair turned round, has no score.
        src.pairScore = [this](const QString &a, const QString &b) -> std::optional<double> {
            if (b == QLatin1String("s1") && scores.contains(a))
                return scores.value(a);
            return std::nullopt;
        };
        // Loose memos are looked through before those of the other song, and an unknown id gives
        // none.
        src.memo = [this](const QString &id) -> std::optional<Memo> {
            for (const Memo &m : loose)
                if (m.id == id)
                    return m;
            for (const auto &p : others)
                if (p.first.id == id)
                    return p.first;
            return std::nullopt;
        };
        return searchHelpFinish(src);
    }
};

QStringList ideaMemoIDs(const QList<Idea> &ideas)
{
    QStringList ids;
    for (const Idea &i : ideas)
        ids.append(i.memoID);
    return ids;
}

TEST(HelpFinish, CandidatesPerMissingPart)
{
    HelpFinishLibrary lib;
    lib.add("loose1", "riff", 0.9, {}, true);
    lib.add("bridgeNamed", "Bridge take", 0.8, {"Bridge"});
    lib.add("unnamed", "idea", 0.5);
    lib.add("faint", "idea", 0.35);
    // The two low scores sit on either side of the cut for sounding alike: 0.35 is left out of
    // every list and 0.354 is still offered.
    lib.add("edge", "idea", 0.354);
    // Both parts guess the same loose memo, to show that a memo offered for the chorus is not
    // offered again for the bridge.
    lib.guesses = {{"Chorus", {"loose1"}}, {"Bridge", {"loose1"}}};
    const HelpFinishIdeas ideas = lib.search();
    ASSERT_EQ(ideas.parts.size(), 3);
    // The loose guess comes first and is offered only under the earliest part that picks it;
    // the bridge-named memo is never offered for the chorus.
    EXPECT_EQ(ideas.parts[0].part, QStringLiteral("Chorus"));
    // The guess leads, then the others by falling likeness: 0.5 before 0.354. The memo named for
    // the bridge is missing although its 0.8 is higher than both.
    EXPECT_EQ(ideaMemoIDs(ideas.parts[0].ideas), (QStringList{"loose1", "unnamed", "edge"}));
    EXPECT_EQ(ideaMemoIDs(ideas.parts[1].ideas), (QStringList{"bridgeNamed"}));
    EXPECT_TRUE(ideas.parts[2].ideas.isEmpty()); // a missing part with nothing keeps its section
    // A loose memo belongs to no song, so it has no source; an idea from another song carries that
    // song's id.
    EXPECT_EQ(ideas.parts[0].ideas[0].from, std::nullopt);
    EXPECT_EQ(ideas.parts[0].ideas[1].from, lib.otherSong);
    EXPECT_EQ(ideas.parts[1].ideas[0].reason, QStringLiteral("Named bridge"));
    EXPECT_EQ(ideas.parts[0].ideas[1].reason, QStringLiteral("Sounds like this song"));
    // Three for the chorus, one for the bridge and none for the outro.
    EXPECT_EQ(partIdeaCount(ideas.parts), 4);
    EXPECT_TRUE(ideas.more.isEmpty()); // everything that sounds alike was offered for a part
}

TEST(HelpFinish, MoreListAndRefusals)
{
    HelpFinishLibrary lib;
    lib.missing.clear(); // every part found: no sections, more can still hold memos
    // The scores are 0.6 for m0 and m1, then 0.52, 0.53, 0.54, 0.55 and 0.56 for m2 to m6. The tie
    // shows how equal scores are ordered, and the rising tail shows that the list is sorted and
    // not taken as added.
    for (int i = 0; i < 7; ++i)
        lib.add(QStringLiteral("m%1").arg(i), "idea", i < 2 ? 0.6 : 0.5 + i / 100.0);
    // This has the highest score of all, so it would lead the list if refusals were not honoured.
    lib.add("refused", "idea", 0.99);
    lib.add("looseLike", "riff", 0.7, {}, true);
    lib.refused = {"refused"};
    const HelpFinishIdeas ideas = lib.search();
    EXPECT_TRUE(ideas.parts.isEmpty());
    // Five are kept: 0.7, the two at 0.6, then 0.56 and 0.55. The memo m4 at 0.54 is the first one
    // cut off.
    EXPECT_EQ(ideaMemoIDs(ideas.more), (QStringList{"looseLike", "m0", "m1", "m6", "m5"}));
    for (const Idea &idea : ideas.more)
        EXPECT_EQ(idea.part, std::nullopt);
    // An idea outside any part has "more" where its part would stand, followed by the memo's id.
    EXPECT_EQ(ideas.more[1].identity(), QStringLiteral("more:m0"));
}

TEST(HelpFinish, RefusedAndSongMemosNeverOffered)
{
    HelpFinishLibrary lib;
    lib.add("loose1", "riff", std::nullopt, {}, true);
    lib.add("loose2", "riff", std::nullopt, {}, true);
    lib.loose.append(lib.song[1]); // listed loose by mistake: still a song memo
    // No memo has a likeness here, so the guesses are the only source. The song's own memo and the
    // refused one come first and must both be skipped before loose2 is reached.
    lib.guesses = {{"Chorus", {"s2", "loose1", "loose2"}}};
    lib.refused = {"loose1"};
    const HelpFinishIdeas ideas = lib.search();
    EXPECT_EQ(ideaMemoIDs(ideas.parts[0].ideas), (QStringList{"loose2"}));
    EXPECT_EQ(ideas.parts[0].ideas[0].reason, QStringLiteral("Might fit"));
}

TEST(PickToFinish, DueBlockedAndGivenUp)
{
    struct Case
    {
        const char *name;
        // In order: a self-check build, its switch, whether the question is owed, whether it is
        // settled, the number of songs, and whether something is in the way. The answer holds due
        // first and given up second.
        PickToFinishInputs in;
        PickToFinishAnswer answer;
    };
    // Two songs are enough to ask about, while one makes the question lapse. Being blocked holds
    // back both outcomes, so the state stays open for a later try. A self-check build without its
    // switch does neither.
    const Case cases[] = {
        {"not owed", {false, false, false, false, 3, false}, {false, false}},
        {"owed with songs", {false, false, true, false, 2, false}, {true, false}},
        {"owed but blocked", {false, false, true, false, 5, true}, {false, false}},
        {"settled", {false, false, true, true, 5, false}, {false, false}},
        {"one song, nothing in the way: given up", {false, false, true, false, 1, false}, {false, true}},
        {"one song while blocked: asked again later", {false, false, true, false, 1, true}, {false, false}},
        {"self-check build", {true, false, true, false, 5, false}, {false, false}},
        {"self-check build with the switch", {true, true, true, false, 5, false}, {true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pickToFinishAnswer(c.in), c.answer);
    }
}

TEST(PickUpStoreTest, TouchesAreKeptFourteenDaysRepeatsWithinAMinuteIgnoredAndSaved)
{
    // The shared defaults outlive a single test, so the touches are cleared before the store reads
    // them and again at the end.
    Defaults::shared().setValue(QStringLiteral("songsTouched"), QVariant());
    PickUpStore store(Defaults::shared());
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const struct
    {
        const char *name;
        QUuid song;
        qint64 at; // seconds after t0
        // The expected time is not always the touch's own: the repeat at 59 leaves a at 0.
        qint64 aIs; // a's recorded time after the touch, seconds after t0 (-1: gone)
    } steps[] = {
        {"first touch", a, 0, 0},
        {"a repeat within a minute changes nothing", a, 59, 0},
        {"a minute later counts", a, 60, 60},
        {"an earlier time replaces the later one", a, 30, 30},
        {"another song two weeks on keeps a", b, 30 + PickUpStore::kKeepSeconds, 30},
        {"a minute on, a is past two weeks and dropped", b, 90 + PickUpStore::kKeepSeconds, -1},
    };
    // The steps share one store, so their order matters. At 30 plus the keep time, a is exactly
    // two weeks old and stays; 60 seconds later it is over the limit and goes. Touching b is what
    // drops a, since nothing else runs in between.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        store.touch(step.song, t0.addSecs(step.at));
        if (step.aIs < 0)
            EXPECT_FALSE(store.touched().contains(a));
        else
            EXPECT_EQ(store.touched().value(a), t0.addSecs(step.aIs));
    }

    // Saved as upper-case id text to seconds since 1970, and read back by a new store; bad
    // entries are passed over.
    QVariantMap saved = Defaults::shared().value(QStringLiteral("songsTouched")).toMap();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.firstKey(), b.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_DOUBLE_EQ(saved.first().toDouble(), 1'800'000'000.0 + 90 + PickUpStore::kKeepSeconds);
    // Two kinds of bad entry are added: a key that is no id, and a valid id whose value is text
    // and not a number. Only b may survive the reading.
    saved.insert(QStringLiteral("not an id"), 5.0);
    saved.insert(a.toString(QUuid::WithoutBraces), QStringLiteral("soon"));
    Defaults::shared().setValue(QStringLiteral("songsTouched"), saved);
    PickUpStore reread(Defaults::shared());
    EXPECT_EQ(reread.touched().size(), 1);
    EXPECT_EQ(reread.touched().value(b), t0.addSecs(90 + PickUpStore::kKeepSeconds));

    // A pick is saved at once, which is why a second store made on the same defaults sees it.
    // Picking none takes the saved value away.
    reread.pick(a);
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("pickUpSong")).toString(), a.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(PickUpStore(Defaults::shared()).picked(), a);
    reread.pick(std::nullopt);
    EXPECT_FALSE(Defaults::shared().value(QStringLiteral("pickUpSong")).isValid());
    Defaults::shared().setValue(QStringLiteral("songsTouched"), QVariant());
}

} // namespace
} // namespace vellory
