// Taking an import back with real files: the copies the app made go to the Trash (under
// the test's own data home), the sources that came only from the import go, memos whose
// files stay in the user's folders are hidden, and nothing in those folders moves.
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/import/import_model.h"
#include "model_fixture.h"
#include "songs/songs_model.h"
#include "support/folder_snapshot.h"
#include "support/one_pool_thread.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace vellory::testing {
namespace {

class ImportTakeBack : public ModelTest
{
protected:
    // Every import and drop here ends on one processor too.
    const test::OnePoolThread onePoolThread;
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
        QStringList names;
        QDirIterator it(trashFolder() + QStringLiteral("/files"), QDir::Files | QDir::NoDotAndDotDot);
        while (it.hasNext())
            names.append(QFileInfo(it.next()).fileName());
        names.sort();
        return names;
    }
    static ImportSource source(ImportSource::Kind kind, const QString &name)
    {
        ImportSource s;
        s.id = QUuid::createUuid();
        s.kind = kind;
        s.name = name;
        s.added = QDateTime::currentDateTimeUtc();
        return s;
    }
    // A memo of `from` whose file is `path`, written when it does not exist yet.
    static Memo importedMemo(const ImportSource &from, const QString &path, int minutes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write(path.toUtf8());
        Memo m = memo(from.prefix() + QFileInfo(path).fileName(), QFileInfo(path).baseName(), minutes);
        m.url = path;
        return m;
    }
    void takeBack(AppModel &m)
    {
        ASSERT_TRUE(m.firstRun().importInHand());
        bool done = false;
        [](AppModel &model, ImportInHand hand, bool &flag) -> QCoro::Task<> {
            co_await model.firstRun().cancelImport(hand);
            flag = true;
        }(m, *m.firstRun().importInHand(), done);
        for (int i = 0; i < 200 && !done; ++i) {
            clock.advance(50);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(done);
    }
};

TEST_F(ImportTakeBack, CopiesGoToTheTrashAndTheUsersFilesOnlyHide)
{
    const QString imported = QDir(dataFolder()).filePath(QStringLiteral("Imported"));
    QTemporaryDir userFolder;
    struct Case
    {
        const char *name;
        bool droppedBefore;     // the Dropped files source held memos before the import
        bool folderBefore;      // the folder source held memos before the import
        bool droppedSourceStays;
        bool folderSourceStays;
        QStringList trash;      // the files sent to the Trash
        QByteArray removed;     // removed.json afterwards ("" when not written)
    };
    const Case cases[] = {
        {"new sources only", false, false, false, false, {"drop1.wav", "drop2.wav"}, ""},
        {"earlier dropped files", true, false, true, false, {"drop1.wav", "drop2.wav"}, ""},
        {"a folder that stays a source", false, true, false, true, {"drop1.wav", "drop2.wav"},
         "[\n    \"import:%1:new.m4a\"\n]\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataFolder()).removeRecursively();
        QDir(trashFolder()).removeRecursively();
        QDir(userFolder.path()).removeRecursively();
        QDir().mkpath(userFolder.path());
        const ImportSource dropped = source(ImportSource::Kind::dropped, ImportSource::droppedName);
        const ImportSource folder = source(ImportSource::Kind::folder, QStringLiteral("Samples"));
        QList<Memo> memos{memo(QStringLiteral("m0"), QStringLiteral("Idea 0"), 0),
                          memo(QStringLiteral("m1"), QStringLiteral("Idea 1"), 1)};
        if (c.droppedBefore)
            memos.append(importedMemo(dropped, imported + QStringLiteral("/old.wav"), 2));
        if (c.folderBefore)
            memos.append(importedMemo(folder, userFolder.filePath(QStringLiteral("old.m4a")), 3));
        library.memos = memos;
        AppModel &m = make(memos, sortOf({song("Summer", {"m0"})}, {"m1"}));
        m.importModel().replaceSources({dropped, folder});
        m.setScreen(Screen::songs);
        const SortState before = m.songs().state();

        // The import: two dropped copies and one recording of the user's folder.
        const QList<Memo> arrived{importedMemo(dropped, imported + QStringLiteral("/drop1.wav"), 4),
                                  importedMemo(dropped, imported + QStringLiteral("/drop2.wav"), 5),
                                  importedMemo(folder, userFolder.filePath(QStringLiteral("new.m4a")), 6)};
        QStringList ids;
        for (const Memo &memo : arrived)
            ids.append(memo.id);
        m.firstRun().holdImport(ids);
        m.songs().takeInLibrary(memos + arrived);
        const QMap<QString, QString> userBefore = test::folderSnapshot(userFolder.path());

        takeBack(m);
        EXPECT_FALSE(m.firstRun().importInHand());
        EXPECT_EQ(trashed(), c.trash);
        QStringList kept;
        for (const ImportSource &s : m.importModel().sources())
            kept.append(s.name);
        EXPECT_EQ(kept.contains(ImportSource::droppedName), c.droppedSourceStays);
        EXPECT_EQ(kept.contains(QStringLiteral("Samples")), c.folderSourceStays);
        EXPECT_EQ(QFileInfo::exists(imported + QStringLiteral("/old.wav")), c.droppedBefore)
            << "earlier copies stay unless their source went";
        EXPECT_EQ(readData(QStringLiteral("removed.json")),
                  QString::fromUtf8(c.removed).arg(folder.id.toString(QUuid::WithoutBraces).toUpper()).toUtf8());
        EXPECT_EQ(test::folderSnapshot(userFolder.path()), userBefore) << "the user's folder is untouched";
        EXPECT_EQ(m.songs().state().songs, before.songs);
        EXPECT_EQ(m.cornerCards().toast(), QStringLiteral("Import stopped. Nothing from it was kept."));
        app.reset();
    }
}

TEST_F(ImportTakeBack, TwoImportsBeforeTheListenEndsGoTogether)
{
    const QString imported = QDir(dataFolder()).filePath(QStringLiteral("Imported"));
    const ImportSource dropped = source(ImportSource::Kind::dropped, ImportSource::droppedName);
    AppModel &m = make({memo(QStringLiteral("m0"), QStringLiteral("Idea 0"), 0)}, sortOf({}, {"m0"}));
    m.importModel().replaceSources({dropped});
    m.setScreen(Screen::songs);
    const Memo first = importedMemo(dropped, imported + QStringLiteral("/first.wav"), 1);
    const Memo second = importedMemo(dropped, imported + QStringLiteral("/second.wav"), 2);
    m.firstRun().holdImport({first.id});
    m.songs().takeInLibrary({memo(QStringLiteral("m0"), QStringLiteral("Idea 0"), 0), first});
    m.firstRun().holdImport({second.id});
    m.songs().takeInLibrary({memo(QStringLiteral("m0"), QStringLiteral("Idea 0"), 0), first, second});
    takeBack(m);
    EXPECT_EQ(trashed(), (QStringList{"first.wav", "second.wav"}));
    EXPECT_TRUE(m.importModel().sources().isEmpty());
}

} // namespace
} // namespace vellory::testing
