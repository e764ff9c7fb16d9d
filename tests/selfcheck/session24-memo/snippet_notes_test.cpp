// The snippet check's pure pieces: which songs and memos it picks, the verdicts it gives on
// what it reads, where it points on the shelf, the Play all watch, WAV lengths and trimming.
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/session24-memo/snippets/snippet_notes.h"

#include <gtest/gtest.h>

#include <QSet>
#include <functional>
#include <tuple>

namespace vellory::testing {
namespace {

// Feeds hand-made songs, rectangles, samples and mark files to the snippet check's functions and
// compares the answers with fixed ones. Many tests walk a table of named cases whose last column
// is the expected verdict, with values on both sides of a limit, and print the case's name on
// failure. Others begin with a value that passes and spoil one thing at a time. The tests share no
// state, only this builder, whose empty duration stands for a memo of unknown length.
SnippetPickMemo pickMemo(const char *id, std::optional<double> duration) { return {QString::fromLatin1(id), duration}; }

TEST(SnippetNotes, PicksTwoSongsWithALongMemoAndALooseOne)
{
    const SnippetPickSong shortOnly{QUuid::createUuid(), {pickMemo("a", 4.9), pickMemo("b", std::nullopt)}};
    // The memo at index 1 is expected from here: 2 s is too short, 5.0 s sits exactly on the limit
    // and passes, and the 9 s one shows that the first long enough wins, not the longest.
    const SnippetPickSong first{QUuid::createUuid(), {pickMemo("c", 2), pickMemo("d", 5.0), pickMemo("e", 9)}};
    const SnippetPickSong second{QUuid::createUuid(), {pickMemo("f", 30)}};
    const SnippetPickSong third{QUuid::createUuid(), {pickMemo("g", 30)}};
    // The limit is lower for loose memos: 2.9 s fails and 3.0 s passes, giving index 2. The
    // unknown length comes first to show it is passed over.
    const QList<SnippetPickMemo> loose{pickMemo("l1", std::nullopt), pickMemo("l2", 2.9), pickMemo("l3", 3.0)};

    const std::optional<SnippetPick> pick = pickSnippetSongs({shortOnly, first, second, third}, loose);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->firstSong, 1);
    EXPECT_EQ(pick->secondSong, 2);
    EXPECT_EQ(pick->memo, 1) << "the first memo of 5 s or more, oldest first";
    EXPECT_EQ(pick->looseMemo, 2) << "a loose memo of no known length never counts";

