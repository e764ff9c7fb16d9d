/*
 * Checks the labels file through real saves and loads on disk. Saving writes a versioned JSON
 * object; loading gives the labels back tidied, or an empty map when the file can't be used. Such
 * a file is renamed with the clock's time and logged, so that a later save can't overwrite it. The
 * fixture therefore empties the data folder around each test and holds the clock still, which
 * makes the new name predictable.
 */
#include "analysis/listening/label_store.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "store/state_file.h"
#include "support/pipe_in_place.h"
#include "support/reads_as_owner.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace vellory {
namespace {

class LabelStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
        Clock::setShared(&clock);
    }
    // The shared clock points at a member of this fixture, so it must be withdrawn before the
    // fixture is destroyed.
    void TearDown() override
    {
        Clock::setShared(nullptr);
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
    }

    static QString path() { return stateFileLocation(QStringLiteral("labels.json")); }

    // A failed ASSERT returns from this helper only; the calling test carries on. The file closes
    // as the function ends, so the bytes are on disk before a load.
    static void write(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    ManualClock clock; // 2025-03-07 14:05:09 UTC
};

TEST_F(LabelStoreTest, SavesVersionTwoAndReadsItBack)
{
    // The second memo has no labels but must keep its entry through the round trip.
    const LabelStore::Labels labels = {{"memo-1", {"Vocals", "Guitar"}}, {"memo-2", {}}};
    LabelStore::save(labels); // the missing data folder is made by the first save
    EXPECT_EQ(LabelStore::load(), labels);

    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject top = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(top.value("version").toInt(), 2);
    // QJsonObject lists its keys alphabetically, whatever order they were written in.
    EXPECT_EQ(top.keys(), (QStringList{"labels", "version"}));
}

TEST_F(LabelStoreTest, AnEmptyMapIsWrittenAsAnEmptyObject)
{
    LabelStore::save({});
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject top = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(top.value("version").toInt(), 2);
    // toObject() gives an empty object for a missing value too, so the type is checked first.
    EXPECT_TRUE(top.value("labels").isObject());
    EXPECT_TRUE(top.value("labels").toObject().isEmpty());
}

// A file that can't give labels (undecodable, another version, refused by its rights) is
// set aside whole, said in one line, so the next save (the quit's) writes beside it.
TEST_F(LabelStoreTest, LoadingTidiesOldLabelsAndSetsOtherFilesAside)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        LabelStore::Labels expected;
        // An empty string still means the file is set aside, but leaves the wording of the reason
        // open, since every text starts with it.
        const char *why = nullptr; // the set-aside line's reason; none where the file reads
        bool refusedByItsRights = false;
    };
    const QString aside = "labels.json.unreadable-2025-03-07T140509Z";
    const Case cases[] = {
        {"claps become perc, repeats drop",
         R"({"version": 2, "labels": {"a": ["Claps", "Perc", "Vocals", "Perc"], "b": []}})",
         {{"a", {"Perc", "Vocals"}}, {"b", {}}}},
        {"extra keys are ignored", R"({"version": 2, "labels": {"a": ["Keys"]}, "note": 1})", {{"a", {"Keys"}}}},
        {"version 1", R"({"version": 1, "labels": {"a": ["Keys"]}})", {}, "version 1 is not 2"},
        {"a newer version", R"({"version": 3, "labels": {"a": ["Keys"]}})", {}, "version 3 is not 2"},
        {"a missing key", R"({"labels": {"a": ["Keys"]}})", {}, ""},
        {"not JSON", "labels?", {}, ""},
        {"refused by its rights", R"({"version": 2, "labels": {"a": ["Keys"]}})", {}, "cannot open", true},
    };
    const QString folder = QFileInfo(path()).absolutePath();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands still, so every set-aside file would get the same name; clearing the
        // folder keeps one case's file from reaching the next.
        QDir(folder).removeRecursively();
        write(c.bytes);
        if (c.refusedByItsRights) {
            ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::Permissions()));
        }
        LogCapture log;
        {
            // The guard covers the load alone and ends before the save and the checks below.
            const testing::ReadsAsOwner asOwner;
            EXPECT_EQ(LabelStore::load(), c.expected);
        }
        LabelStore::save(c.expected); // as the quit does
        QFile kept(c.why ? folder + "/" + aside : path());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // A set-aside file must keep its bytes exactly. One that reads is replaced by the tidied
        // labels: Claps, Perc, Vocals, Perc is saved as Perc, Vocals, and the extra "note" key is
        // gone.
        EXPECT_EQ(kept.readAll(), c.why ? c.bytes : *encodeStateJson(LabelStore::File{2, c.expected}));
        if (!c.why) {
            EXPECT_TRUE(log.lines().isEmpty());
            continue;
        }
        // The capture spans both load and save, so one line also shows that the save had nothing
        // to report.
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines()[0].startsWith("Could not read labels.json, set aside as " + aside + ": " + c.why))
            << log.lines()[0].toStdString();
    }
}

TEST_F(LabelStoreTest, AFailedSaveIsLogged)
{
    // A file where the data folder should be: nothing can be written there.
    const QString folder = QFileInfo(path()).absolutePath();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QFile block(folder);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    LogCapture capture;
    LabelStore::save({{"a", {"Beat"}}});
    ASSERT_EQ(capture.entries().size(), 1);
    EXPECT_EQ(capture.entries().first().level, LogLevel::Error);
    EXPECT_TRUE(capture.entries().first().text.startsWith("Could not save labels: "));
    EXPECT_TRUE(LabelStore::load().isEmpty());
    // TearDown removes a folder, not a plain file of that name, so the block must go here or it
    // would stop later tests from saving.
    QFile::remove(folder);
}

// The listener reads this file as it is made, so a pipe here would freeze the launch.
TEST_F(LabelStoreTest, APipeInPlaceOfTheFileReadsAsNoLabels)
{
    // Starts filled, so an empty map at the end can only come from a load that returned.
    LabelStore::Labels read = {{"x", {"Beat"}}};
    ASSERT_TRUE(test::readEndsWithPipeAt(path(), [&] { read = LabelStore::load(); }));
    EXPECT_TRUE(read.isEmpty());
}

} // namespace
} // namespace vellory
