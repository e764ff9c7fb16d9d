// The demo timing run's pieces: the three biggest songs, its note for a build, no build and a
// build that made nothing, and the put-back that takes out only the run's own work.
#include "selfcheck/session25-part1/demo_timing.h"
#include "songs/song.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Checks three plain functions behind a timing run by handing them made-up songs, takes and marks
// files. One picks the songs to time, one turns the figures into a single line, and one takes the
// run's results back out of a marks file. The helpers give each song and take a fresh id, so the
// tests tell records apart by id even when their names match. No model or clock is involved, and
// the tests can run in any order.
Song timingSong(const char *name)
{
    Song s;
    s.id = QUuid::createUuid();
    s.name = QString::fromLatin1(name);
    return s;
}

Snippet timingTake(std::optional<QString> part, double start, double end)
{
    Snippet s;
    s.id = QUuid::createUuid();
    s.memoID = QStringLiteral("m");
    s.start = start;
    s.end = end;
    s.part = std::move(part);
    return s;
}

// Demo records and the order table hold a song as upper-case text without braces, so fixtures have
// to build their keys in the same form or the put-back would match nothing.
QString timingKey(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

TEST(Session25DemoTiming, TheThreeSongsWithTheMostMemosMostFirstTiesInOrder)
{
    const QList<Song> songs{timingSong("A"), timingSong("B"), timingSong("C"), timingSong("D"), timingSong("E")};
    auto names = [](const QList<Song> &list) {
        QStringList out;
        for (const Song &s : list)
            out << s.name;
        return out;
    };
    // B and D tie at 5 memos and stay in list order, then C with 3. A with 2 and E with 1 fall
    // outside the three.
    EXPECT_EQ(names(demoTimingSongs(songs, {2, 5, 3, 5, 1})), QStringList({"B", "D", "C"}));
    // With fewer than three songs all of them come back, still sorted by count: B with 4 before A
    // with 1.
    EXPECT_EQ(names(demoTimingSongs(songs.mid(0, 2), {1, 4})), QStringList({"B", "A"}));
    EXPECT_TRUE(demoTimingSongs({}, {}).isEmpty());
}

TEST(Session25DemoTiming, TheNoteSaysWhatWasFoundAndWhatWasMade)
{
    struct Case
    {
        DemoTimingFigures figures;
        const char *note;
    };
    // The first row pins the rounding: 1.26 becomes 1.3, a take from 2 to 10.4 is 8.4 s and reads
    // 8, and 12.37 reads 12. A take with no part is called "part", and a missing message reads
    // "nothing".
    const Case cases[] = {
        {{7, 1.26, {timingTake(QStringLiteral("Verse"), 2, 10.4), timingTake(std::nullopt, 0, 4)}, 12.37, QStringLiteral("Ready")},
         "7 memos: found in 1.3 s, 2 takes on the shelf [\"Verse 8 s\", \"part 4 s\"]; Build a demo joined them into "
         "12 s; it said \"Ready\""},
        {{3, 600.04, {timingTake(QStringLiteral("Chorus"), 1, 3)}, std::nullopt, std::nullopt},
         "3 memos: found in 600.0 s, 1 takes on the shelf [\"Chorus 2 s\"]; no demo; it said \"nothing\""},
        {{2, 0.5, {}, std::nullopt, QStringLiteral("Make two or more snippets to build a demo.")},
         "2 memos: found in 0.5 s, 0 takes on the shelf []; no demo; it said \"Make two or more snippets to build a "
         "demo.\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(demoTimingNote(c.figures), QString::fromUtf8(c.note));
}

TEST(Session25DemoTiming, ThePutBackTakesOutOnlyTheRunsOwnWork)
{
    const QUuid song = QUuid::createUuid(), otherSong = QUuid::createUuid();
    const Snippet kept = timingTake(QStringLiteral("Verse"), 0, 2);
    const Snippet found = timingTake(QStringLiteral("Chorus"), 2, 4);
    const Snippet elsewhere = timingTake(QStringLiteral("Bridge"), 4, 6);
    Demo oldDemo{QUuid::createUuid(), timingKey(song), "Demo 1", {}, {}};
    Demo newDemo{QUuid::createUuid(), timingKey(song), "Demo 2", {}, {}};
    Demo otherNew{QUuid::createUuid(), timingKey(otherSong), "Demo 1", {}, {}};
    MarksFile file;
    file.snippets = {kept, found, elsewhere};
    file.demos = {oldDemo, newDemo, otherNew};
    // The run's take sits ahead of the kept one here, so a put-back that left the order alone
    // would fail below.
    file.order.insert(timingKey(song), {found.id, kept.id});
    file.order.insert(timingKey(otherSong), {elsewhere.id});

    // The id lists name what was there before the run, and the takes are the song's own.
    // "elsewhere" is in neither list and survives, and otherNew survives because it belongs to
    // another song.
    const MarksFile back =
        demoTimingPutBack(file, song, {oldDemo.id}, {kept.id}, {found, kept}, QList<QUuid>{kept.id});
    EXPECT_EQ(back.snippets, QList<Snippet>({kept, elsewhere}));
    EXPECT_EQ(back.demos, QList<Demo>({oldDemo, otherNew}));
    EXPECT_EQ(back.order.value(timingKey(song)), QList<QUuid>({kept.id}));
    EXPECT_EQ(back.order.value(timingKey(otherSong)), QList<QUuid>({elsewhere.id}));

    // No earlier order means the song had no entry, so the key itself has to go rather than stay
    // with an empty list.
    const MarksFile noEntry = demoTimingPutBack(file, song, {oldDemo.id}, {kept.id}, {found, kept}, std::nullopt);
    EXPECT_FALSE(noEntry.order.contains(timingKey(song)));
}

} // namespace
} // namespace vellory::testing
