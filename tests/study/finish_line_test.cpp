// A song's finish progress: what counts, the needs line, the closest songs and the stamp cache.
#include "study/finish_line.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

using FinishLine::Progress;
using FinishLine::SongFacts;

QSet<QString> mainPartSet(const QStringList &list) { return QSet<QString>(list.begin(), list.end()); }

TEST(FinishLine, NeedsTextForEveryMixOfMissingThings)
{
    const QStringList all{QStringLiteral("Verse"), QStringLiteral("Chorus"), QStringLiteral("Bridge"), QStringLiteral("Outro")};
    struct Case
    {
        QStringList found;
        bool lyrics;
        bool bestTake;
        const char *text;
        int score;
    };
    // The score adds one for each main part found, one for lyrics and one for a best take, so 6 is
    // the highest: verse and chorus with only a best take give 3. A single missing thing is worded
    // "Just needs", several "Needs", with "and" before the last.
    const Case cases[] = {
        {all, true, true, "Everything's here.", 6},
        {{"Verse", "Chorus", "Outro"}, true, true, "Just needs a bridge.", 5},
        {{"Verse", "Chorus", "Bridge"}, false, true, "Needs an outro and lyrics.", 4},
        {{"Verse", "Chorus"}, false, true, "Needs a bridge, an outro and lyrics.", 3},
        {{"Verse", "Chorus"}, false, false, "Needs a bridge, an outro, lyrics and a best take.", 2},
        {all, false, true, "Just needs lyrics.", 5},
        {all, true, false, "Just needs a best take.", 5},
        {all, false, false, "Needs lyrics and a best take.", 4},
        {{}, true, true, "Needs a verse, a chorus, a bridge and an outro.", 2},
        {{}, false, false, "Needs a verse, a chorus, a bridge, an outro, lyrics and a best take.", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Progress p{mainPartSet(c.found), c.lyrics, c.bestTake};
        EXPECT_EQ(p.needsText(), QString::fromUtf8(c.text));
        EXPECT_EQ(p.score(), c.score);
    }
    // The phrases come with their articles already in place, in song order with lyrics and best
    // take last, the same order the needs line uses.
    EXPECT_EQ((Progress{mainPartSet({QStringLiteral("Verse")}), false, false}.missing()),
              (QStringList{"a chorus", "a bridge", "an outro", "lyrics", "a best take"}));
}

TEST(FinishLine, WhatCountsTowardsProgress)
{
    struct Case
    {
        const char *name;
        SongFacts facts;
        Progress progress;
    };
    // The facts are filled by position: parts by memo, parts from snippets, written lyrics, then
    // whether there are heard words, a best take and stems. "chorus" is not "Chorus", so the
    // second case finds no part. Without stems the best take counts as present, so that such a
    // song can still be complete.
    const Case cases[] = {
        {"main parts from memos and snippets, others ignored",
         {{{"Verse", "Intro"}, {"Pre chorus", "Hook"}, {}}, {"Bridge", "Riff"}, {}, false, true, true},
         {mainPartSet({"Verse", "Bridge"}), false, true}},
        {"letter case counts", {{{"chorus"}, {"VERSE"}}, {}, {}, false, true, true}, {{}, false, true}},
        {"blank lyrics are not lyrics", {{}, {}, QStringLiteral(" \n\t "), false, false, true}, {{}, false, false}},
        {"written lyrics", {{}, {}, QStringLiteral("la"), false, false, true}, {{}, true, false}},
        {"heard words count with stems", {{}, {}, {}, true, false, true}, {{}, true, false}},
        {"without stems heard words do not count and no best take is asked",
         {{}, {}, {}, true, false, false}, {{}, false, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FinishLine::progressOf(c.facts), c.progress);
    }
}

TEST(FinishLine, ClosestToDone)
{
    QList<QUuid> ids;
    QHash<QUuid, QString> names;
    QHash<QUuid, Progress> progress;
    const auto add = [&](const QString &name, int parts, bool finished) {
        const QUuid id = QUuid::createUuid();
        ids.append(id);
        names.insert(id, name);
        // Lyrics and a best take are given to every song here, so its score is the number of parts
        // plus 2.
        Progress p{{}, true, true};
        for (int i = 0; i < parts; ++i)
            p.partsFound.insert(FinishLine::mainParts()[i]);
        progress.insert(id, p);
        // The finished flag is only passed through here; mark puts the id into the set that the
        // search asks.
        return std::pair(id, finished);
    };
    QSet<QUuid> finished;
    const auto mark = [&](std::pair<QUuid, bool> made) {
        if (made.second)
            finished.insert(made.first);
        return made.first;
    };
    // All four parts give the full score of 6, yet a finished song must not be listed.
    mark(add(QStringLiteral("Done"), 4, true));
    mark(add(QStringLiteral("Two"), 0, false)); // score 2 never listed
    // E, C, D and A all score 4 and are added out of name order, so the result has to sort them
    // itself.
    const QUuid e = mark(add(QStringLiteral("E"), 2, false));
    const QUuid c = mark(add(QStringLiteral("C"), 2, false));
    mark(add(QStringLiteral("D"), 2, false));
    const QUuid a = mark(add(QStringLiteral("A"), 2, false));
    // Scores 5 and must come first although its name is the last in the alphabet.
    const QUuid best = mark(add(QStringLiteral("Z"), 3, false));
    const auto result = FinishLine::closestToDone(
        ids, [&](const QUuid &id) { return finished.contains(id); }, [&](const QUuid &id) { return progress.value(id); },
        [&](const QUuid &id) { return names.value(id); });
    QList<QUuid> got;
    for (const auto &row : result)
        got.append(row.first);
    // The list stops at three: after the best song come A and C by name, while D and E with the
    // same score drop out.
    EXPECT_EQ(got, (QList<QUuid>{best, a, c}));
    Q_UNUSED(e);
}

TEST(StampedCache, AnyOfTheNineCountersRecomputesNothingElseDoes)
{
    StampedCache<int> cache;
    int computed = 0;
    const QUuid song = QUuid::createUuid();
    // The callback runs only when the cache has no valid value, so the counter tells exactly how
    // often something was computed.
    const auto ask = [&](const StampedCache<int>::Stamp &stamp) { return cache.get(stamp, song, [&] { return ++computed; }); };
    StampedCache<int>::Stamp stamp{1, 2, 3, 4, 5, 6, 7, 8, 1};
    ask(stamp);
    ask(stamp);
    EXPECT_EQ(computed, 1);
    // Same stamp, different song: values are kept per song, so this is a miss.
    cache.get(stamp, QUuid::createUuid(), [&] { return ++computed; }); // another song adds one
    EXPECT_EQ(computed, 2);
    // Each round raises one counter and asks twice. The first ask must compute again and the
    // second must find the new value. The raised counters stay raised, so no earlier stamp comes
    // back.
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        SCOPED_TRACE(i);
        const int before = computed;
        ++stamp[i];
        ask(stamp);
        ask(stamp);
        EXPECT_EQ(computed, before + 1);
    }
    cache.drop();
    ask(stamp);
    // Two before the loop, nine from the counters and one after the drop, where the stamp had not
    // changed: 12.
    EXPECT_EQ(computed, 12);
}

} // namespace
} // namespace vellory
