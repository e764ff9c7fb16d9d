// Taking an import back with real files: the copies the app made go to the Trash (under
// the test's own data home), the sources that came only from the import go, memos whose
// files stay in the user's folders are hidden, and nothing in those folders moves; nor does
// anything reached through a link whatever road empties the Imported folder.
#include "fixtures/audio_fixtures.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/import/import_model.h"
#include "model_fixture.h"
#include "songs/songs_model.h"
#include "support/folder_snapshot.h"
#include "support/one_pool_thread.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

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
        QStringList names = QDir(trashFolder() + QStringLiteral("/files"))
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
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

// The Imported folder is emptied by three roads: choosing a different folder while only imports
// are read, removing the dropped-files source and taking an import back. Only what we copied in
// ever goes, never anything reached through a link.
TEST_F(ImportTakeBack, OnlyOurCopiesGoAndNothingThroughALink)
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
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(fixtures::writeTone(user + QStringLiteral("/2025030%1 101500.wav").arg(i + 1), 220 + 110 * i, 0.2));
        for (const char *name : {"CloudRecordings.db", "CloudRecordings.db-wal", "CloudRecordings.db-shm"})
            ASSERT_TRUE(fixtures::writeTextFile(user + "/" + name));
        QDir().mkpath(dataFolder());
        QStringList inImported; // the memos' files, as the import reads them
        if (c.shape == Shape::linkedImported) {
            ASSERT_TRUE(QFile::link(user, imported));
            for (const QString &name : QDir(user).entryList({"*.wav"}, QDir::Files))
                inImported << imported + "/" + name;
        } else {
            QDir().mkpath(imported);
            ASSERT_TRUE(fixtures::writeTone(imported + "/ours.wav", 550, 0.2));
            ASSERT_TRUE(QFile::link(user, imported + "/Demos"));
            ASSERT_TRUE(QFile::link(user + "/20250301 101500.wav", imported + "/theirs.wav"));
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
            Memo m = memo(dropped.prefix() + path.mid(imported.size()), QFileInfo(path).baseName(), int(memos.size()));
            m.url = path;
            memos.append(m);
        }
        switch (c.road) {
        case Road::chooseDifferentFolder: {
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
            m.firstRun().holdImport(ids);
            m.songs().takeInLibrary(memos);
            takeBack(m);
            break;
        }
        }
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
