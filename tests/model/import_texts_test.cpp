// The words every import, drop and batch sort ends with.
#include "model/arrivals/auto_sorted.h"
#include "model/import/import_texts.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// Compares the import texts with wording written out in full: plain calls go in and the returned
// line, split or answer is checked against a literal, so a change of wording has to be made here
// as well. The tests share no state and can run in any order.
TEST(ImportTexts, FixedExamplesHold)
{
    EXPECT_TRUE(importTextExamplesHold());
}

TEST(ImportTexts, SummaryLineEdges)
{
    // Counts below zero read as zero: -3, -1, -2 and -5 give the same line as four zeros. A kind
    // with no files gets no sentence.
    const struct
    {
        int added, alreadyHere, notAudio, unreadable;
        const char16_t *line;
    } cases[] = {
        {0, 0, 0, 0, u"Nothing added."},
        {-3, -1, -2, -5, u"Nothing added."},
        {1, 1, 0, 0, u"1 added. 1 skipped, already here."},
        {0, 0, 0, 2, u"Nothing added. 2 files couldn\u2019t be read."},
        {1200, 0, 0, 0, u"1200 added."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(importSummaryLine(c.added, c.alreadyHere, c.notAudio, c.unreadable), QString::fromUtf16(c.line))
            << c.added << ' ' << c.alreadyHere << ' ' << c.notAudio << ' ' << c.unreadable;
}

TEST(ImportTexts, PassedOverNamesAreSortedByKind)
{
    // The extension decides, whatever its case: OLD.ZIP goes into the first number, while README,
    // having none, goes into the second.
    const struct
    {
        QStringList names;
        PassedOverSplit split;
    } cases[] = {
        {{QStringLiteral("OLD.ZIP")}, {1, 0}},
        {{QStringLiteral("README")}, {0, 1}},
        {{QStringLiteral("/a/b/take.OPUS"), QStringLiteral("cover.jpg")}, {1, 1}},
        {{QStringLiteral("song.mid"), QStringLiteral("notes.txt")}, {1, 1}}, // the type database calls MIDI audio
        {{}, {0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitPassedOver(c.names), c.split) << c.names.join(QLatin1Char(',')).toStdString();
}

TEST(ImportTexts, FolderLineAndNameList)
{
    EXPECT_EQ(foundRecordingsLine(1, QStringLiteral("Demos"), 1), QStringLiteral("Found 1 recording in Demos. 1 is already here."));
    EXPECT_EQ(foundRecordingsLine(0, QStringLiteral("Demos"), 0), QStringLiteral("Found 0 recordings in Demos."));
    EXPECT_EQ(dropNameList({}), QString());
    EXPECT_EQ(dropNameList({QStringLiteral("a")}), QStringLiteral("a"));
    EXPECT_EQ(dropNameList({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a and b"));
    // Four names keep only the first and count the rest, 4 - 1 = 3.
    EXPECT_EQ(dropNameList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}),
              QStringLiteral("a and 3 others"));
}

TEST(ImportTexts, RecordingExtensions)
{
    for (const char *name : {"TAKE.M4A", "take.Opus", "x.3GP", "/m/demo/a.wav"})
        EXPECT_TRUE(hasImportableExtension(QString::fromLatin1(name))) << name;
    // The bare name m4a has no dot, so it has no extension to match.
    for (const char *name : {"notes.txt", "take", "songs.zip", "m4a"})
        EXPECT_FALSE(hasImportableExtension(QString::fromLatin1(name))) << name;
}

} // namespace
} // namespace vellory
