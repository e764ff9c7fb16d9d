// An import folder that holds our data folder (the home folder does): the search lists the
// user's recordings below it and never a file of ours, nor one in a hidden folder. Our data
// folder itself, or a link to it, lists nothing.
#include "model/import/import_model.h"
#include "model/import/import_scan.h"
#include "model/import/import_source.h"
#include "platform/app_identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The data folder for a scope's life in a home of its own, so what other tests of the program
// leave in the program's home is never listed as the user's.
class OwnDataHome
{
public:
    OwnDataHome() : m_before(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("xdg_data_home")));
    }
    ~OwnDataHome() { qputenv("XDG_DATA_HOME", m_before); }
    OwnDataHome(const OwnDataHome &) = delete;
    OwnDataHome &operator=(const OwnDataHome &) = delete;
    QString path() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    QByteArray m_before;
};

class ImportScanOwnFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataFolder().startsWith(home + "/")) << "the home folder holds the data folder";
        for (const QString &name : made)
            touch(home + "/" + name);
        // As another test of this program leaves it.
        touch(programHome + "/fixtures/left-by-another-test/take.wav");
    }
    void TearDown() override { QDir(programHome + "/fixtures/left-by-another-test").removeRecursively(); }
    QStringList listed(const QString &folder) const
    {
        const ImportSource source{QUuid::createUuid(), ImportSource::Kind::folder, QStringLiteral("Home")};
        const std::optional<QList<Memo>> memos = scanImportFolder(folder, source);
        EXPECT_TRUE(memos.has_value());
        QStringList names;
        for (const Memo &memo : memos.value_or(QList<Memo>{}))
            names << QDir(home).relativeFilePath(memo.url);
        names.sort();
        return names;
    }

    const QString programHome = qEnvironmentVariable("VELLORY_TEST_HOME");
    const OwnDataHome ownHome;
    const QString home = ownHome.path();
    const QString data = QDir(home).relativeFilePath(dataFolder());
    const QStringList made{"Music/a.m4a",
                           "top.wav",
                           "notes.txt",
                           ".hidden/b.m4a",
                           data + "/stems/ABC/voice.m4a",
                           data + "/stems/ABC/music.m4a",
                           data + "/Imported/dropped.m4a",
                           data + "/sort.json"};
};

TEST_F(ImportScanOwnFolder, AFolderHoldingOursListsOnlyTheUsersRecordings)
{
    const QString dataHome = QFileInfo(dataFolder()).path();
    const struct
    {
        const char *name;
        QString folder;
        QStringList listed;
    } cases[] = {
        {"the home folder (the report's case)", home, {"Music/a.m4a", "top.wav"}},
        {"the data folder's parent", dataHome, {}},
        {"the dropped files' folder inside ours", dataFolder() + "/Imported", {data + "/Imported/dropped.m4a"}},
        {"our data folder itself", dataFolder(), {}},
        {"a link to our data folder", home + "/Vellory link", {}},
    };
    ASSERT_TRUE(QFile::link(dataFolder(), home + "/Vellory link"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(c.folder), c.listed);
    }
    EXPECT_EQ(countNotAudio(dataHome), 0) << "our state files are not the import's";
    EXPECT_EQ(countNotAudio(dataFolder()), 0);
}

} // namespace
} // namespace vellory::testing
