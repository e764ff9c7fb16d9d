/*
 * Tests the search for loose memos that seem to belong to a song, from feature vector to saved
 * file. strayFeatureVector turns a memo's results into numbers, featureDistance and rankMemosNear
 * order memos by them, and findStrays lets a candidate's three nearest memos vote for a song and
 * applies a distance cut-off. A plain reimplementation, referenceStrays, checks findStrays on
 * random data, and NaN vectors are fed in at several points. The last tests cover the dismissals
 * file: saving, loading, setting aside unreadable files and refusing to write over one that could
 * not be read.
 */
#include "analysis/connections/strays.h"
#include "platform/logger.h"
#include "songs/text_order.h"
#include "support/pipe_in_place.h"
#include "support/printers.h"
#include "support/reads_as_owner.h"
#include "support/refused_rename_flag.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace vellory {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The caller must keep from + count within the vector, as nothing is checked here.
std::vector<double> slice(const StrayVector &v, int from, int count)
{
    return std::vector<double>(v.begin() + from, v.begin() + from + count);
}

// The size assertion leaves only this helper when it fails, not the calling test, and it keeps the
// loop from reading past the shorter vector.
void expectNear(const std::vector<double> &got, const std::vector<double> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 0.001) << "at " << i;
}

// The tests below fix the layout of the 30 numbers: 0 to 2 key, 3 to 14 pitch classes, 15 tempo,
// 16 to 24 labels and 25 to 29 melody steps. Moving a block breaks their slices.
TEST(StrayVector, NoResultsGiveThirtyZeros)
{
    EXPECT_EQ(strayFeatureVector(std::nullopt, std::nullopt, {}, {}), StrayVector(30, 0.0));
}

