// The whole road of import on real files, headless: a recording copied into a watched import
// folder reaches Loose ideas on its own, and a dropped zip of recordings is taken in and told
// in one summary line.
#include "fixtures/audio_fixtures.h"
#include "model/arrivals/arrivals_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "fixtures/zip_maker.h"
#include "model/import/import_model.h"
#include "model/import/import_scan.h"
#include "model/import/import_source.h"
#include "model_fixture.h"
#include "songs/import_id.h"
#include "support/eventually.h"
#include "support/one_pool_thread.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

class ImportEndToEndTest : public ModelTest
{
protected:
    // Every import and drop here ends on one processor too.
    const test::OnePoolThread onePoolThread;
    void SetUp() override
    {
        ModelTest::SetUp();
        forgetResolvedSourceFolders();
    }
    // A library with memos in songs, on the songs screen.
    AppModel &loaded()
    {
        library.memos = {memo("a", "Old idea"), memo("b", "Other idea")};
        AppModel &m = make({}, sortOf({song("Song", {"a"}), song("Other", {"b"})}));
        m.setFolder(recordings.path());
        QCoro::waitFor(m.loadLibraryAndSongs());
        m.setScreen(Screen::songs);
        return m;
    }
    QStringList looseWithPrefix(AppModel &m, const QString &prefix) const
    {
        QStringList ids;
        for (const QString &id : m.songs().state().looseIDs)
            if (id.startsWith(prefix))
                ids.append(id);
        return ids;
    }
    QTemporaryDir recordings;
};

TEST_F(ImportEndToEndTest, AFileCopiedIntoAWatchedFolderReachesLooseIdeas)
{
    AppModel &m = loaded();
    const QString watched = fixtures::freshFolder() + "/Phone";
    ASSERT_TRUE(QDir().mkpath(watched));
    ASSERT_TRUE(QCoro::waitFor(m.importModel().addImportFolder(watched, "Phone", true)));
    ASSERT_EQ(m.arrivals().sourceWatcherCount(), 1);
    const QString prefix = m.importModel().sources().constLast().prefix();
    const int timers = clock.pendingCount();

    const QString made = fixtures::freshFolder() + "/riff.wav";
    ASSERT_TRUE(fixtures::writeTone(made, 440, 2));
    ASSERT_TRUE(QFile::copy(made, watched + "/riff.wav"));
    // The watcher waits for the writes to settle for 2 s on the clock, then reads again.
    ASSERT_TRUE(test::eventually([&] { return clock.pendingCount() > timers; }));
    EXPECT_TRUE(looseWithPrefix(m, prefix).isEmpty());
    clock.advance(2'000);
    ASSERT_TRUE(test::eventually([&] { return !looseWithPrefix(m, prefix).isEmpty(); }));
    EXPECT_EQ(looseWithPrefix(m, prefix), QStringList{prefix + "/riff.wav"});
    EXPECT_EQ(m.cornerCards().toast(), QStringLiteral("New recording added to Loose ideas."));
}

TEST_F(ImportEndToEndTest, ADroppedZipIsTakenInAndToldInOneLine)
{
    AppModel &m = loaded();
    const QString from = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTone(from + "/verse.wav", 440, 2));
    ASSERT_TRUE(fixtures::writeTones(from + "/chorus.wav", {330, 550}, 3));
    const QString zip = from + "/Demos.zip";
    ASSERT_TRUE(fixtures::writeZip(zip, {fixtures::zipFileEntry("Demos/verse.wav", from + "/verse.wav"),
                                         fixtures::zipFileEntry("Demos/chorus.wav", from + "/chorus.wav"),
                                         {"Demos/lyrics.txt", "words"}}));
    const QStringList before = fixtures::folderSnapshot(from);

    QCoro::waitFor(m.importModel().takeDrop({zip}, std::nullopt));
    ASSERT_TRUE(m.importModel().droppedSource().has_value());
    const QString prefix = m.importModel().droppedSource()->prefix();
    QStringList taken = looseWithPrefix(m, prefix);
    taken.sort();
    EXPECT_EQ(taken.size(), 2);
    for (const QString &id : taken)
        EXPECT_TRUE(id.endsWith("/verse.wav") || id.endsWith("/chorus.wav")) << id.toStdString();
    EXPECT_EQ(m.cornerCards().toast(), QStringLiteral("2 added. 1 skipped, not audio."));
    EXPECT_EQ(fixtures::folderSnapshot(from), before);
    finishDropClosingLines();
    EXPECT_TRUE(log.contains("Drop done: 2 added, 0 already here, 1 skipped, 0 connections"));
}

