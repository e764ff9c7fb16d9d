// The counted folder search's pause: none sleeps nothing; a pause sleeps once per recording
// found, only in the search that counts, and is gone again once cleared.
#include "model/import/import_scan.h"
#include "model/import/import_source.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class ImportScanPause : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The files are empty: the search goes by name and needs no sound in them.
        for (const char *name : {"one.m4a", "two.wav", "notes.txt", "three.mp3"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // Notes the sleeps asked for instead of sleeping, so the test takes no real time. The hook
        // holds this fixture and must be gone before it is.
        setImportScanSleep([this](int ms) { slept.push_back(ms); });
    }
    // Both settings outlive the test object, so they are put back here, which also runs after a
    // failed assertion.
    void TearDown() override
    {
        setImportScanPause(std::nullopt);
        setImportScanSleep({});
    }
    void scan(bool counted)
    {
        ScanCount count;
        const ImportSource source{QUuid::createUuid(), ImportSource::Kind::folder, QStringLiteral("Samples")};
        // Passing a count is what makes this a counted search; the null pointer gives the plain
        // one.
        ASSERT_TRUE(scanImportFolder(folder.path(), source, counted ? &count : nullptr).has_value());
    }

    QTemporaryDir folder;
    std::vector<int> slept;
};

TEST_F(ImportScanPause, SleepsPerRecordingFoundOnlyWhileSet)
{
    EXPECT_EQ(importScanPause(), std::nullopt);
    scan(true);
    EXPECT_TRUE(slept.empty()) << "no pause: no sleep";

    setImportScanPause(5);
    EXPECT_EQ(importScanPause(), 5);
    scan(true);
    EXPECT_EQ(slept, std::vector<int>({5, 5, 5})) << "three recordings, the text file passed over";

    // The pause of 5 stays set here, so the missing count alone keeps the next search from
    // sleeping.
    slept.clear();
    scan(false);
    EXPECT_TRUE(slept.empty()) << "a search that does not count is not the sheet's";

    setImportScanPause(std::nullopt);
    scan(true);
    EXPECT_TRUE(slept.empty());
}

} // namespace
} // namespace vellory::testing
