// The playhead check's measures: burst onsets found only after 100 ms of quiet and put
// against the fitted playhead, the settings' note (five lines or twelve, "as recorded" at 0,
// 20 ms passing and 20.4 failing, every setting needing three bursts), and the loop's figure
// and note.
#include "selfcheck/session25-part1/playhead_check.h"

#include <gtest/gtest.h>
#include <cmath>

namespace vellory::testing {
namespace {

constexpr double kRate = 48000;

// Readings of a playhead `ahead` seconds in front of host time, from host 100 s on, where
// host 100 s plays recording time `recordingAt`.
QList<PlayheadReading> steadyReadings(double recordingAt, double ahead, double speed = 1)
{
    QList<PlayheadReading> out;
    for (int i = 0; i < 40; ++i) {
        const double host = 100 + i * 0.05;
        out << PlayheadReading{host, recordingAt + (host - 100) * speed + ahead};
    }
    return out;
}

// One piece from host 100 s: a loud sample run for each burst (seconds from the piece's start
// and length in ms), silence elsewhere.
TapPiece pieceWithBursts(double seconds, const QList<std::pair<double, double>> &bursts, double at = 100)
{
    TapPiece piece{at, std::vector<float>(size_t(seconds * kRate), 0.0f)};
    for (const auto &[start, ms] : bursts)
        for (qint64 i = qint64(start * kRate); i < qint64((start + ms / 1000) * kRate) && i < qint64(piece.samples.size());
             ++i)
            piece.samples[size_t(i)] = (i % 2 ? 0.4f : -0.4f);
    return piece;
}

TEST(Session25Playhead, OnsetsAfterAHundredMillisecondsOfQuietAgainstTheFittedPlayhead)
{
    struct Case
    {
        const char *name;
        double recordingAt; // the recording time at the piece's start
        QList<std::pair<double, double>> bursts;
        QList<double> offsets; // ms, expected
    };
    const Case cases[] = {
        // Piece starts at recording time 1.2 s: bursts at 1.5 and 2.0 come 0.3 and 0.8 s in.
        {"two bursts", 1.2, {{0.3, 40}, {0.8, 40}}, {12, 12}},
        // One starting 50 ms after the capture begins has not 100 quiet windows before it.
        {"too early", 1.45, {{0.05, 40}, {0.55, 40}}, {12}},
        // One sounding when the capture starts is not an onset either.
        {"already sounding", 1.51, {{0, 30}, {0.49, 40}}, {12}},
        // A second peak 60 ms after the last loud window is no new burst; the next one is.
        {"too close", 1.2, {{0.3, 40}, {0.4, 10}, {0.8, 40}}, {12, 12}},
        {"all in one", 1.2, {{0.3, 40}, {0.4, 10}}, {12}},
    };
    for (const Case &c : cases) {
        const QList<double> offsets =
            playheadOffsets(steadyReadings(c.recordingAt, 0.012), {pieceWithBursts(1.2, c.bursts)}, kRate);
        ASSERT_EQ(offsets.size(), c.offsets.size()) << c.name;
        for (qsizetype i = 0; i < offsets.size(); ++i)
            EXPECT_NEAR(offsets.at(i), c.offsets.at(i), 1.01) << c.name;
    }
}

TEST(Session25Playhead, TooFewReadingsNoSoundOrOneInstantGiveNothing)
{
    const TapPiece piece = pieceWithBursts(1.2, {{0.3, 40}});
    EXPECT_TRUE(playheadOffsets(steadyReadings(1.2, 0).mid(0, 20), {piece}, kRate).isEmpty());
    EXPECT_TRUE(playheadOffsets(steadyReadings(1.2, 0), {}, kRate).isEmpty());
    QList<PlayheadReading> still(30, PlayheadReading{100, 1.2});
    EXPECT_TRUE(playheadOffsets(still, {piece}, kRate).isEmpty());
}

TEST(Session25Playhead, TheNoteHasFiveLinesOrTwelveAsRecordedFirstAtZero)
{
    for (const bool sweep : {false, true}) {
        const QList<PlayheadSetting> settings = playheadSettings(sweep);
        ASSERT_EQ(settings.size(), sweep ? 12 : 5);
        EXPECT_EQ(settings.first().name, "as recorded");
        EXPECT_EQ(settings.last().name, sweep ? "pitch 5, varispeed 1.5" : "half speed, 3 down, varispeed 0.8x");
        QList<PlayheadHeard> heard;
        for (const PlayheadSetting &s : settings)
            heard << PlayheadHeard{{30 * s.rate(), 31 * s.rate(), 32 * s.rate()}, "tape 0 ms"};
        const PlayheadNote note = playheadNote(settings, heard);
        EXPECT_TRUE(note.holds);
        EXPECT_EQ(note.text.count(" ms off in real time ["), settings.size());
        EXPECT_TRUE(note.text.contains("[\"as recorded: 3 bursts, 30 to 32 ms, middle 31, 0 ms off in real time [tape 0 "
                                       "ms]\", \"pitch 5 up: "))
            << note.text.toStdString();
        EXPECT_TRUE(note.text.endsWith("; the most it is off is 0 ms"));
    }
}

TEST(Session25Playhead, TwentyMillisecondsPassesAndTwentyPointFourFails)
{
    struct Case
    {
        double halfSpeedMiddle; // ms of recording time; half speed's real time is twice it
        const char *worst;
        bool holds;
        int bursts = 3;
    };
    const Case cases[] = {
        {15, "; the most it is off is 20 ms", true},
        {15.2, "; the most it is off is 20 ms", false},
        {-10, "; the most it is off is 30 ms", false},
        {5, "; the most it is off is 0 ms", false, 2},
    };
    const QList<PlayheadSetting> settings = playheadSettings(false).mid(0, 4); // the fourth is half speed
    for (const Case &c : cases) {
        QList<PlayheadHeard> heard;
        for (int i = 0; i < 3; ++i)
            heard << PlayheadHeard{QList<double>(c.bursts, 10), {}};
        heard << PlayheadHeard{{c.halfSpeedMiddle - 1, c.halfSpeedMiddle, c.halfSpeedMiddle + 1}, {}};
        const PlayheadNote note = playheadNote(settings, heard);
        EXPECT_TRUE(note.text.endsWith(QString::fromLatin1(c.worst))) << note.text.toStdString();
        EXPECT_EQ(note.holds, c.holds) << note.text.toStdString();
    }
}

TEST(Session25Playhead, ASettingThatHeardNothingFailsTheNote)
{
    const QList<PlayheadSetting> settings = playheadSettings(false).mid(0, 2);
    const PlayheadNote note = playheadNote(settings, {PlayheadHeard{}, PlayheadHeard{{1, 2, 3}, {}}});
    EXPECT_FALSE(note.holds);
    EXPECT_TRUE(note.text.contains("as recorded: none heard, 0 ms off")) << note.text.toStdString();
}

TEST(Session25Playhead, TheLoopsQuietestTwoMillisecondsAndItsNote)
{
    std::vector<float> tone(48000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.25 * std::sin(2 * M_PI * 440 * double(i) / 48000));
    // 2 ms is not a whole period of 440 Hz: a steady tone's own windows differ by under 1 dB.
    EXPECT_NEAR(loopQuietestFigure(tone), 0, 1.0);
    std::vector<float> dipped = tone;
    std::fill(dipped.begin() + 9600, dipped.begin() + 9600 + 96, 0.0f);
    EXPECT_LT(loopQuietestFigure(dipped), -40);
    EXPECT_EQ(loopQuietestFigure(std::vector<float>(95, 0.5f)), -99);

    struct Case
    {
        int laps;
        double figure;
        bool holds;
    };
    for (const Case &c : {Case{3, -1.4, true}, Case{2, -0.2, false}, Case{5, -1.5, false}, Case{4, -99, false}})
        EXPECT_EQ(loopNote(c.laps, c.figure, -6.04).holds, c.holds) << c.laps << " " << c.figure;
    EXPECT_EQ(loopNote(3, -1.44, -6.04).text,
              "a loop of a steady tone whose ends don't meet: 3 times round, its quietest 2 ms is -1.4 dB from the usual "
              "(no blend at the join: -6.0 dB)");
}

} // namespace
} // namespace vellory::testing