// A dropped archive holding recordings the library already has keeps no second copy of them in
// the Imported folder, its link entries are named as links, and the toast says so. A recording
// set aside for the same sound in other bytes stays, to be brought in after all.
TEST_F(ImportEndToEndTest, ADroppedZipKeepsNoSecondCopyOfWhatIsHereAndNamesItsLinks)
{
    const QString voiceMemos = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTones(voiceMemos + "/chord.wav", {261.63, 329.63, 392}, 8));
    ASSERT_TRUE(fixtures::writeTone(voiceMemos + "/hum.wav", 440, 3));
    Memo chord = memo("a", "Chord", 0, 8.0), hum = memo("b", "Hum", 1, 3.0);
    chord.url = voiceMemos + "/chord.wav";
    hum.url = voiceMemos + "/hum.wav";
    library.memos = {chord, hum};
    AppModel &m = make({}, sortOf({song("Song", {"a"}), song("Other", {"b"})}));
    m.setFolder(recordings.path());
    QCoro::waitFor(m.loadLibraryAndSongs());
    m.setScreen(Screen::songs);

    const QString from = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTone(from + "/riff.wav", 550, 4));
    ASSERT_TRUE(fixtures::writeTone(from + "/bridge.wav", 660, 5));
    ASSERT_TRUE(fixtures::convertAudio(voiceMemos + "/chord.wav", from + "/chord.flac"));
    fixtures::ZipEntry toChord{"Take/chord link.wav", "../chord.wav"}, toHum{"hum link", "/tmp/hum.wav"};
    toChord.symlink = toHum.symlink = true;
    const auto here = [&](const QByteArray &name, const QString &file) { return fixtures::zipFileEntry(name, file); };
    const struct
    {
        const char *name;
        QList<fixtures::ZipEntry> entries;
        QString toast;
        QStringList kept; // what the archive's folder in Imported holds afterwards
    } cases[] = {
        {"two here, two new and two links (the report's case)",
         {here("chord.wav", chord.url), here("hum.wav", hum.url), here("riff.wav", from + "/riff.wav"),
          here("bridge.wav", from + "/bridge.wav"), toChord, toHum},
         "2 added. 2 skipped, already here. 2 skipped, links.",
         {"bridge.wav", "riff.wav"}},
        {"nothing but what is here, in a folder, and a link",
         {here("Take/chord.wav", chord.url), here("Take/hum.wav", hum.url), toChord},
         "Nothing added. 2 skipped, already here. 1 skipped, a link.",
         {}},
        {"the same sound in other bytes", {here("chord.flac", from + "/chord.flac")}, "Nothing added. 1 skipped, already here.",
         {"chord.flac"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString zip = from + QStringLiteral("/Demos %1.zip").arg(++n);
        ASSERT_TRUE(fixtures::writeZip(zip, c.entries));
        const qsizetype toastsBefore = m.cornerCards().toastHistory().size();
        // The clock moves on meanwhile: the drop waits for a refresh the last one started. It
        // stands still while a read is under way, so a slow machine never runs the wait out.
        m.importModel().takeDrop({zip}, std::nullopt);
        ASSERT_TRUE(test::eventually([&] {
            if (!m.refreshing())
                clock.advance(250);
            return !m.importModel().dropRunning();
        }));
        EXPECT_EQ(m.cornerCards().toastHistory().mid(toastsBefore), QStringList{c.toast});
        const QString folder = importedFolderPath() + QStringLiteral("/Demos %1").arg(n);
        QStringList kept;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            kept.append(it.next().mid(folder.size() + 1));
        kept.sort();
        EXPECT_EQ(kept, c.kept) << "no second copy of a recording already here";
        EXPECT_EQ(QFileInfo::exists(folder), !c.kept.isEmpty()) << "no empty folder left for it";
        // Only a row with a copy behind it stays for the Import settings to offer.
        for (const SkippedDuplicate &row : m.importModel().skippedDuplicates())
            EXPECT_TRUE(QFileInfo::exists(importedFolderPath() + row.memoID.mid(m.importModel().droppedSource()->prefix().size())))
                << row.memoID.toStdString();
        finishDropClosingLines();
    }
    const SkippedDuplicates rows = m.importModel().skippedDuplicates();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].reason, QStringLiteral("Same audio"));
    EXPECT_TRUE(rows[0].memoID.endsWith("/Demos 3/chord.flac"));
}

} // namespace
} // namespace vellory::testing
