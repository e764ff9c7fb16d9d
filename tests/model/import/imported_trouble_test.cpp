// A drop when the Imported folder can take nothing (a link the user left at its place, a
// folder of someone else's, one that can't be written): nothing is copied anywhere, and the
// toast says why and what to do, never that the files couldn't be read. On the songs screen
// and off it alike.
#include "fixtures/audio_fixtures.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/import/import_model.h"
#include "model/import/import_source.h"
#include "model/model_fixture.h"
#include "support/one_pool_thread.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>
#include <sys/mount.h>
#include <unistd.h>

namespace vellory::testing {
namespace {

class ImportedTroubleTest : public ModelTest
{
protected:
    const test::OnePoolThread onePoolThread;
    void TearDown() override
    {
        // The flag is still set when an assertion ended the test early. The detaching unmount
        // succeeds even while something holds the folder open, and it comes before the base's own
        // clearing up.
        if (mounted)
            ::umount2(QFile::encodeName(importedFolderPath()).constData(), MNT_DETACH);
        ModelTest::TearDown();
    }
    QTemporaryDir recordings;
    bool mounted = false;
};

TEST_F(ImportedTroubleTest, ADropTheImportedFolderCannotTakeSaysWhyAndWhatToDo)
{
    // The one memo in the library is the measure at the end of each case: a count other than 1
    // means that something came in.
    library.memos = {memo("a", "Old idea")};
    AppModel &m = make({}, sortOf({song("Song", {"a"})}));
    m.setFolder(recordings.path());
    QCoro::waitFor(m.loadLibraryAndSongs());
    const QString from = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTone(from + "/riff.wav", 440, 1));
    ASSERT_TRUE(fixtures::writeTextFile(from + "/lyrics.txt"));
    const QString elsewhere = fixtures::freshFolder() + "/Moved Imported";
    const QString imported = importedFolderPath();
    const QString link =
        QStringLiteral("Nothing added. The Imported folder is a link: take the link away, or add its folder as an import folder.");
    const QString notOurs = QStringLiteral("Nothing added. The Imported folder isn't a folder of yours.");
    enum class Put { linkToFolder, brokenLink, file, othersFolder, readOnlyDisk };
    const struct
    {
        const char *name;
        Put put;
        QString toast;
    } cases[] = {
        {"a link to where the user moved it (the report's case)", Put::linkToFolder, link},
        {"a link to a disk not mounted", Put::brokenLink, link},
        {"a file at its place", Put::file, notOurs},
        {"another user's folder", Put::othersFolder, notOurs},
        {"a folder on a disk that can't be written", Put::readOnlyDisk,
         QStringLiteral("Nothing added. The Imported folder can't be written to.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters. A mounted folder can't be removed, so the disk goes first. Then
        // remove() takes away a link or a file; left in place, a link would lead
        // removeRecursively() into the folder it points to and empty that. A real folder is left
        // for the last call.
        if (mounted)
            ::umount2(QFile::encodeName(imported).constData(), MNT_DETACH);
        mounted = false;
        QFile::remove(imported);
        QDir(imported).removeRecursively();
        QDir(elsewhere).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_TRUE(fixtures::writeTextFile(elsewhere + "/mine.txt", "the user's"));
        switch (c.put) {
        case Put::linkToFolder: ASSERT_TRUE(QFile::link(elsewhere, imported)); break;
        // Nothing is ever made at this path, so the link leads nowhere. It lies inside the folder
        // that the snapshot covers, so a drop that created it would show.
        case Put::brokenLink: ASSERT_TRUE(QFile::link(elsewhere + "/gone", imported)); break;
        case Put::file: ASSERT_TRUE(fixtures::writeTextFile(imported, "someone's notes")); break;
        case Put::othersFolder:
            ASSERT_TRUE(QDir().mkpath(imported));
            // Without the right to give folders away the case is passed over: continue leaves the
            // switch and goes on with the next case.
            if (::chown(QFile::encodeName(imported).constData(), 4321, 4321) != 0)
                continue; // only the owner of everything can give a folder away
            break;
        case Put::readOnlyDisk:
            ASSERT_TRUE(QDir().mkpath(imported));
            // The disk's top folder belongs to the user who mounts it, so it is the writing that
            // fails and not the ownership. Mounting needs special rights too; without them the
            // case is passed over.
            mounted = ::mount("tmpfs", QFile::encodeName(imported).constData(), "tmpfs", MS_RDONLY, "size=64k,mode=0700") == 0;
            if (!mounted)
                continue; // no disk can be mounted here
            break;
        }
        // Taken after the case is set up, and of the parent folder, so a file written beside the
        // link's target is noticed as well as one inside it.
        const QStringList before = fixtures::folderSnapshot(QFileInfo(elsewhere).path());
        for (const Screen screen : {Screen::songs, Screen::welcome}) {
            SCOPED_TRACE(screen == Screen::songs ? "on the songs screen" : "on the import sheet");
            m.setScreen(screen);
            // Without clearing the toast and the log, the second screen could pass on what the
            // first one left.
            m.cornerCards().setToast(std::nullopt);
            log.clear();
            // One file is a good recording and one is no audio, so the toast must speak of the
            // folder although one of the files couldn't have come in anyway.
            QCoro::waitFor(m.importModel().takeDrop({from + "/riff.wav", from + "/lyrics.txt"}, std::nullopt));
            EXPECT_EQ(m.cornerCards().toast(), c.toast);
            EXPECT_TRUE(log.contains("Drop toast: " + c.toast));
            EXPECT_EQ(fixtures::folderSnapshot(QFileInfo(elsewhere).path()), before) << "nothing written where it leads";
        }
        EXPECT_EQ(m.songs().allMemos().size(), 1) << "nothing came in";
    }
    // The loop clears up only before a case, so what the last one left is taken away here.
    // Resetting the flag keeps TearDown from unmounting a second time.
    if (mounted)
        ::umount2(QFile::encodeName(imported).constData(), MNT_DETACH);
    mounted = false;
    QFile::remove(imported);
    QDir(imported).removeRecursively();
}

} // namespace
} // namespace vellory::testing
