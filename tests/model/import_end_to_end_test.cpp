// The whole road of import on real files, headless: a recording copied into a watched import
// folder reaches Loose ideas on its own, and a dropped zip of recordings is taken in and told
// in one summary line.
#include "fixtures/audio_fixtures.h"
#include "model/arrivals/arrivals_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "fixtures/zip_maker.h"
#include "model/import/import_model.h"
#include "model/import/import_scan.h"
#include "model_fixture.h"
#include "songs/import_id.h"
#include "support/eventually.h"
#include "support/one_pool_thread.h"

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

} // namespace
} // namespace vellory::testing