TEST(StrayVector, KeyBlock)
{
    const struct
    {
        const char *key;
        // The first two numbers are a place on the circle of fifths, 30 degrees a step: C is (1,
        // 0), G is (0.866, 0.5), D is (0.5, 0.866). A minor key shares the place of its relative
        // major and differs by the sign of the third number. "H major" names no key here and
        // leaves zeros.
        std::vector<double> block;
    } cases[] = {
        {"C major", {1, 0, -0.5}},     {"A minor", {1, 0, 0.5}},      {"G major", {0.866, 0.5, -0.5}},
        {"E minor", {0.866, 0.5, 0.5}}, {"D major", {0.5, 0.866, -0.5}}, {"H major", {0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        expectNear(slice(strayFeatureVector(MusicalKey::fromName(c.key), std::nullopt, {}, {}), 0, 3), c.block);
    }
}

TEST(StrayVector, Tempo)
{
    const struct
    {
        std::optional<int> bpm;
        // The value follows log2(bpm / 100), held between -1 and 1: 120 gives 0.263, 200 gives 1,
        // and 400 would be 2 but stays at 1. A missing tempo is neutral at 0, while zero and
        // negative ones land on -1.
        double value;
    } cases[] = {{100, 0}, {120, 0.263}, {200, 1}, {400, 1}, {50, -1}, {25, -1}, {std::nullopt, 0}, {0, -1}, {-20, -1}};
    for (const auto &c : cases)
        EXPECT_NEAR(strayFeatureVector(std::nullopt, c.bpm, {}, {})[15], c.value, 0.001) << c.bpm.value_or(-999);
}

TEST(StrayVector, LabelsAreReadExactly)
{
    const StrayVector v = strayFeatureVector(std::nullopt, std::nullopt, {"Vocals", "Guitar", "vocals", "Piano"}, {});
    // Four labels fill just two of the nine slots, with 0.6 each; the other seven must be exactly
    // zero.
    StrayVector want(9, 0.0);
    want[0] = want[4] = 0.6;
    EXPECT_EQ(slice(v, 16, 9), want);
}

TEST(StrayVector, MelodyPitchClassesAndSteps)
{
    // Notes differ only in pitch and length; the other two fields are the same constants, so the
    // step results come from the order of the list.
    auto note = [](double pitch, double length) { return PitchNote{0, length, pitch, 1}; };
    const struct
    {
        const char *name;
        std::vector<PitchNote> notes;
        // Lengths are summed per pitch class, then scaled so that the block has length 0.8.
        // Lengths 3 and 4 have norm 5, giving 3 / 5 * 0.8 = 0.48 and 4 / 5 * 0.8 = 0.64; the note
        // of length 0 adds nothing. A single note therefore gives 0.8 however long it is.
        std::vector<double> classes;
        // Each move between neighbouring notes falls into one of five classes, from large falls to
        // large rises, and the shares add up to 0.6. The moves -10, -3, +0.5, +2.5 and +10 fill
        // one class each, 0.6 / 5 = 0.12. A move from a NaN pitch is counted in the last class, as
        // the final row shows.
        std::vector<double> steps;
    } cases[] = {
        // Halves round away from zero: 60.5 is 61 (C sharp), -60.5 is -61 (B).
        {"one note at 60.5", {note(60.5, 0.3)}, {0, 0.8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"one note at -60.5", {note(-60.5, 2)}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.8}, {0, 0, 0, 0, 0}},
        {"lengths weigh the classes",
         {note(60, 3), note(64, 4), note(64.2, 0)},
         {0.48, 0, 0, 0, 0.64, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0.3, 0.3, 0}},
        {"every step class",
         {note(60, 1), note(50, 1), note(47, 1), note(47.5, 1), note(50, 1), note(60, 1)},
         {0.641, 0, 0.428, 0, 0, 0, 0, 0, 0, 0, 0, 0.214}, // 47.5 rounds up to C
         {0.12, 0.12, 0.12, 0.12, 0.12}},
        {"a pitch that is no number", {note(kNaN, 1), note(62, 1)}, {0, 0, 0.8, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0.6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StrayVector v = strayFeatureVector(std::nullopt, std::nullopt, {}, c.notes);
        expectNear(slice(v, 3, 12), c.classes);
        expectNear(slice(v, 25, 5), c.steps);
    }
}

TEST(StrayRanking, DistancesAndOrder)
{
    // Only the components that both vectors have are compared, so the 100 is ignored and the
    // distance is that of (3, 4) from the origin.
    EXPECT_DOUBLE_EQ(featureDistance({3, 4}, {0, 0, 100}), 5);
    EXPECT_DOUBLE_EQ(featureDistance({}, {}), 0);
    EXPECT_TRUE(whatFitsExamplesHold());

    // A NaN vector ranks last and never passes the distance bar.
    const StrayFeatures features = {{"m", {0}}, {"nan", {kNaN}}, {"b", {2}}, {"a", {2}}, {"c", {1}}};
    const auto ranking = rankMemosNear("m", features);
    QStringList order;
    for (const auto &entry : ranking)
        order << entry.first;
    // c is at distance 1, and a and b are both at 2, so their ids decide.
    EXPECT_EQ(order, (QStringList{"c", "a", "b", "nan"}));
    // Even an infinite bar keeps the NaN memo out, because no ordered comparison with NaN holds.
    EXPECT_EQ(nearestMemos("m", features, 10, std::numeric_limits<double>::infinity()), (QStringList{"c", "a", "b"}));
    // The bar of 1.5 applies before the count is reached, so one memo comes back though two were
    // allowed.
    EXPECT_EQ(nearestMemos("m", features, 2, 1.5), QStringList{"c"});
    EXPECT_TRUE(rankMemosNear("nobody", features).isEmpty());
}

// Song A near the origin, song B near (10, 10), song C one memo near (20, 0).
struct RuleExample
{
    QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    // "near" has the three memos of A as its nearest. "far" gets three votes for B but is about
    // 6.7 away. "x1" and "x2" lie by c1, whose song has one memo and so can give only one vote.
    // "zero" is all zeros and takes no part.
    StrayFeatures features = {{"a1", {0.01, 0.01}}, {"a2", {0.2, 0}},   {"a3", {0, 0.2}},  {"b1", {10, 10}},
                              {"b2", {10.2, 10}},   {"b3", {10, 10.2}}, {"c1", {20, 0.1}}, {"near", {0.05, 0.05}},
                              {"far", {5, 5.5}},    {"x1", {20, 0}},    {"x2", {20.1, 0}}, {"zero", {0, 0}}};
    QHash<QString, QUuid> songOf = {{"a1", a}, {"a2", a}, {"a3", a}, {"b1", b}, {"b2", b}, {"b3", b}, {"c1", c}};
    QSet<QString> candidates = {"near", "far", "x1", "x2", "zero"};

    QList<Stray> find(const QHash<QString, QSet<QUuid>> &dismissed = {}) const
    {
        // With 11 usable memos there are 33 neighbour distances, and the fraction 0.25 puts the
        // cut-off at the ninth smallest, about 0.158. "near" at 0.0566 passes and "far" does not.
        return findStrays(features, songOf, candidates, dismissed, 0.25, false);
    }
};

TEST(Strays, RuleExamples)
{
    const RuleExample e;
    const QList<Stray> found = e.find();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].memoID, "near");
    EXPECT_EQ(found[0].songID, e.a);
    // From (0.05, 0.05) to a1 at (0.01, 0.01) is the root of 0.04² + 0.04², about 0.0566.
    EXPECT_NEAR(found[0].distance, 0.0566, 0.0001);

    EXPECT_TRUE(findStrays(e.features, e.songOf, {}, {}, 0.25, false).isEmpty());
    // With the last argument true nothing is returned, though the same input gives a stray when it
    // is false.
    EXPECT_TRUE(findStrays(e.features, e.songOf, e.candidates, {}, 0.25, true).isEmpty());
    // A dismissal holds for one memo and one song: refusing A silences "near", while refusing B
    // changes nothing.
    EXPECT_TRUE(e.find({{"near", {e.a}}}).isEmpty());
    EXPECT_EQ(e.find({{"near", {e.b}}}), found);
    // Two memos are too few, as the search needs at least four usable ones to give each three
    // neighbours.
    EXPECT_TRUE(findStrays({{"s", {1, 0}}, {"l", {1, 0.1}}}, {{"s", e.a}}, {"l"}, {}, 0.25, false).isEmpty());
    EXPECT_TRUE(strayRuleExamplesHold());
}

TEST(Strays, CutOffSitsAtTheFractionOfAllNeighbourDistances)
{
    // The index is count * fraction rounded down and held to the last entry. Four memos give 12
    // distances: 12 * 0.08 = 0.96 becomes 0, and 12 * 1.0 = 12 becomes 11. Eleven memos give 33 *
    // 0.25 = 8.25, so 8.
    const struct
    {
        qsizetype usable;
        double fraction;
        qsizetype index;
    } cases[] = {{4, 0.08, 0}, {10, 0.08, 2}, {50, 0.08, 12}, {100, 0.08, 24}, {11, 0.25, 8}, {4, 1.0, 11}};
    for (const auto &c : cases)
        EXPECT_EQ(strayCutOffIndex(3 * c.usable, c.fraction), c.index) << c.usable << " memos, " << c.fraction;

    // With four memos the cut-off is the smallest distance of all: the candidate must be it.
    const QUuid song = QUuid::createUuid();
    const QHash<QString, QUuid> songOf = {{"s1", song}, {"s2", song}};
    const StrayFeatures closest = {{"s1", {1}}, {"s2", {10}}, {"c", {1.5}}, {"x", {20}}};
    // c is 0.5 from s1, and no two memos are closer, so its distance equals the cut-off and
    // passes; the limit is inclusive.
    EXPECT_EQ(findStrays(closest, songOf, {"c"}, {}, 0.08, false), (QList<Stray>{{"c", song, 0.5}}));
    const StrayFeatures songCloser = {{"s1", {1}}, {"s2", {1.2}}, {"c", {1.5}}, {"x", {20}}};
    // Now s1 and s2 are 0.2 apart, which becomes the cut-off, and c at 0.3 from s2 misses it.
    EXPECT_TRUE(findStrays(songCloser, songOf, {"c"}, {}, 0.08, false).isEmpty());
}

// The rule as written: each memo's whole neighbour list sorted, the first three taken.
QList<Stray> referenceStrays(const StrayFeatures &features, const QHash<QString, QUuid> &songOf,
                             const QSet<QString> &candidates, double fraction)
{
    QStringList ids;
    // A vector of zeros means nothing is known about the memo, so it is neither a candidate nor a
    // neighbour. A NaN component differs from 0 and keeps its memo in.
    for (auto it = features.cbegin(); it != features.cend(); ++it)
        if (std::any_of(it->cbegin(), it->cend(), [](double x) { return x != 0; }))
            ids << it.key();
    std::sort(ids.begin(), ids.end(), textLess);
    // With four or more memos each has three neighbours, so the list of distances below is not
    // empty and holds three per memo.
    if (ids.size() < 4)
        return {};
    QHash<QString, QList<std::pair<QString, double>>> nearest;
    std::vector<std::pair<QString, double>> all;
    for (const QString &id : ids) {
        QList<std::pair<QString, double>> list;
        for (const QString &other : ids)
            if (other != id)
                list.append({other, featureDistance(features[id], features[other])});
        std::sort(list.begin(), list.end(), nearerFirst);
        nearest[id] = list.mid(0, 3);
        for (const auto &n : nearest[id])
            all.push_back({QString(), n.second});
    }
    // Only the distances matter for the cut-off, so the entries carry no memo id.
    std::sort(all.begin(), all.end(), nearerFirst);
    const double cutOff = all[size_t(strayCutOffIndex(qsizetype(all.size()), fraction))].second;
    QList<Stray> out;
    for (const QString &id : ids) {
        if (!candidates.contains(id))
            continue;
        QHash<QUuid, int> votes;
        for (const auto &n : nearest[id])
            if (songOf.contains(n.first))
                ++votes[songOf[n.first]];
        std::optional<QUuid> home;
        // Of three votes at most one song can have two, so the hash's arbitrary order cannot
        // change the outcome.
        for (auto it = votes.cbegin(); it != votes.cend(); ++it)
            if (*it > 1)
                home = it.key();
        if (!home)
            continue;
        // The distance is to the closest memo of the winning song among all usable ones, not just
        // among the three that voted.
        double d = std::numeric_limits<double>::infinity();
        for (const QString &other : ids)
            if (songOf.value(other) == *home)
                d = std::min(d, featureDistance(features[id], features[other]));
        if (d <= cutOff)
            out.append({id, *home, d});
    }
    // Nearest first and then by id, the order in which findStrays must return its result.
    std::sort(out.begin(), out.end(), [](const Stray &a, const Stray &b) {
        return nearerFirst({a.memoID, a.distance}, {b.memoID, b.distance});
    });
    return out;
}

TEST(Strays, NearestThreeByPartialSelectionMatchTheFullSort)
{
    // Coarse values make many equal distances, so the tie order is tested too.
    QRandomGenerator random(20251217);
    for (int round = 0; round < 20; ++round) {
        StrayFeatures features;
        QHash<QString, QUuid> songOf;
        QSet<QString> candidates;
        const QList<QUuid> songs = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
        const int count = 5 + random.bounded(60);
        for (int i = 0; i < count; ++i) {
            // Ids come from a range of 1000 and may repeat. A later draw then replaces the vector,
            // and one id can end up both a candidate and in a song, which both versions have to
            // treat alike.
            const QString id = QStringLiteral("m%1").arg(random.bounded(1000));
            StrayVector v(4);
            // Components are 0, 0.5 or 1, so a vector can also come out as all zeros and test that
            // it is left out.
            for (double &x : v)
                x = random.bounded(3) * 0.5;
            features.insert(id, v);
            if (random.bounded(3) == 0)
                candidates.insert(id);
            else
                songOf.insert(id, songs[random.bounded(3)]);
        }
        const double fraction = random.bounded(2) ? 0.08 : 0.25;
        EXPECT_EQ(findStrays(features, songOf, candidates, {}, fraction, false),
                  referenceStrays(features, songOf, candidates, fraction))
            << "round " << round;
    }
}

TEST(Strays, NaNVectorsChangeNothingAndBreakNothing)
{
    const RuleExample e;
    const QList<Stray> clean = e.find();
    // Their ids sort first, so they are met first by every memo's search for neighbours.
    for (const bool inSong : {false, true}) {
        SCOPED_TRACE(inSong ? "NaN memos in song B" : "NaN memos loose");
        RuleExample withNaN;
        for (int i = 0; i < 4; ++i) {
            const QString id = QStringLiteral("0nan%1").arg(i);
            // Only the first component is NaN, which is enough to make each distance to the memo
            // NaN.
            withNaN.features.insert(id, {kNaN, 0.05 * i});
            if (inSong)
                withNaN.songOf.insert(id, withNaN.b);
            else
                withNaN.candidates.insert(id);
        }
        const QList<Stray> found = withNaN.find();
        // Guards the index 0 below, which would be out of range if the NaN memos had pushed the
        // stray out.
        ASSERT_EQ(found.size(), clean.size());
        EXPECT_EQ(found[0].memoID, clean[0].memoID);
        // Each RuleExample creates its own song ids, so the result is held against withNaN.a and
        // not against the song of the first example.
        EXPECT_EQ(found[0].songID, withNaN.a);
        EXPECT_DOUBLE_EQ(found[0].distance, clean[0].distance);
    }
}

TEST(StrayRanking, NaNDistancesGoLastInALongList)
{
    StrayFeatures features = {{"me", {0}}};
    QStringList numbers, nans;
    for (int i = 0; i < 40; ++i) {
        const QString id = QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
        // Every fourth memo is NaN, so the ten NaN entries lie scattered among the thirty numbers.
        if (i % 4 == 0) {
            features.insert(id, {kNaN});
            nans << id;
        } else {
            // 7 and 40 share no factor, so the values are all different and their order is unlike
            // that of the ids.
            features.insert(id, {double((i * 7) % 40)});
            numbers << id;
        }
    }
    std::sort(numbers.begin(), numbers.end(), [&](const QString &x, const QString &y) {
        return features[x][0] != features[y][0] ? features[x][0] < features[y][0] : x < y;
    });
    QStringList order;
    for (const auto &entry : rankMemosNear("me", features))
        order << entry.first;
    // The NaN memos follow in id order: nans was filled with rising padded numbers, and the
    // ranking has to match it exactly.
    EXPECT_EQ(order, numbers + nans);
}

TEST(StrayFile, LoadAndSave)
{
    QTemporaryDir dir;
    // The folder "deeper" does not exist yet, so saving has to create it.
    const QString location = dir.filePath("deeper/strays.json");
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    StrayFile file;
    file.dismiss("m1", a);
    file.dismiss("m1", a);
    file.dismiss("m1", b);
    // Dismissing the same pair twice stores it once, and songs stay in the order they were
    // dismissed.
    EXPECT_EQ(file.dismissed.value("m1"), (QList<QUuid>{a, b}));
    ASSERT_TRUE(saveStrayFile(file, location));
    EXPECT_EQ(loadStrayFile(location), file);
    QFile f(location);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Keys are written in alphabetical order, which keeps the file's text stable.
    EXPECT_LT(bytes.indexOf("\"dismissed\""), bytes.indexOf("\"version\""));

    // Any version is taken; a file that is there but can't be read or decoded goes aside whole,
    // one line, as every state file does. Nothing there, or a pipe, reads as no file silently.
    struct Load
    {
        const char *what;
        QByteArray bytes;
        StrayFile expected;
        bool setAside;
        bool refusedByItsRights = false;
    };
    // The last row holds valid bytes, so only the missing permissions can make it fail.
    const Load loads[] = {
        {"another version", R"({"version": 7, "dismissed": {}})", StrayFile{7, {}}, false},
        {"a key missing", R"({"version": 7})", {}, true},
        {"not JSON", "not json", {}, true},
        {"a value of the wrong kind", R"({"version": 1, "dismissed": {"m": "no list"}})", {}, true},
        {"refused by its rights", bytes, {}, true, true},
    };
    for (const Load &load : loads) {
        SCOPED_TRACE(load.what);
        // Each case gets its own folder, so the count of files set aside cannot include another
        // row's.
        const QString folder = dir.filePath(QString::fromUtf8(load.what));
        QDir().mkpath(folder);
        const QString path = folder + "/strays.json";
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(load.bytes);
        // Closing flushes the bytes to disk before the file is loaded again.
        out.close();
        if (load.refusedByItsRights) {
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
        }
        LogCapture log;
        {
            const testing::ReadsAsOwner asOwner;
            EXPECT_EQ(loadStrayFile(path), load.expected);
        }
        const QStringList aside = QDir(folder).entryList({"strays.json.unreadable-*"}, QDir::Files);
        // Setting aside renames the file within its folder, so nothing remains under the old name.
        EXPECT_EQ(QFile::exists(path), !load.setAside);
        EXPECT_EQ(log.lines().size(), load.setAside ? 1 : 0) << log.lines().join("\n").toStdString();
        if (!load.setAside)
            continue;
        // Needed before aside[0] is used in the lines below.
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(log.lines().value(0).startsWith("Could not read strays.json, set aside as " + aside[0] + ": "));
        QFile kept(folder + "/" + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), load.bytes) << "whole";
    }
    LogCapture log;
    EXPECT_EQ(loadStrayFile(dir.filePath("missing.json")), StrayFile{});
    // Starts with dismissals in it, so that being equal to an empty file afterwards shows the load
    // ran and replaced the value.
    StrayFile fromPipe = file;
    EXPECT_TRUE(test::readEndsWithPipeAt(dir.filePath("pipe.json"), [&] { fromPipe = loadStrayFile(dir.filePath("pipe.json")); }));
    EXPECT_EQ(fromPipe, StrayFile{}) << "a pipe reads as no file";
    EXPECT_TRUE(log.lines().isEmpty());

    // A file where its folder should be: nothing can be written there.
    QFile block(dir.filePath("other.json"));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    EXPECT_FALSE(saveStrayFile(file, dir.filePath("other.json/inside.json")));
    EXPECT_EQ(log.entries().size(), 1);
    // The message says strays.json although the path ends in inside.json, so the name does not
    // come from the path.
    EXPECT_TRUE(log.lines().value(0).startsWith("Could not save strays.json: "));
}

// The strays file is saved by the one save of every state file: over a file held (its read
// failed for a cause not its own, or it could not be decoded nor set aside) nothing is written,
// and the user's dismissals stay as they were, said by that save alone.
TEST(StrayFile, NoSaveWritesOverAHeldFile)
{
    StrayFile users;
    // A fixed id, because the bytes below spell it out and must decode to this same value.
    users.dismiss("m1", QUuid("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}"));
    const QByteArray usersBytes = R"({"dismissed": {"m1": ["6BA7B810-9DAD-11D1-80B4-00C04FD430C8"]}, "version": 1})";
    StrayFile later;
    later.dismiss("m2", QUuid::createUuid());
    struct Row
    {
        const char *what;
        QByteArray bytes;
        bool readFails; // else it can't be decoded, and renames are refused
    };
    const Row rows[] = {
        {"its read failed for a cause not its own", usersBytes, true},
        {"undecodable and it can't be set aside", R"({"version": 1, "dismissed": [the user's)", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        const QString location = dir.filePath("strays.json");
        QFile out(location);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(row.bytes);
        out.close();
        LogCapture log;
        {
            // Optionals let one block set up either failure, and whichever is active ends with the
            // block. EMFILE is a lack of file handles in the process, so it says nothing about the
            // file itself.
            std::optional<testing::FailingReads> failing;
            std::optional<testing::RefusedRenameFlag> refused;
            if (row.readFails)
                failing.emplace(EMFILE, "strays.json");
            else
                refused.emplace(EPERM);
            // The caller gets an empty file here as if none existed. Saving after such a load is
            // where the user's dismissals could be lost.
            EXPECT_EQ(loadStrayFile(location), StrayFile{});
            EXPECT_FALSE(saveStrayFile(later, location));
            // The second save is refused again but adds no log line.
            EXPECT_FALSE(saveStrayFile(later, location));
        }
        QFile kept(location);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), row.bytes) << "never written over";
        // The folder holds nothing else, so neither a renamed copy nor a partly written file is
        // left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"strays.json"});
        // One line is from the load and one from the first refused save.
        ASSERT_EQ(log.lines().size(), 2) << log.lines().join("\n").toStdString();
        EXPECT_TRUE(log.lines()[1].startsWith("Could not save strays.json: strays.json could not be read"))
            << log.lines()[1].toStdString();
        // Once reads work again, loading returns the user's dismissals and ends the hold, and a
        // save goes through after that. The load has to come first.
        if (row.readFails) {
            EXPECT_EQ(loadStrayFile(location), users) << "read where it stood";
            EXPECT_TRUE(saveStrayFile(later, location));
            EXPECT_EQ(loadStrayFile(location), later);
        }
    }
}

TEST(StrayFile, SelfChecksHold)
{
    LogCapture log;
    straySelfChecks();
    // The whole log is compared, so the three checks must each report once, in this order, with
    // nothing else logged.
    EXPECT_EQ(log.lines(), (QStringList{"Self test. stray rule examples hold: true",
                                        "Self test. what fits ranking examples hold: true",
                                        "Self test. stray dismissal saving examples hold: true"}));
}

} // namespace
} // namespace vellory
