#include "analysis/listening/label_store.h"
#include "platform/logger.h"
#include "store/state_file.h"
#include "support/pipe_in_place.h"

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
    void SetUp() override { QDir(QFileInfo(path()).absolutePath()).removeRecursively(); }
    void TearDown() override { QDir(QFileInfo(path()).absolutePath()).removeRecursively(); }

    static QString path() { return stateFileLocation(QStringLiteral("labels.json")); }

    static void write(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(LabelStoreTest, SavesVersionTwoAndReadsItBack)
{
    const LabelStore::Labels labels = {{"memo-1", {"Vocals", "Guitar"}}, {"memo-2", {}}};
    LabelStore::save(labels); // the missing data folder is made by the first save
    EXPECT_EQ(LabelStore::load(), labels);

    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject top = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(top.value("version").toInt(), 2);
    EXPECT_EQ(top.keys(), (QStringList{"labels", "version"}));
}

TEST_F(LabelStoreTest, AnEmptyMapIsWrittenAsAnEmptyObject)
{
    LabelStore::save({});
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject top = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(top.value("version").toInt(), 2);
    EXPECT_TRUE(top.value("labels").isObject());
    EXPECT_TRUE(top.value("labels").toObject().isEmpty());
}

TEST_F(LabelStoreTest, LoadingTidiesOldLabelsAndRefusesOtherFiles)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        LabelStore::Labels expected;
    };
    const Case cases[] = {
        {"claps become perc, repeats drop",
         R"({"version": 2, "labels": {"a": ["Claps", "Perc", "Vocals", "Perc"], "b": []}})",
         {{"a", {"Perc", "Vocals"}}, {"b", {}}}},
        {"extra keys are ignored", R"({"version": 2, "labels": {"a": ["Keys"]}, "note": 1})", {{"a", {"Keys"}}}},
        {"version 1 counts as unlabelled", R"({"version": 1, "labels": {"a": ["Keys"]}})", {}},
        {"a missing key", R"({"labels": {"a": ["Keys"]}})", {}},
        {"not JSON", "labels?", {}},
    };
    for (const Case &c : cases) {
        write(c.bytes);
        EXPECT_EQ(LabelStore::load(), c.expected) << c.name;
        EXPECT_TRUE(QFile::exists(path())) << c.name << ": the file stays in place";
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
    QFile::remove(folder);
}

// The listener reads this file as it is made, so a pipe here would freeze the launch.
TEST_F(LabelStoreTest, APipeInPlaceOfTheFileReadsAsNoLabels)
{
    LabelStore::Labels read = {{"x", {"Beat"}}};
    ASSERT_TRUE(test::readEndsWithPipeAt(path(), [&] { read = LabelStore::load(); }));
    EXPECT_TRUE(read.isEmpty());
}

} // namespace
} // namespace vellory
