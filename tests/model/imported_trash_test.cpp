// The Imported folder is emptied into the Trash by three roads (choosing a different folder
// while only imports are read, removing the dropped-files source, taking an import back): only
// what we copied in ever goes, never anything reached through a link.
#include "fixtures/audio_fixtures.h"
#include "model/app_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/import/import_model.h"
#include "model_fixture.h"
#include "songs/songs_model.h"
#include "support/folder_snapshot.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

// Builds an Imported folder that is a link, or that holds links, empties it by one of three roads,
// and compares the Trash and the linked folder with what is expected. Each case deletes the
// folders of the one before, sets up the disk, then the source and memos that name it, and only
// then lets the model act. The Trash is read once the app is gone. The fixture clears that Trash
// after each test and drives the road that finishes asynchronously.
class ImportedTrash : public ModelTest
{
protected:
    void TearDown() override
    {
        QDir(trashFolder()).removeRecursively();
        ModelTest::TearDown();
    }
    static QString trashFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    }
    static QStringList trashed()
    {
        // QDir leaves out dotfiles and broken links unless Hidden and System are asked for;
        // without them a link wrongly moved here could go unseen.
        QStringList names = QDir(trashFolder() + QStringLiteral("/files"))
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    }
    void takeBack(AppModel &m)
    {
        ASSERT_TRUE(m.firstRun().importInHand());
        bool done = false;
        // The lambda captures nothing because it is a temporary: a capture would be gone by the
        // time the coroutine resumes after co_await. Parameters live in the coroutine's own frame,
        // so the hand is kept there as a copy.
        [](AppModel &model, ImportInHand hand, bool &flag) -> QCoro::Task<> {
            co_await model.firstRun().cancelImport(hand);
            flag = true;
        }(m, *m.firstRun().importInHand(), done);
        // Up to 200 turns of 50 ms, 10 s on the test clock, let timers and queued events finish
        // the cancelling.
        for (int i = 0; i < 200 && !done; ++i) {
            clock.advance(50);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(done);
    }
};

