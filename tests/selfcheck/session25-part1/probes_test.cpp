// The probes the playhead and memo screen checks read through: the burst summary's line, the
// rounding of tops, the 15 s bound, colour-dot rows, frame probes over marks that may be
// missing, and the burst recording sample by sample.
#include "library/memo.h"
#include "selfcheck/session25-part1/probes.h"
#include "support/memos.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/motion/brand_icon.h"
#include "ui/menus/brand_menu_item.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Tests small helpers that turn raw readings into the values a check compares: burst lines,
// rounded tops, colour rows, frames of named marks and ends of lists. Most take plain values and
// are checked case by case, with the empty list among the cases where it matters. The frame tests
// first record marks in a store shared by the whole process and remove them at the end, so later
// tests don't find them. The last test writes a sound file into a temporary folder and counts its
// non-zero samples stretch by stretch.
TEST(Session25Probes, BurstSummaryRoundsHalvesAwayAndTakesTheUpperMiddle)
{
    struct Case
    {
        QList<double> offsets;
        const char *line;
    };
    // The input needs no sorting: -3.5 rounds to -4, 12.4 to 12 and the middle 7.5 to 8. With two
    // offsets the middle is the upper one, so 1 and 2 give 2. The word stays "bursts" even for
    // one.
    const Case cases[] = {
        {{12.4, -3.5, 7.5}, "3 bursts, -4 to 12 ms, middle 8"},
        {{1.0, 2.0}, "2 bursts, 1 to 2 ms, middle 2"},
        {{5.0}, "1 bursts, 5 to 5 ms, middle 5"},
        {{}, "none heard"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(burstSummary(c.offsets), QString::fromLatin1(c.line));
}

TEST(Session25Probes, TopsRoundHalvesAwayFromZero)
{
    // The tie is what matters here: rounding half up would turn -10.5 into -10 instead of -11.
    EXPECT_EQ(roundedTops({QRectF(0, 10.5, 4, 4), QRectF(0, -10.5, 4, 4), QRectF(3, 2.4, 1, 1)}),
              QList<int>({11, -11, 2}));
}

TEST(Session25Probes, OnlyAKnownLengthAboveFifteenSecondsCounts)
{
    struct Case
    {
        QList<std::optional<double>> lengths;
        bool over;
    };
    // A length of exactly 15 is not over, and an unknown one is passed by rather than read as
    // long. One memo at 15.01 is enough for the whole list.
    const Case cases[] = {
        {{15.0}, false},
        {{std::nullopt}, false},
        {{15.0, std::nullopt, 15.01}, true},
        {{}, false},
    };
    for (const Case &c : cases) {
        QList<Memo> memos;
        for (const std::optional<double> &length : c.lengths)
            memos << test::memo(QStringLiteral("m%1").arg(memos.size()), QStringLiteral("Memo"), 0, length);
        EXPECT_EQ(hasMemoOver15Seconds(memos), c.over);
    }
}

TEST(Session25Probes, ColourRowsAndTheirDots)
{
    const BrandMenuItem red = BrandMenuItem::action("Red", BrandIcon::colourDot(QColor(Qt::red)), [] {});
    // "None" has a dot icon without a colour, and it still counts as a colour row.
    const BrandMenuItem none = BrandMenuItem::action("None", BrandIcon::colourDot(std::nullopt), [] {});
    const BrandMenuItem plain = BrandMenuItem::action("Rename", BrandIcon::none(), [] {});
    // An empty list passes, as no row breaks the rule. A caller that needs rows to exist has to
    // check that itself.
    EXPECT_TRUE(allShowColourDots({}));
    EXPECT_TRUE(allShowColourDots({red, none}));
    EXPECT_FALSE(allShowColourDots({red, plain}));
    EXPECT_FALSE(allShowColourDots({BrandMenuItem::action("Star", BrandIcon::star(false), [] {})}));
    const BrandMenuItem colour = BrandMenuItem::submenu("Colour", BrandIcon::none(), {red});
    const BrandMenuItem colours = BrandMenuItem::submenu("Colours", BrandIcon::none(), {});
    ASSERT_TRUE(colourItem({plain, colours, colour}).has_value());
    // "Colours" stands earlier in the list and must not match: the name is compared whole, not by
    // its beginning.
    EXPECT_EQ(colourItem({plain, colours, colour})->id, colour.id);
    EXPECT_FALSE(colourItem({plain, colours}).has_value());
}

TEST(Session25Probes, FrameProbesKeepOneEntryPerNameOrSkipTheMissing)
{
    FrameMarks::shared().recordMark(QStringLiteral("memotab:Notes"), QRectF(40, 8, 60, 20));
    const QList<std::optional<QRectF>> tabs = memoTabFrames({"Info", "Notes", "Lyrics"});
    EXPECT_EQ(tabs.size(), 3);
    // The flags keep one place per name asked for, so their order lines up with the names. The
    // lefts below drop missing tabs and can be shorter.
    EXPECT_EQ(shownFlags(tabs), QList<bool>({false, true, false}));
    EXPECT_EQ(shownLefts(tabs), QList<double>({40}));
    EXPECT_EQ(shownFlags(memoTabFrames({"Gone", "Away"})), QList<bool>({false, false}));

    const QUuid shown = QUuid::createUuid();
    FrameMarks::shared().recordMark("timeline:note:" + shown.toString(QUuid::WithoutBraces).toUpper(), QRectF(5, 6, 7, 8));
    // The unknown id leaves no gap, so a frame's place in the result does not tell which id it
    // belongs to.
    EXPECT_EQ(noteFlagFrames({QUuid::createUuid(), shown}), QList<QRectF>({QRectF(5, 6, 7, 8)}));
    // The second mark's key has to be built just as it was recorded, in upper case without braces,
    // or it would stay in the shared store.
    FrameMarks::shared().removeMark(QStringLiteral("memotab:Notes"));
    FrameMarks::shared().removeMark("timeline:note:" + shown.toString(QUuid::WithoutBraces).toUpper());
}

TEST(Session25Probes, FirstAndLastOfLists)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    EXPECT_EQ(lastID({a, b}), b);
    EXPECT_FALSE(lastID({}).has_value());
    EXPECT_TRUE(isFirstID(a, {a, b}));
    EXPECT_FALSE(isFirstID(b, {a, b}));
    // An empty list has no first id, so the answer is false rather than a read past the end.
    EXPECT_FALSE(isFirstID(a, {}));
    EXPECT_FALSE(lastNumberedChapter({}).has_value());
    const NumberedChapter last{2, Chapter{30, QStringLiteral("Quiet"), std::nullopt}};
    EXPECT_EQ(lastNumberedChapter({{0, Chapter{}}, last}), last);
}

TEST(Session25Probes, TheBurstRecordingIsSilenceThenFortyMillisecondBurstsEveryHalfSecond)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bursts.wav");
    ASSERT_TRUE(writeBursts(path, 2.0));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A 44-byte WAV header, then 2 s at 48000 samples a second in one channel, two bytes each:
    // 96000 samples.
    ASSERT_EQ(bytes.size(), 44 + 96000 * 2);
    EXPECT_EQ(bytes.mid(0, 4), "RIFF");
    // In a WAV header the sample size sits at byte 34 and the sample rate at byte 24, both
    // little-endian.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 34), 16);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 24), 48000u);
    // Counts samples that are not zero from "from" up to but not including "to". Each sample is
    // two bytes, after the header.
    auto loud = [&](qint64 from, qint64 to) {
        qint64 n = 0;
        for (qint64 i = from; i < to; ++i)
            n += qFromLittleEndian<qint16>(bytes.constData() + 44 + i * 2) != 0;
        return n;
    };
    EXPECT_EQ(loud(0, 48000), 0);
    // A burst of 40 ms is 1920 samples. A wave passes through zero now and then, so more than 1800
    // is asked for rather than all of them.
    EXPECT_GT(loud(48000, 48000 + 1920), 1800);
    // Starts one sample past the burst's 1920, so a last sample on the boundary is not judged. The
    // quiet then runs up to 72000, which is 1.5 s.
    EXPECT_EQ(loud(48000 + 1921, 72000), 0);
    EXPECT_GT(loud(72000, 72000 + 1920), 1800);
    EXPECT_EQ(loud(72000 + 1921, 96000), 0);
    float peak = 0;
    // Asks the sample function directly, so the peak is measured before it is turned into 16-bit
    // numbers.
    for (qint64 n = 48000; n < 48000 + 1920; ++n)
        peak = std::max(peak, std::abs(burstSample(n)));
    EXPECT_NEAR(peak, 0.4, 0.001);
    // The folder does not exist, so the file can't be opened and the writer has to report that by
    // its result.
    EXPECT_FALSE(writeBursts(dir.filePath("no-such-folder/bursts.wav"), 2.0));
}

} // namespace
} // namespace vellory::testing
