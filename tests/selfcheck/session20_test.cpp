// Session 20's pure parts: the page-state wording, the result lines, the made-up connections,
// where Settings should open, list ends and empty lines, the order notes, the sample WAVs,
// the move notes, the examples list and the run's table.
#include "app/window_frame.h"
#include "platform/logger.h"
#include "selfcheck/examples/session20_examples.h"
#include "selfcheck/examples/verdict_lines.h"
#include "selfcheck/session20/frames_check.h"
#include "selfcheck/session20/import_truth.h"
#include "selfcheck/session20/order_check.h"
#include "selfcheck/session20/page_state.h"
#include "selfcheck/session20/rescue_check.h"
#include "selfcheck/session20/sample_wav.h"
#include "selfcheck/session20/session20.h"
#include "selfcheck/session20/session20_rules.h"
#include "selfcheck/session20/settings_place.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

namespace vellory {
namespace {

using Session20Tests::PageState;

// Each row copies the same base state, applies one change and compares the copy with the base, so
// the wording can only come from the fields that row touched. The text is matched whole, which
// pins the order and the commas between phrases as well as the words.
TEST(Session20PageState, ChangesAreWordedInTheirFixedOrder)
{
    // An immediately called lambda fills the state, so base can be const and no row can alter it
    // for the rows after it.
    const PageState base = [] {
        PageState s;
        s.tab = AppTab::songs;
        s.page = PageKey::songsGrid();
        s.scroll = {0, 132};
        s.frame = QRect(10, 10, 1280, 820);
        // The hover count starts above zero on purpose for the check: 7 to 10 has to read as 3
        // things lit up, so the wording must use the difference and not the later total.
        s.hovers = 7;
        s.songs = 4;
        s.connections = 5;
        return s;
    }();
    // A fixed id keeps the expected text constant. It is written here in lower case with braces,
    // while the wording shows it in upper case without them.
    const QUuid song = QUuid::fromString(QStringLiteral("{6f1c2a1e-0000-4000-8000-00000000abcd}"));
    const struct
    {
        const char *what;
        std::function<void(PageState &)> change;
        const char *words;
    } cases[] = {
        {"back to back", [](PageState &) {}, "nothing changed"},
        {"songs grid to all",
         [](PageState &s) {
             // The tab and the page change together but give one phrase, the one for the page. The
             // next row changes the page alone and gets the same kind of phrase, so a tab change
             // adds no words of its own here.
             s.tab = AppTab::all;
             s.page = PageKey::all();
         },
         "the page changed from songsGrid to all"},
        {"a song page", [&](PageState &s) { s.page = PageKey::song(song); },
         "the page changed from songsGrid to song(6F1C2A1E-0000-4000-8000-00000000ABCD)"},
        {"ticking on", [](PageState &s) { s.ticking = true; }, "the selection changed"},
        {"a tick", [](PageState &s) { s.selected = {QStringLiteral("m1")}; }, "the selection changed"},
        {"the panel", [](PageState &s) { s.detail = Detail::memo(QStringLiteral("m1")); }, "the panel changed"},
        {"three hovers", [](PageState &s) { s.hovers += 3; }, "3 things lit up under the pointer"},
        {"page and scroll",
         [](PageState &s) {
             // The scroll goes from 132 to 0 along with the page, and both are reported, page
             // first.
             s.page = PageKey::home();
             s.tab = AppTab::home;
             s.scroll = {0, 0};
         },
         "the page changed from songsGrid to home, it scrolled [0.0, 132.0] to [0.0, 0.0]"},
        {"a song less", [](PageState &s) { s.songs = 3; }, "a song was made"},
        {"drag, rename, answer, player",
         [](PageState &s) {
             // The fields are set in a different order from the expected words: the frame is moved
             // last here, yet the window comes first in the text. That shows the order belongs to
             // the wording and not to the sequence of changes.
             s.dragging = true;
             s.renaming = true;
             s.connections = 4;
             s.bigPlayer = true;
             s.frame.moveLeft(20);
         },
         "the window moved, a drag started, a rename started, a connection was answered, the big player changed"},
        {"playback", [](PageState &s) { s.playing = QStringLiteral("m2"); }, "playback changed"},
    };
    for (const auto &c : cases) {
        PageState later = base;
        c.change(later);
        EXPECT_EQ(PageState::changes(base, later).toStdString(), c.words) << c.what;
        // Equality and wording must agree both ways. A field compared by == but left out of the
        // words, or the reverse, fails here if one of the rows changes it.
        EXPECT_EQ(base == later, std::string(c.words) == "nothing changed") << c.what;
    }
}

TEST(Session20ResultLines, RowsConnectionsAndTheHoldsLine)
{
    using RecentlyDeleted::SettingsRow;
    // No rows give an empty text, with no stray quotes or joining word.
    EXPECT_EQ(settingsRowsText({}), "");
    EXPECT_EQ(settingsRowsText({{"2 memos from Recently Deleted are backed up.", "Show in Files", SettingsRow::Action::showInFiles},
                                {"3 more aren't backed up yet.", "Back them up", SettingsRow::Action::backUp}}),
              "\"2 memos from Recently Deleted are backed up.\" [Show in Files] and \"3 more aren't backed up yet.\" "
              "[Back them up]");
    // The origin is left unset at first, and the line then says "sound". Once it is set, the line
    // shows its own text instead. Reasons are only counted, never listed, and the score has four
    // decimals.
    Connection c;
    c.kind = Connection::memoToMemo;
    c.score = 0.5;
    EXPECT_EQ(connectionPlaceLine(3, c), "came at 3: memoToMemo, score 0.5000, 0 reasons, origin sound");
    c.origin = QStringLiteral("lyric");
    c.reasons = {"Same chords", "Same key"};
    EXPECT_EQ(connectionPlaceLine(0, c), "came at 0: memoToMemo, score 0.5000, 2 reasons, origin lyric");
    // With no parts the closing ". Holds:" still follows the prefix directly, which is why the
    // expected text has a full stop after the colon and space. Several parts are joined by "; ".
    EXPECT_EQ(resultLineText("Import test: ", {}, true), "Import test: . Holds: true");
    EXPECT_EQ(resultLineText("Import test: ", {"a: true", "b: false"}, false), "Import test: a: true; b: false. Holds: false");
}

// Builds a song whose memo ids spell out where they came from: songWith(1, 3) holds s1m0, s1m1 and
// s1m2. The song's own id is random on each call, so tests must compare it with the id of the song
// they built and not with a literal.
Song songWith(int index, int memos)
{
    Song song;
    song.id = QUuid::createUuid();
    song.name = QStringLiteral("Song %1").arg(index);
    for (int m = 0; m < memos; ++m)
        song.memoIDs << QStringLiteral("s%1m%2").arg(index).arg(m);
    return song;
}

TEST(Session20MadeUpConnections, FromTheFullestSongsAndTheLooseIdeas)
{
    // Three songs are too few: nothing is made, not even the connection for the loose memo,
    // although one is given.
    EXPECT_TRUE(sampleConnectionsFrom({songWith(0, 2), songWith(1, 3), songWith(2, 1)}, {"loose"}).isEmpty());

    // Four songs: most memos first, the last pair wraps back to the first song.
    const QList<Song> four{songWith(0, 1), songWith(1, 3), songWith(2, 2), songWith(3, 2)};
    // Sorted by memo count the songs run 1, 2, 3, 0 (3, 2, 2 and 1 memos). Each is paired with the
    // next, so the pairs are 1-2, 2-3, 3-0 and, wrapping round, 0-1. The loose memo's connection
    // comes before them all.
    const QList<Connection> made = sampleConnectionsFrom(four, {"old loose", "newer loose"});
    QStringList ids;
    for (const Connection &c : made)
        ids << c.id;
    EXPECT_EQ(ids, QStringList({"s20|add", "s20|0", "s20|1", "s20|2", "s20|3"}));
    // The loose connection joins a memo to a song: the first loose memo on one side, the first
    // memo of the fullest song on the other. Its songA stays unset because a loose memo belongs to
    // no song.
    EXPECT_EQ(made[0].kind, Connection::memoToSong);
    EXPECT_EQ(made[0].memoA, "old loose");
    EXPECT_EQ(made[0].memoB, "s1m0");
    EXPECT_EQ(made[0].songB, four[1].id);
    EXPECT_FALSE(made[0].songA);
    // A pair takes the first memo of its first song and the last memo of its second. Song 2 has
    // two memos, so its last is s2m1.
    EXPECT_EQ(made[1].memoA, "s1m0");
    EXPECT_EQ(made[1].memoB, "s2m1"); // ties keep the list's order: song 2 before song 3
    // The wrapping pair: song 0 has a single memo, s0m0, and it meets s1m2, the last of the three
    // in song 1.
    EXPECT_EQ(made[4].memoA, "s0m0");
    EXPECT_EQ(made[4].memoB, "s1m2");
    EXPECT_EQ(made[4].songB, four[1].id);
    // The remaining fields are the same for the loose connection and the pairs. The origin is left
    // unset in all of them.
    for (const Connection &c : made) {
        EXPECT_EQ(c.score, 1.0);
        EXPECT_EQ(c.reasons, QStringList{"Same chords"});
        EXPECT_EQ(c.when, "Recorded 2 months apart");
        EXPECT_EQ(c.monthsApart, 2);
        EXPECT_FALSE(c.origin);
    }

    // Five songs, no loose memos and an empty song: no "s20|add"; the empty song takes no part.
    const QList<Song> five{songWith(0, 4), songWith(1, 3), songWith(2, 0), songWith(3, 2), songWith(4, 1)};
    ids.clear();
    for (const Connection &c : sampleConnectionsFrom(five, {}))
        ids << c.id;
    // The order is now songs 0, 1, 3, 4 with the empty one left out, and three pairs come back,
    // not four: nothing joins song 4 back to song 0 as the wrap did above.
    EXPECT_EQ(ids, QStringList({"s20|0", "s20|1", "s20|2"}));
    const QList<Connection> fiveMade = sampleConnectionsFrom(five, {});
    // Song 4 has one memo, so its last memo is also its first and the id ends in m0.
    EXPECT_EQ(fiveMade[2].memoA, "s3m0"); // i = 2: the third and fourth of the order
    EXPECT_EQ(fiveMade[2].memoB, "s4m0");

    // Songs 1 and 2 tie at three memos and the one listed first wins. With no songs there is no
    // fullest song to return.
    EXPECT_EQ(fullestSong({songWith(0, 2), songWith(1, 3), songWith(2, 3)})->name, "Song 1");
    EXPECT_FALSE(fullestSong({}));
}

TEST(Session20SettingsPlace, CentredThenKeptInsideTheUsableArea)
{
    // The usable area starts 25 down and ends at 25 + 919 = 944, so both the top and the bottom
    // limits differ from those of a screen that starts at zero.
    const QRect screen(0, 25, 1512, 919);
    // In the first row x is 206 + (1100 - 720) / 2 = 396 and y is 135 + (700 - 520) / 2 = 225. One
    // more pixel each way gives 396.5 and 225.5, which round to 397 and 226. Bottom left, -210 is
    // raised to 0 and 790 lowered to 944 - 520 = 424. Top right, 1190 is lowered to 1512 - 720 =
    // 792. A window of 1000 can't fit in 919, so the top limit wins over the bottom one and y is
    // 25.
    const struct
    {
        const char *what;
        QRect main;
        QSize settings;
        QPoint expected;
    } cases[] = {
        {"centred", QRect(206, 135, 1100, 700), QSize(720, 520), QPoint(396, 225)},
        {"halves away from zero", QRect(206, 135, 1101, 701), QSize(720, 520), QPoint(397, 226)},
        {"bottom-left corner", QRect(-400, 700, 1100, 700), QSize(720, 520), QPoint(0, 424)},
        {"top right", QRect(1000, 0, 1100, 700), QSize(720, 520), QPoint(792, 90)},
        {"taller than the screen", QRect(206, 135, 1100, 700), QSize(720, 1000), QPoint(396, 25)},
    };
    for (const auto &c : cases) {
        // The two functions take the window and the size in opposite order. One is a QRect and the
        // other a QSize, so a mix-up won't compile.
        EXPECT_EQ(expectedSettingsOrigin(c.main, c.settings, screen), c.expected) << c.what;
        // The app's own rule lands on the same origin.
        EXPECT_EQ(settingsOrigin(c.settings, c.main, screen), c.expected) << c.what;
    }
    // The main window visits three places: 20 from the left and bottom edges (1080 - 700 - 20 =
    // 360), 20 from the right and 10 from the top (1728 - 1100 - 20 = 608), then the centre at 628
    // / 2 = 314 and 380 / 2 = 190.
    EXPECT_EQ(settingsPlaceRounds(QRect(0, 0, 1728, 1080)),
              QList<QRect>({QRect(20, 360, 1100, 700), QRect(608, 10, 1100, 700), QRect(314, 190, 1100, 700)}));
    // Distances are written as whole numbers and a small negative keeps its sign, so -0.4 becomes
    // "-0".
    EXPECT_EQ(settingsPlaceRoundLine(2, -0.4, 3, true, false),
              "round 2: opened -0, 3 points from the middle of the main window, where it should be true; opened again "
              "while showing it stayed put false");
    // A Wayland client can't place its own top-level windows or learn where they are, so that
    // platform gets a reason in words. An empty answer means the check can run.
    EXPECT_TRUE(settingsPlaceNotHere("wayland-egl").size() > 0);
    EXPECT_TRUE(settingsPlaceNotHere("xcb").isEmpty());
    EXPECT_TRUE(settingsPlaceNotHere("offscreen").isEmpty());
}

TEST(Session20Lists, ListEndsAndEmptyLines)
{
    // A range that rounds to zero counts as not scrolling: 0.4 fits, 0.5 scrolls 1pt. A list that
    // fits needs at least the wanted gap, with one point of slack, so 300 and 23 hold against 24.
    // A list that scrolls must end close to the wanted gap, so 25 holds and 30 fails.
    const struct
    {
        double scale, range, gap;
        bool holds;
        const char *line;
    } ends[] = {
        {1, 0, 300, true, "Lists test, a list: everything fits, it doesn't scroll; 300pt from the last row to the end of the "
                          "list (wanted at least 24). Holds: true"},
        {1, 0.4, 23, true, "Lists test, a list: everything fits, it doesn't scroll; 23pt from the last row to the end of "
                           "the list (wanted at least 24). Holds: true"},
        {1, 0.4, 22.9, false, "Lists test, a list: everything fits, it doesn't scroll; 23pt from the last row to the end "
                              "of the list (wanted at least 24). Holds: false"},
        {1, 0.5, 30, false, "Lists test, a list: scrolls 1pt; 30pt from the last row to the end of the list (wanted 24). "
                            "Holds: false"},
        {1, 812, 25, true, "Lists test, a list: scrolls 812pt; 25pt from the last row to the end of the list (wanted 24). "
                           "Holds: true"},
        {1.25, 100, 30, true, "Lists test, a list: scrolls 100pt; 30pt from the last row to the end of the list (wanted "
                              "30). Holds: true"},
    };
    // The verdict uses the unrounded gap while the line shows it rounded. That is why 23 and 22.9
    // both print as 23pt, yet only the first holds.
    for (const auto &c : ends) {
        const ListEndReading reading = listEndReading("a list", c.range, c.gap, 24 * c.scale);
        EXPECT_EQ(reading.holds, c.holds) << c.line;
        EXPECT_EQ(reading.line.toStdString(), c.line);
    }
    // The wanted gap is whatever the caller adds up: here 30 + 80 = 110, met exactly.
    EXPECT_EQ(listEndReading("x", 100, 110, 24 * 1.25 + 64 * 1.25).holds, true);

    // The middle of this area is (450, 410), since it starts 60 down. The text rectangle has its
    // own middle at the same point, so both offsets are zero.
    const QRectF area(0, 60, 900, 700);
    const ListEndReading centred = emptyLineReading("song, with the player bar", QRectF(300, 400, 300, 20), area, true);
    EXPECT_TRUE(centred.holds);
    EXPECT_EQ(centred.line, "Lists test, empty song, with the player bar: the line is 0.0pt right and 0.0pt below the "
                            "middle of the page area (900 by 700, player bar showing). Holds: true");
    const ListEndReading off = emptyLineReading("All", QRectF(301.5, 400, 300, 20), area, false);
    EXPECT_FALSE(off.holds);
    EXPECT_EQ(off.line, "Lists test, empty All: the line is 1.5pt right and 0.0pt below the middle of the page area (900 "
                        "by 700, player bar not showing). Holds: false");
}

// Only the id, kind and score are set. The score appears in the notes, and the kind shows up when
// a connection is described as having come.
Connection orderConnection(const QString &id, double score)
{
    Connection c;
    c.id = id;
    c.kind = Connection::memoToSong;
    c.score = score;
    return c;
}

// The outcome compares what is worked out and showing now with the two lists saved before. It
// counts as a second launch only when both saved lists are there; with one missing, it is treated
// as the first launch again.
TEST(Session20Order, FirstAndSecondLaunchNotes)
{
    const QList<Connection> now{orderConnection("a", 0.9), orderConnection("b", 0.75), orderConnection("c", 0.5)};
    const QStringList showing{"a", "b"};
    // The note on the difference comes before the result and appears only when the list worked out
    // afresh differs. For a reorder its came and went parts are empty. In the last row c came at
    // 2, its place in the new list, and "gone" went from 1, its place in the saved one, both
    // counted from zero.
    const struct
    {
        const char *what;
        std::optional<QStringList> savedAfresh, savedShowing;
        bool second, holds;
        QStringList notes;
    } cases[] = {
        {"both keys absent", std::nullopt, std::nullopt, false, true,
         {"Order test, first launch: 2 connections showing, 3 when worked out afresh; written down for the next launch"}},
        {"one key present", QStringList{"a"}, std::nullopt, false, true,
         {"Order test, first launch: 2 connections showing, 3 when worked out afresh; written down for the next launch"}},
        {"the same lists", QStringList{"a", "b", "c"}, showing, true, true,
         {"Order test, second launch: 2 connections showing, the same ones in the same order as on the first launch "
          "true; worked out afresh 3, the same ones in the same order true. Holds: true"}},
        {"the same set reordered", QStringList{"b", "a", "c"}, showing, true, false,
         {"Order test, the difference: ; same set true; scores now 0.900 0.750 0.500",
          "Order test, second launch: 2 connections showing, the same ones in the same order as on the first launch "
          "true; worked out afresh 3, the same ones in the same order false. Holds: false"}},
        {"a new and a vanished connection", QStringList{"a", "gone", "b"}, QStringList{"a"}, true, false,
         {"Order test, the difference: came at 2: memoToSong, score 0.5000, 0 reasons, origin sound; went from 1; same "
          "set false; scores now 0.900 0.750 0.500",
          "Order test, second launch: 2 connections showing, the same ones in the same order as on the first launch "
          "false; worked out afresh 3, the same ones in the same order false. Holds: false"}},
    };
    for (const auto &c : cases) {
        const OrderOutcome outcome = orderOutcome(now, showing, c.savedAfresh, c.savedShowing);
        EXPECT_EQ(outcome.secondLaunch, c.second) << c.what;
        EXPECT_EQ(outcome.holds, c.holds) << c.what;
        // Joining the notes compares their number, order and text in one go, and a failure prints
        // them in full.
        EXPECT_EQ(outcome.notes.join("\n").toStdString(), c.notes.join("\n").toStdString()) << c.what;
    }
    // Nothing worked out afresh never holds, on either launch.
    EXPECT_FALSE(orderOutcome({}, {}, std::nullopt, std::nullopt).holds);
    // Two empty saved lists match the empty lists of now, so a plain comparison would pass. It
    // must still fail, or a run that found no connections would look like a stable order.
    EXPECT_FALSE(orderOutcome({}, {}, QStringList{}, QStringList{}).holds);

    // A stored list may come back as a string list or as a list of variants, and both are read.
    // One entry that isn't text rejects the whole list, a single string isn't taken as a list of
    // one, and an absent value gives no list, which differs from an empty one.
    EXPECT_EQ(storedTextList(QVariant(QStringList{"a", "b"})), QStringList({"a", "b"}));
    EXPECT_EQ(storedTextList(QVariant(QVariantList{QString("a"), QString("b")})), QStringList({"a", "b"}));
    EXPECT_FALSE(storedTextList(QVariant(QVariantList{QString("a"), 3})));
    EXPECT_FALSE(storedTextList(QVariant(QStringLiteral("a"))));
    EXPECT_FALSE(storedTextList(QVariant()));
}

// Reads an unsigned 32-bit header field at a byte offset. The caller must make sure four bytes are
// there, as nothing checks the range.
quint32 u32At(const QByteArray &bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
// Samples start after the 44-byte header and take two bytes each, one channel, so frame 0 is at
// byte 44 and frame 10 at byte 64.
qint16 sampleAt(const QByteArray &bytes, qsizetype frame) { return qFromLittleEndian<qint16>(bytes.constData() + 44 + 2 * frame); }

TEST(Session20SampleWav, HeaderSamplesAndOctaveTwins)
{
    // Zero seconds leaves just the header, so its fields can be checked on their own. The size is
    // asserted first because the reads below would run past a shorter array.
    const QByteArray empty = sampleWavBytes({220.0}, 0, 0.4);
    ASSERT_EQ(empty.size(), 44);
    EXPECT_EQ(empty.left(4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes, so a bare header says 44 - 8 = 36.
    EXPECT_EQ(u32At(empty, 4), 36u);
    EXPECT_EQ(empty.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32At(empty, 16), 16u);
    EXPECT_EQ(u32At(empty, 24), 44100u);
    // Bytes per second: 44100 frames of 2 bytes for one channel.
    EXPECT_EQ(u32At(empty, 28), 88200u);
    EXPECT_EQ(empty.mid(36, 4), "data");
    EXPECT_EQ(u32At(empty, 40), 0u);

    const std::vector<SampleSignal> &riffs = sampleSignals();
    ASSERT_EQ(riffs.size(), 4u);
    const QByteArray riff = sampleWavBytes(riffs[0].frequencies, 3, riffs[0].amplitude);
    const qsizetype frames = 3 * 44100;
    ASSERT_EQ(riff.size(), 44 + 2 * frames);
    EXPECT_EQ(u32At(riff, 4), quint32(36 + 2 * frames));
    int peak = 0;
    for (qsizetype i = 0; i < frames; ++i)
        peak = std::max(peak, std::abs(int(sampleAt(riff, i))));
    // The two bounds work together: the upper one catches a tone that is too loud, the lower one
    // silence or a tone that is too quiet.
    EXPECT_LE(peak, 12800);
    EXPECT_GT(peak, 12000);
    // A tone lasts 11025 frames, a quarter of a second, so twelve fill the 132300 frames. Each
    // must start at exactly zero, since a jump in level between two tones would be heard as a
    // click.
    for (qsizetype tone = 0; tone < 12; ++tone)
        EXPECT_EQ(sampleAt(riff, tone * 11025), 0) << tone;

    // The octave twin: the same tone boundaries, every frequency doubled.
    EXPECT_EQ(riffs[1].frequencies, std::vector<double>({440.0, 523.26, 659.26, 523.26}));
    EXPECT_EQ(riffs[3].frequencies, std::vector<double>({392.0, 493.88, 587.32, 784.0}));
    EXPECT_EQ(riffs[1].amplitude, 0.3);
    const QByteArray twin = sampleWavBytes(riffs[1].frequencies, 3, riffs[1].amplitude);
    EXPECT_EQ(twin.size(), riff.size());
    // A length that is not whole tones ends mid-tone, with no closing fade.
    const QByteArray part = sampleWavBytes({220.0}, 0.3, 0.4);
    // 0.3 seconds is 13230 frames: one whole tone of 11025 and 2205 frames of the next. The last
    // frame, 13229, therefore falls inside a tone and isn't zero.
    EXPECT_EQ(part.size(), 44 + 2 * 13230);
    EXPECT_NE(sampleAt(part, 13229), 0);
}

TEST(Session20Moves, NotesCarryTheTimingClauseOnlyForPageChanges)
{
    // Times go in as seconds and come out as whole milliseconds, so 0.0475 is written as 48. All
    // the build times share one phrase, followed by the showing time, the fade and the moment the
    // old page went.
    const QString clause = pageChangeClause({0.0124, 0.0475}, 0.0612, 0.18, 0.2504);
    EXPECT_EQ(clause, "; build began 12, then built 48ms after the click, page built and showing 61ms after it, faded over "
                      "180ms, old page gone 250ms after the click");
    // With no build times nothing stands between "began" and "ms". The first 19 characters are
    // enough to show that.
    EXPECT_EQ(pageChangeClause({}, 0, 0, 0).left(19), "; build began ms af");
    // The same clause is passed in every call, so whether it appears depends on the move's name:
    // the tab and song moves carry it, the accent and theme moves drop it.
    EXPECT_EQ(signalledMoveNote("light-accent", true, true, false, clause),
              "Frames 20: light-accent: window on screen true then true, app in front false");
    EXPECT_EQ(signalledMoveNote("dark-tab-all", true, false, true, clause),
              "Frames 20: dark-tab-all: window on screen true then false, app in front true" + clause);
    EXPECT_TRUE(signalledMoveNote("light-song-open", true, true, true, clause).endsWith(clause));
    EXPECT_FALSE(signalledMoveNote("light-theme-to-dark", true, true, true, clause).contains("build began"));
}

TEST(Session20Examples, TheSixEntriesInOrder)
{
    const struct
    {
        const char *name;
        bool built;
    } expected[] = {
        {"list ending examples", true},   {"rescue examples", true},       {"settings placement examples", true},
        {"help sheet and dots examples", true}, {"import words examples", true}, {"settled connections examples", true},
    };
    const QList<ExampleEntry> entries = session20ExampleEntries();
    ASSERT_EQ(entries.size(), std::size(expected));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(bool(entries[i].holds), expected[i].built) << expected[i].name;
        // Calling an empty std::function throws, so the check is asked for only when there is one.
        if (entries[i].holds) {
            EXPECT_TRUE(entries[i].holds()) << expected[i].name;
        }
    }
    // The scale is passed in so the examples can be shown to notice it: the same list that holds
    // at 1.0 must fail at 1.25.
    EXPECT_TRUE(listEndingExamplesHold(1.0));
    EXPECT_FALSE(listEndingExamplesHold(1.25));

    // The capture has to exist before the examples run, as their lines are read back from it.
    LogCapture log;
    session20Examples();
    QStringList written;
    for (const QString &line : log.lines())
        if (line.contains("Self test"))
            written << line.mid(line.indexOf("Self test"));
    // Other lines may be logged too, so only those with "Self test" are kept, cut from that word
    // on to drop whatever comes before it.
    EXPECT_EQ(written.size(), 6);
    for (const QString &line : written)
        EXPECT_TRUE(line.endsWith("hold: true")) << line.toStdString();
}

// The settled examples catch a merge that gets either case wrong: one that keeps the saved list
// when nothing is settled, and one that puts the frozen connections first.
TEST(Session20Examples, TheSettledExamplesCatchAWrongMerge)
{
    EXPECT_TRUE(settledConnectionsExamplesHold());
    // With nothing settled this returns the saved connections followed by the fresh ones. In every
    // other case it hands over to the real merge, so only that one case can give it away.
    const SettledMerge keepsSavedWhenNoneSettled = [](const QList<Connection> &old, const QList<Connection> &fresh,
                                                      const QSet<QString> &settled) {
        return settled.isEmpty() ? old + fresh : mergeSettled(old, fresh, settled);
    };
    const SettledMerge frozenFirst = [](const QList<Connection> &old, const QList<Connection> &fresh,
                                        const QSet<QString> &settled) {
        QList<Connection> merged = mergeSettled(old, fresh, settled);
        // A connection counts as frozen only when both of its memos are settled. The stable
        // partition keeps the order within each group, so the merged set is the same and only the
        // position of the frozen ones differs.
        std::stable_partition(merged.begin(), merged.end(),
                              [&](const Connection &c) { return settled.contains(c.memoA) && settled.contains(c.memoB); });
        return merged;
    };
    // Both wrong merges must make the examples fail. If either passed, the examples would no
    // longer protect the rule it breaks.
    EXPECT_FALSE(settledConnectionsExamplesHold(keepsSavedWhenNoneSettled));
    EXPECT_FALSE(settledConnectionsExamplesHold(frozenFirst));
}

TEST(Session20Run, TheTablesRowsAndClaims)
{
    const SessionTable sounds = session20SoundsTable();
    // This table has no listening timeout and no done line, unlike the flows table below, though
    // both quit in the same way.
    EXPECT_EQ(sounds.listenTimeoutSeconds, 0);
    EXPECT_TRUE(sounds.doneLine.isEmpty());
    EXPECT_EQ(sounds.quit, QuitKind::afterASecond);
    ASSERT_EQ(sounds.rows.size(), 1);
    EXPECT_EQ(sounds.rows[0].claim, kSoundsClaim);

    const SessionTable flows = session20FlowsTable();
    EXPECT_EQ(flows.listenTimeoutSeconds, 1500);
    EXPECT_EQ(flows.timeoutNote, "Session 20 flows: the listen didn't finish");
    EXPECT_EQ(flows.doneLine, "Session 20 flows done");
    EXPECT_EQ(flows.quit, QuitKind::afterASecond);
    // The switches are gathered in row order, so a row added, dropped or moved fails here. The
    // claims below are picked by position and would shift with it.
    QStringList keys;
    for (const SessionRow &row : flows.rows)
        keys << row.switches;
    EXPECT_EQ(keys, QStringList({"devFrames20", "devDimTest", "devDragTest", "devListsTest", "devSettingsPlace",
                                 "devOrderTest", "devImportTruth", "devRescueTest", "devGuardTest"}));
    EXPECT_EQ(flows.rows[2].claim, "only the top bar's empty space moves the window, and a double click there fills the screen's usable area");
    EXPECT_EQ(flows.rows.last().claim,
              "nothing behind a sheet or the right click menu reacts to the mouse, the scroll wheel or the keys");
}

} // namespace
} // namespace vellory

namespace vellory {
namespace {

// The second argument holds the top-level names that were there before the drop, without a leading
// slash, while the added paths have one.
TEST(Session20ImportTruth, TheCleanUpTrashesOnlyWhatTheDropMade)
{
    const QStringList added{"/Samples/sample 1.wav", "/Samples/copy 1.m4a", "/Samples/sample 1 2.wav", "/loose.wav"};
    // In the first row Samples is new, so its three files collapse into the single target
    // /Samples. In the second it was already there, so the files are listed one by one and the
    // folder itself is never a target. The name loose.wav being there before doesn't spare
    // /loose.wav, because the drop reported it as added.
    const struct
    {
        const char *what;
        QStringList before;
        QStringList trashed;
    } cases[] = {
        {"a folder the drop made goes whole", {"Other"}, {"/Samples", "/loose.wav"}},
        // The user's own folder of that name keeps everything the drop did not put there.
        {"the user's Samples folder keeps its own files",
         {"Samples", "loose.wav"},
         {"/Samples/sample 1.wav", "/Samples/copy 1.m4a", "/Samples/sample 1 2.wav", "/loose.wav"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(importCleanupTargets(added, c.before), c.trashed) << c.what;
    // When the drop added nothing, nothing is trashed, even with a Samples folder present.
    EXPECT_TRUE(importCleanupTargets({}, {"Samples"}).isEmpty());
}

} // namespace
} // namespace vellory

namespace vellory {
namespace {

TEST(Session20Rescue, ProgressTextsAndTheCornerCardLine)
{
    // A reading is added only when it differs from the last one kept. Five readings shrink to
    // three, and the return to "1 of 5" stays because a step backwards is worth seeing.
    QStringList texts;
    for (const char *reading : {"1 of 5", "1 of 5", "2 of 5", "2 of 5", "1 of 5"})
        addProgressText(texts, reading);
    EXPECT_EQ(texts, QStringList({"1 of 5", "2 of 5", "1 of 5"}));
    // Not waiting fails whatever the other two say. When it waits, the card must have been shown
    // if the app was in front; if the app wasn't in front, a missing card is accepted.
    const struct
    {
        bool waits, shown, inFront, holds;
    } cases[] = {
        {true, true, true, true},   {true, false, true, false}, {true, false, false, true},
        {false, true, true, false}, {false, true, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cornerCardWaitHolds(c.waits, c.shown, c.inFront), c.holds) << c.waits << c.shown << c.inFront;
}

} // namespace
} // namespace vellory