    // Each row leaves one part of the pick unfilled and expects no pick at all, not a partial one.
    const struct
    {
        const char *name;
        QList<SnippetPickSong> songs;
        QList<SnippetPickMemo> loose;
    } none[] = {
        {"one suitable song", {shortOnly, first}, loose},
        {"loose memos all under 3 s", {first, second}, {pickMemo("l", 2.99), pickMemo("m", std::nullopt)}},
        {"no loose memos", {first, second}, {}},
        {"lengths unknown", {{QUuid::createUuid(), {pickMemo("x", std::nullopt)}}, second}, loose},
    };
    for (const auto &c : none)
        EXPECT_FALSE(pickSnippetSongs(c.songs, c.loose)) << c.name;
}

TEST(SnippetNotes, TheNewSnippetsNameIsTheTitleAndWhereItStarts)
{
    // One character over the longest title that fits. The space and time take 5 characters and the
    // name stops at 60, so a title of 55 just fits, while 56 makes 61 and the cut leaves "0:0".
    const QString long56 = QString(56, QLatin1Char('x'));
    const struct
    {
        const char *name;
        QString snippet;
        QString title;
        bool renaming;
        bool onTab;
        bool holds;
    } cases[] = {
        {"a plain title", QStringLiteral("Idea 0:01"), QStringLiteral("Idea"), true, true, true},
        {"a title of 55 characters still fits", QString(55, QLatin1Char('x')) + QStringLiteral(" 0:01"),
         QString(55, QLatin1Char('x')), true, true, true},
        {"a longer title is cut and loses its time", (long56 + QStringLiteral(" 0:01")).left(60), long56, true, true,
         false},
        {"not the one being renamed", QStringLiteral("Idea 0:01"), QStringLiteral("Idea"), false, true, false},
        {"another tab", QStringLiteral("Idea 0:01"), QStringLiteral("Idea"), true, false, false},
        {"another time", QStringLiteral("Idea 0:02"), QStringLiteral("Idea"), true, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(snippetNameHolds(c.snippet, c.title, c.renaming, c.onTab), c.holds) << c.name;
}

TEST(SnippetNotes, TheBandLiesUnderTheWaveformsTopStrip)
{
    // Spans 100 to 220 from top to bottom. At scale 1 the strip ends at 118 and the band must
    // start strictly below that; at 1.25 the 18 points become 22.5, so a band at 120 is still
    // inside the strip. The lower edge is inclusive: 200 + 20 = 220 passes, 205 + 20 = 225 does
    // not.
    const QRectF waveform(0, 100, 800, 120);
    const struct
    {
        const char *name;
        QRectF band;
        double scale;
        bool holds;
    } cases[] = {
        {"well below the top strip", QRectF(10, 190, 50, 20), 1.0, true},
        {"exactly 18 points down is not below it", QRectF(10, 118, 50, 20), 1.0, false},
        {"18 points at a larger scale", QRectF(10, 120, 50, 20), 1.25, false},
        {"its bottom on the waveform's bottom", QRectF(10, 200, 50, 20), 1.0, true},
        {"poking out below", QRectF(10, 205, 50, 20), 1.0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(snippetBandUnderWaveform(c.band, waveform, c.scale), c.holds) << c.name;
    // Both ends are cut to whole numbers, not rounded: 120.9 and 140.9 read as 120 and 140.
    EXPECT_EQ(snippetSpanText(QRectF(0, 120.9, 10, 20)), "120 to 140");
    EXPECT_EQ(snippetSpanText(std::nullopt), "missing");
}

TEST(SnippetNotes, TheShelfClaimWantsTwoCardsAndTheShelfBelowTheRows)
{
    SnippetShelfSeen good;
    good.shelf = QRectF(0, 400, 600, 120);
    good.count = 5;
    good.before = 3;
    good.cardsSeen = 2;
    good.playAll = true;
    good.exportButton = true;
    good.listRows = QRectF(0, 100, 600, 280);
    EXPECT_TRUE(snippetShelfHolds(good));

    // Each row edits a copy of the passing value. A missing rows mark is the one change that still
    // passes: with nothing to compare against, the shelf's place is not held against it.
    const struct
    {
        const char *name;
        std::function<void(SnippetShelfSeen &)> change;
        bool holds;
    } cases[] = {
        {"no shelf", [](SnippetShelfSeen &s) { s.shelf.reset(); }, false},
        {"one snippet more only", [](SnippetShelfSeen &s) { s.count = 4; }, false},
        {"one card seen", [](SnippetShelfSeen &s) { s.cardsSeen = 1; }, false},
        {"no Play all", [](SnippetShelfSeen &s) { s.playAll = false; }, false},
        {"no Export snippets", [](SnippetShelfSeen &s) { s.exportButton = false; }, false},
        {"level with the rows' top", [](SnippetShelfSeen &s) { s.shelf = QRectF(0, 100, 600, 120); }, false},
        {"no rows mark", [](SnippetShelfSeen &s) { s.listRows.reset(); }, true},
    };
    for (const auto &c : cases) {
        SnippetShelfSeen seen = good;
        c.change(seen);
        EXPECT_EQ(snippetShelfHolds(seen), c.holds) << c.name;
    }
}

TEST(SnippetNotes, TheDragInPointsLieWhereTheyShould)
{
    const QRectF first(100, 500, 120, 60);
    const QRectF further(240, 500, 120, 60);
    // The right-most card ends at 240 + 120 = 360, and the point lies 5 further on at half the
    // card's height. With no cards listed, the first card is used: 100 + 120 + 5 = 225.
    EXPECT_EQ(snippetBesidePoint({first, further}, first), QPointF(365, 530)) << "right of the right-most card";
    EXPECT_EQ(snippetBesidePoint({}, first), QPointF(225, 530));

    const QRectF page(0, 80, 800, 600);
    // The x is the middle of the rows, 50 + 250 = 300, or of the card when there are no rows. The
    // y is 30 below the rows' top or the page's top, whichever is lower, but stops 60 above the
    // card: rows at 430 would give 460, so 500 - 60 = 440 is used. Without rows it is 500 - 200 +
    // 30 = 330.
    const struct
    {
        const char *name;
        std::optional<QRectF> rows;
        QPointF point;
    } above[] = {
        {"30 below the rows' top", QRectF(50, 150, 500, 300), QPointF(300, 180)},
        {"rows above the page: 30 below the page's top", QRectF(50, 0, 500, 400), QPointF(300, 110)},
        {"never nearer than 60 above the card", QRectF(50, 430, 500, 60), QPointF(300, 440)},
        {"no rows: from 200 above the card", std::nullopt, QPointF(160, 330)},
    };
    for (const auto &c : above)
        EXPECT_EQ(snippetAbovePoint(c.rows, first, page), c.point) << c.name;

    EXPECT_EQ(snippetCandidatePoint(first, 0), QPointF(102, 502));
    // Holds exact coordinates, so two equal points would collapse into one entry and leave the set
    // smaller than the number of candidates.
    QSet<QPair<double, double>> seen;
    for (int i = 0; i < kSnippetCandidates; ++i) {
        const QPointF p = snippetCandidatePoint(first, i);
        EXPECT_TRUE(first.adjusted(2, 2, -2, -2).contains(p)) << i;
        seen.insert({p.x(), p.y()});
    }
    EXPECT_EQ(seen.size(), kSnippetCandidates) << "all fifty points differ on one card";
}

TEST(SnippetNotes, TheDragInClaimWantsFortyPlacesAllForTheSong)
{
    // At least 40 places must be tried and forSong must equal tried: 39 of 39 fails on the first
    // rule, 49 of 50 on the second. A false accepted, beside or above fails even at 50 of 50.
    const struct
    {
        const char *name;
        bool card, accepted, beside, above;
        int tried, forSong;
        bool holds;
    } cases[] = {
        {"all for the song", true, true, true, true, 50, 50, true},
        {"forty are enough", true, true, true, true, 40, 40, true},
        {"39 in the page area fail", true, true, true, true, 39, 39, false},
        {"one place for the page", true, true, true, true, 50, 49, false},
        {"the card's hover not accepted", true, false, true, true, 50, 50, false},
        {"beside the cards for another", true, true, false, true, 50, 50, false},
        {"above the cards for another", true, true, true, false, 50, 50, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(snippetDragInHolds(c.card, c.accepted, c.beside, c.above, c.tried, c.forSong), c.holds) << c.name;
}

TEST(SnippetNotes, PlayAllAllowsTwoIdleSamples)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QList<QUuid> shelf{a, b};
    // The idle samples fall between the two snippets. Two are forgiven and a third fails, but
    // samples bridged by the demo player do not count, so even five pass.
    const struct
    {
        const char *name;
        int idle;
        bool demoBridges;
        bool holds;
    } cases[] = {
        {"no gap", 0, false, true},
        {"two idle samples pass", 2, false, true},
        {"a third fails", 3, false, false},
        {"the demo player playing is no gap", 5, true, true},
    };
    for (const auto &c : cases) {
        SnippetPlayAllWatch watch;
        EXPECT_TRUE(watch.sample(a, true, false, shelf.size()));
        EXPECT_TRUE(watch.sample(a, true, false, shelf.size()));
        // A gap that is too long does not stop the watch: sample goes on answering true, and the
        // failure shows only in holds.
        for (int i = 0; i < c.idle; ++i)
            EXPECT_TRUE(watch.sample(a, false, c.demoBridges, shelf.size()));
        EXPECT_TRUE(watch.sample(b, true, false, shelf.size()));
        // Both snippets have been heard by now, so silence means the end and not a gap. Were this
        // sample added to the earlier two, that row would fail as three.
        EXPECT_FALSE(watch.sample(b, false, false, shelf.size())) << "ends at the first look after the last";
        EXPECT_EQ(watch.heard, shelf) << c.name;
        EXPECT_EQ(watch.holds(shelf, 3.0, 2.5), c.holds) << c.name;
    }
    // Filled by hand without samples, so no gap is on record and only duration and order are
    // judged.
    SnippetPlayAllWatch slow;
    slow.heard = shelf;
    EXPECT_TRUE(slow.holds(shelf, 3.69, 2.5));
    EXPECT_FALSE(slow.holds(shelf, 3.7, 2.5)) << "total + 1.2 s is too long";
    EXPECT_FALSE(slow.holds({b, a}, 3.0, 2.5)) << "out of order";
}

TEST(SnippetNotes, WavLengthsExportAndTrimming)
{
    // A 44-byte header, then one second of sound: 48000 frames of 2 channels at 3 bytes each.
    EXPECT_DOUBLE_EQ(*snippetWavLength(44 + 48000 * 2 * 3, 48000, 2, 24), 1.0);
    EXPECT_DOUBLE_EQ(*snippetWavLength(44 + 22050, 22050, 1, 8), 1.0);
    // A zero in any of these would make the bytes per second zero, so no length is given and
    // nothing is divided by it.
    for (const auto &[rate, channels, bits] : {std::tuple{0, 1, 16}, std::tuple{48000, 0, 16}, std::tuple{48000, 1, 0}})
        EXPECT_FALSE(snippetWavLength(1000, rate, channels, bits));

    // Two snippets should give 3 files: one each and the joined one. Lengths may be up to 0.1 s
    // out: 2.05 + 1.44 = 3.49 and 3.32 are both that close to 3.4, while 3.2 is 0.2 short. Fewer
    // lengths than snippets fails.
    const struct
    {
        const char *name;
        qsizetype wavs;
        bool joined;
        QList<double> others;
        double joinedLength;
        bool holds;
    } exports[] = {
        {"all there", 3, true, {2.0, 1.4}, 3.4, true},
        {"within 0.1 s", 3, true, {2.05, 1.44}, 3.32, true},
        {"one file too many", 4, true, {2.0, 1.4}, 3.4, false},
        {"no joined file", 3, false, {2.0, 1.4}, 0, false},
        {"a length not read", 3, true, {2.0}, 3.4, false},
        {"the joined one short", 3, true, {2.0, 1.4}, 3.2, false},
    };
    for (const auto &c : exports)
        EXPECT_EQ(snippetExportHolds(c.wavs, 2, c.joined, c.others, c.joinedLength, 3.4), c.holds) << c.name;

    const QUuid first = QUuid::createUuid();
    Snippet cut{first, QStringLiteral("m"), 1.0, 2.5};
    Snippet other{QUuid::createUuid(), QStringLiteral("m"), 2.0, 2.5};
    EXPECT_TRUE(snippetTrimHolds({cut, other}, first, 2.5));
    Snippet notCut = cut;
    notCut.end = 3.0;
    EXPECT_FALSE(snippetTrimHolds({notCut}, first, 2.5));
    // Starts exactly at the new end, so nothing of it would be left to play; a start has to lie
    // before that point.
    Snippet late{QUuid::createUuid(), QStringLiteral("m"), 2.5, 2.5};
    EXPECT_FALSE(snippetTrimHolds({cut, late}, first, 2.5));
    EXPECT_FALSE(snippetTrimHolds({other}, first, 2.5)) << "the first snippet gone";
}

TEST(SnippetNotes, ThePutBackTakesBackOnlyTheChecksOwnChanges)
{
    const QUuid users = QUuid::createUuid(), changed = QUuid::createUuid(), deleted = QUuid::createUuid();
    const QUuid made = QUuid::createUuid(), arrived = QUuid::createUuid();
    const QString song = QStringLiteral("SONG-A"), other = QStringLiteral("SONG-B"), elsewhere = QStringLiteral("SONG-C");
    MarksFile kept;
    kept.snippets = {Snippet{users, QStringLiteral("m1"), 0, 1, QStringLiteral("Mine")},
                     Snippet{changed, QStringLiteral("m1"), 1, 3, QStringLiteral("Before")},
                     Snippet{deleted, QStringLiteral("m1"), 4, 5, QStringLiteral("Gone")}};
    kept.order.insert(song, {changed, users});

    MarksFile now;
    Snippet renamed = kept.snippets[1];
    renamed.name = QStringLiteral("The good turn");
    renamed.colour = SongColour::green;
    now.snippets = {kept.snippets[0], renamed, Snippet{made, QStringLiteral("m1"), 2, 4, QStringLiteral("Copy")},
                    Snippet{arrived, QStringLiteral("m9"), 0, 2, QStringLiteral("Arrived meanwhile")}};
    now.order.insert(song, {made, users, changed});
    now.order.insert(other, {made});
    now.order.insert(elsewhere, {made, arrived});
    now.notes.insert(QStringLiteral("m9"), {TimeNote{QUuid::createUuid(), 3, std::nullopt, QStringLiteral("new")}});

    // Only these ids may be taken back. The arrived snippet is not among them and is also absent
    // from kept, so writing the old file back whole would lose it.
    const QSet<QUuid> touched{changed, deleted, made};
    const MarksFile out = snippetCheckPutBack(now, kept, touched, {song, other});
    QList<QUuid> ids;
    for (const Snippet &snippet : out.snippets)
        ids << snippet.id;
    // The changed snippet is restored in its place, the made one is dropped, and the deleted one
    // returns at the end, not at its old position.
    EXPECT_EQ(ids, (QList<QUuid>{users, changed, arrived, deleted}));
    EXPECT_EQ(out.snippets[1], kept.snippets[1]) << "the changed one as it was";
    // Orders go by the list of songs passed in: song gets its old order back, other had none and
    // loses its entry, and elsewhere, not in that list, only has the made id removed.
    EXPECT_EQ(out.order.value(song), kept.order.value(song));
    EXPECT_FALSE(out.order.contains(other)) << "an order the check began is gone";
    EXPECT_EQ(out.order.value(elsewhere), QList<QUuid>{arrived}) << "what arrived meanwhile stays";
    EXPECT_EQ(out.notes, now.notes);
    EXPECT_EQ(snippetCheckPutBack(kept, kept, touched, {song, other}), kept) << "nothing changed: nothing to write";

    // The arrived snippet is new too, but belongs to m9, so asking about m1 leaves it out.
    EXPECT_EQ(snippetsMadeSince(now, kept, {QStringLiteral("m1")}), QSet<QUuid>{made});
}

TEST(SnippetNotes, TheWantedOrderPutsTheLastFirst)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    // One move, not a reversal: the last id goes to the front and the others keep their order.
    EXPECT_EQ(snippetWantedOrder({a, b, c}), (QList<QUuid>{c, a, b}));
    EXPECT_EQ(snippetWantedOrder({}), QList<QUuid>{});
    EXPECT_EQ(quotedList({}), "[]");
    EXPECT_EQ(quotedList({QStringLiteral("menu"), QStringLiteral("detail")}), "[\"menu\", \"detail\"]");
}

} // namespace
} // namespace vellory::testing