TEST_F(ImportedTrash, OnlyOurCopiesGoAndNothingThroughALink)
{
    enum class Road { chooseDifferentFolder, removeDroppedSource, takeImportBack };
    enum class Shape { linkedImported, linksInsideImported };
    const struct
    {
        const char *name;
        Road road;
        Shape shape;
        QStringList trash;
    } cases[] = {
        {"a linked Imported folder, choosing a different folder (the report's case)", Road::chooseDifferentFolder,
         Shape::linkedImported, {}},
        {"a linked Imported folder, removing the dropped files", Road::removeDroppedSource, Shape::linkedImported, {}},
        {"a linked Imported folder, taking the import back", Road::takeImportBack, Shape::linkedImported, {}},
        {"links in the Imported folder, choosing a different folder", Road::chooseDifferentFolder,
         Shape::linksInsideImported, {"ours.wav"}},
        {"links in the Imported folder, removing the dropped files", Road::removeDroppedSource,
         Shape::linksInsideImported, {"ours.wav"}},
        {"links in the Imported folder, taking the import back", Road::takeImportBack, Shape::linksInsideImported,
         {"ours.wav"}},
    };
    const QString user = fixtures::freshFolder() + "/Recordings copy";
    const QString imported = dataFolder() + "/Imported";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataFolder()).removeRecursively();
        QDir(trashFolder()).removeRecursively();
        QDir(user).removeRecursively();
        // A copy of a Recordings folder: memos and the database with its side files.
        QDir().mkpath(user);
        // Gives 20250301, 20250302 and 20250303 with tones of 220, 330 and 440; the links case
        // names the first two again.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(fixtures::writeTone(user + QStringLiteral("/2025030%1 101500.wav").arg(i + 1), 220 + 110 * i, 0.2));
        for (const char *name : {"CloudRecordings.db", "CloudRecordings.db-wal", "CloudRecordings.db-shm"})
            ASSERT_TRUE(fixtures::writeTextFile(user + "/" + name));
        QDir().mkpath(dataFolder());
        QStringList inImported; // the memos' files, as the import reads them
        if (c.shape == Shape::linkedImported) {
            ASSERT_TRUE(QFile::link(user, imported));
            // The names are listed in the target but joined to the link's path, so the model is
            // offered files that seem to lie in Imported.
            for (const QString &name : QDir(user).entryList({"*.wav"}, QDir::Files))
                inImported << imported + "/" + name;
        } else {
            QDir().mkpath(imported);
            ASSERT_TRUE(fixtures::writeTone(imported + "/ours.wav", 550, 0.2));
            ASSERT_TRUE(QFile::link(user, imported + "/Demos"));
            ASSERT_TRUE(QFile::link(user + "/20250301 101500.wav", imported + "/theirs.wav"));
            // Only the first is a file of the folder itself. The second is a link to a file and
            // the third is reached through a linked folder, so just ours.wav may reach the Trash.
            inImported << imported + "/ours.wav" << imported + "/theirs.wav" << imported + "/Demos/20250302 101500.wav";
        }
        const QMap<QString, QString> before = test::folderSnapshot(user);

        ImportSource dropped;
        dropped.id = QUuid::createUuid();
        dropped.kind = ImportSource::Kind::dropped;
        dropped.name = ImportSource::droppedName;
        dropped.added = QDateTime::currentDateTimeUtc();
        QList<Memo> memos;
        for (const QString &path : std::as_const(inImported)) {
            // The ID is the source's prefix plus the path below Imported with its slash, such as
            // /ours.wav or /Demos/20250302 101500.wav.
            Memo m = memo(dropped.prefix() + path.mid(imported.size()), QFileInfo(path).baseName(), int(memos.size()));
            m.url = path;
            memos.append(m);
        }
        switch (c.road) {
        case Road::chooseDifferentFolder: {
            // Written before the model is made and launched, because the launch has to find the
            // source on disk to open the greeting on imports alone.
            writeState(QStringLiteral("sources.json"), ImportSources{dropped});
            AppModel &m = make();
            QCoro::waitFor(m.launch());
            ASSERT_EQ(m.screen(), Screen::greeting);
            ASSERT_TRUE(m.importOnly());
            m.greetingChooseDifferentFolder();
            EXPECT_EQ(m.screen(), Screen::welcome);
            EXPECT_TRUE(m.importModel().sources().isEmpty());
            break;
        }
        case Road::removeDroppedSource: {
            AppModel &m = make();
            m.importModel().replaceSources({dropped});
            m.importModel().removeImportSource(dropped.id);
            EXPECT_TRUE(m.importModel().sources().isEmpty());
            break;
        }
        case Road::takeImportBack: {
            library.memos = memos;
            AppModel &m = make();
            m.importModel().replaceSources({dropped});
            m.setScreen(Screen::songs);
            QStringList ids;
            for (const Memo &memo : std::as_const(memos))
                ids.append(memo.id);
            // The IDs are held as the import in hand before the library takes the memos in;
            // takeBack stops at its first check if nothing is held.
            m.firstRun().holdImport(ids);
            m.songs().takeInLibrary(memos);
            takeBack(m);
            break;
        }
        }
        // The app ends first, so the checks also cover whatever its closing does to the folders.
        app.reset();
        EXPECT_EQ(trashed(), c.trash);
        EXPECT_EQ(test::folderSnapshot(user), before) << "nothing of the link's target moved";
        if (c.shape == Shape::linksInsideImported) {
            EXPECT_TRUE(QFileInfo(imported + "/Demos").isSymLink()) << "a link is never moved";
            EXPECT_TRUE(QFileInfo(imported + "/theirs.wav").isSymLink());
        } else {
            EXPECT_TRUE(QFileInfo(imported).isSymLink());
        }
    }
}

} // namespace
} // namespace vellory::testing
