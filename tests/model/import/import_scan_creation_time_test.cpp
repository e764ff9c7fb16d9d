// A listed recording is dated by its container's creation time, unless that time lies more
// than a day after the moment of reading: a far date read back wrong (2029, 2036) is no date,
// and the file's own date holds. The moment is the one handed in, else the shared clock's.
#include "model/import/import_scan.h"
#include "model/import/import_source.h"
#include "platform/clock.h"

#include "fixtures/audio_fixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

TEST(ImportScanCreationTime, ATagLaterThanTheReadingIsNoDateAndTheFilesOwnDateHolds)
{
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);
    const QDateTime fileDate(QDate(2025, 1, 2), QTime(10, 0), Qt::UTC);
    const QString tone = fixtures::freshFolder() + "/tone.wav";
    ASSERT_TRUE(fixtures::writeTone(tone, 440, 1));
    const struct
    {
        const char *name;
        std::optional<QDateTime> tag;
        bool byTheSharedClock; // no moment handed in: the shared clock, set to `now`, tells it
        QDateTime dated;
    } cases[] = {
        {"a past tag", QDateTime(QDate(2023, 7, 14), QTime(18, 30, 5), Qt::UTC), false,
         QDateTime(QDate(2023, 7, 14), QTime(18, 30, 5), Qt::UTC)},
        {"a tag of the moment of reading", now, false, now},
        {"a tag within the day after it", now.addSecs(20 * 3600), false, now.addSecs(20 * 3600)},
        {"a tag two days after it", now.addDays(2), false, fileDate},
        {"a far date read back from a 32-bit header", QDateTime(QDate(2036, 2, 7), QTime(6, 28, 16), Qt::UTC), false,
         fileDate},
        {"a 2029 tag", QDateTime(QDate(2029, 3, 1), QTime(9, 0), Qt::UTC), false, fileDate},
        {"no tag", std::nullopt, false, fileDate},
        // Before the wall clock's today but after the shared clock's: the shared clock rules.
        {"a tag after the shared clock's now", now.addDays(5), true, fileDate},
        {"a past tag by the shared clock", now.addDays(-5), true, now.addDays(-5)},
    };
    ManualClock shared(now);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = fixtures::freshFolder();
        const QString path = folder + "/Take.m4a";
        ASSERT_TRUE(fixtures::convertAudio(tone, path, c.tag));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(fileDate, QFileDevice::FileModificationTime));
        }
        const ImportSource source{QUuid::createUuid(), ImportSource::Kind::folder, QStringLiteral("Other disk")};
        std::optional<QList<Memo>> memos;
        if (c.byTheSharedClock) {
            Clock::setShared(&shared);
            memos = scanImportFolder(folder, source);
            Clock::setShared(nullptr);
        } else {
            memos = scanImportFolder(folder, source, nullptr, nullptr, now);
        }
        ASSERT_TRUE(memos.has_value());
        ASSERT_EQ(memos->size(), 1);
        EXPECT_EQ(memos->first().date, c.dated) << memos->first().date.toString(Qt::ISODate).toStdString();
        QDir(folder).removeRecursively();
    }
}

} // namespace
} // namespace vellory::testing
