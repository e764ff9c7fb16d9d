/*
 * Tests how drags into the app are judged, lit and handed to the import side. A path filter is
 * checked on plain strings; the other tests drive the app model, asking whether a drag counts as
 * outside and is accepted, then sending it through enter, move and drop or exit. A taken drop goes
 * on as a run in the import model, so the tests poll until it ends. The overlay and the drop
 * effect are read through the windows model.
 */
#include "app/outside_drop.h"
#include "model/cornercards/corner_cards_model.h"
#include "app_under_test.h"
#include "model/windows/windows_model.h"
#include "model/import/import_model.h"
#include "model/navigation/navigation_model.h"
#include "model/windows/windows_model.h"
#include "support/eventually.h"
#include "platform/temp_folder.h"
#include "export/drag_mime.h"
#include "study/demo_drag.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// The caller owns the result. Entries that begin with "http" become web addresses and the rest
// file URLs, so one list can mix the two; the files need not exist.
QMimeData *files(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << (p.startsWith(QStringLiteral("http")) ? QUrl(p) : QUrl::fromLocalFile(p));
    data->setUrls(urls);
    return data;
}

// QFile makes no missing folders, so the parent path is created first. Comparing the byte count
// catches a short write and the -1 of a failed one. The default text leaves a file named like
// audio without any audio in it.
bool writeFile(const QString &path, const QByteArray &bytes = "not a recording")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Drops reach the real model's import side; each test waits for its drop to end.
class OutsideDropTest : public AppUnderTest
{
protected:
    void TearDown() override
    {
        // An EXPECT and not an ASSERT: a timeout here must not return early and skip the base
        // teardown. The wait comes first so that no run is still using the model when it goes.
        EXPECT_TRUE(test::eventually([&] { return !app->importModel().dropRunning(); }));
        finishDropClosingLines();
        AppUnderTest::TearDown();
    }
};

TEST(OutsideDrop, OnlyFilesInOurPrivateFolderAreOurOwn)
{
    const QString own = privateTempRoot();
    ASSERT_FALSE(own.isEmpty());
    const QString shared = QDir::tempPath();
    const QStringList dropped = {own + QStringLiteral("/Vellory-drag-1234/Velvet Sky chorus.wav"),
                                 QStringLiteral("/home/someone/Desktop/idea.wav"),
                                 own + QStringLiteral("/Vellory-share-99/idea.m4a"),
                                 // The user's own files in the shared folder stay theirs, whatever the name.
                                 shared + QStringLiteral("/Vellory-drag-5/take.wav"),
                                 shared + QStringLiteral("/Vellory- notes.m4a"),
                                 // A path that only begins like ours.
                                 own + QStringLiteral("-other/Vellory-drag-1/x.wav"),
                                 own + QStringLiteral("/../elsewhere.wav")};
    // Entries 0 and 2 go, the rest stay in their order. Entry 5 would be lost to a bare prefix
    // check on the root, and entry 6 even to one that adds a slash, because its ".." leads back
    // out of the folder.
    EXPECT_EQ(withoutOwnTemporaryFiles(dropped),
              (QStringList{dropped[1], dropped[3], dropped[4], dropped[5], dropped[6]}));
}

TEST_F(OutsideDropTest, WhenADragCountsAndIsTaken)
{
    std::unique_ptr<QMimeData> plain(files({QStringLiteral("/home/someone/idea.wav")}));
    // A memo dragged out of one of our lists, as the drag-out makes it: its copies and its
    // memo reference.
    const DragMimeData memoRef(DragRender::make({}), {DragKind{QStringLiteral("ABC"), QStringLiteral("Idea")}});
    const DemoMimeData demo(nullptr);
    const struct
    {
        const char *name;
        Screen screen;
        bool covered;
        bool fromThisApp;
        const QMimeData *data;
        // Two questions with separate answers: on the greeting and during the first build the drag
        // counts as outside yet is not accepted. In the rows where it does not count as outside,
        // it is not accepted either.
        bool outside, accepted;
    } cases[] = {
        {"files on the main pages", Screen::songs, false, false, plain.get(), true, true},
        {"files on the welcome screen", Screen::welcome, false, false, plain.get(), true, true},
        {"the greeting takes none", Screen::greeting, false, false, plain.get(), true, false},
        {"the first build takes none", Screen::sorting, false, false, plain.get(), true, false},
        {"covered page", Screen::songs, true, false, plain.get(), false, false},
        {"our own drag", Screen::songs, false, true, plain.get(), false, false},
        {"a memo dragged out of the app", Screen::songs, false, false, &memoRef, false, false},
        // Refused by what it is, not by where the drag says it started.
        {"a demo dragged out of the app", Screen::songs, false, false, &demo, false, false},
    };
    for (const auto &c : cases) {
        app->setScreen(c.screen);
        app->navigation().setShowingFeedback(c.covered);
        EXPECT_EQ(isOutsideDrag(*app, c.data, c.fromThisApp), c.outside) << c.name;
        EXPECT_EQ(acceptsDrop(*app, c.data, c.fromThisApp), c.accepted) << c.name;
    }
    // The Probably nothing page refuses drops.
    onPage(AppTab::songs);
    app->navigation().setShowingFeedback(false);
    app->songs().setSelectedSongID(SongsModel::nothingPageID());
    app->setShowingSongPage(true);
    EXPECT_FALSE(isOutsideDrag(*app, plain.get(), false));
}

TEST_F(OutsideDropTest, DropHandsOverLocalFilesAndFoldersOnly)
{
    onPage(AppTab::home);
    QTemporaryDir from;
    ASSERT_TRUE(writeFile(from.filePath(QStringLiteral("folder/notes.txt"))));
    ASSERT_TRUE(writeFile(from.filePath(QStringLiteral("empty.m4a"))));
    const QString own = privateTempRoot() + QStringLiteral("/Vellory-drag-1/a.wav");
    // Really on disk, so its absence from the counts in the toast comes from the filter and not
    // from a missing file.
    ASSERT_TRUE(writeFile(own));
    std::unique_ptr<QMimeData> data(files({from.filePath(QStringLiteral("folder")), QStringLiteral("https://example.com/a.wav"),
                                           own, from.filePath(QStringLiteral("empty.m4a"))}));
    EXPECT_TRUE(performDrop(*app, data.get(), false));
    // The toast sums up a finished run. Of the four entries, notes.txt in the folder is the one
    // skipped, empty.m4a with its plain text is the one not read, and the web address and our own
    // file add to neither count.
    ASSERT_TRUE(test::eventually([&] { return !app->importModel().dropRunning(); }));
    // The folder's text file and the unreadable recording were looked at; our own file never was.
    EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("Nothing added. 1 skipped, not audio. 1 file couldn\u2019t be read."));
    QDir(privateTempRoot() + QStringLiteral("/Vellory-drag-1")).removeRecursively();

    std::unique_ptr<QMimeData> onlyOurs(files({own}));
    EXPECT_FALSE(performDrop(*app, onlyOurs.get(), false));
    EXPECT_FALSE(app->importModel().dropRunning());
    QMimeData noFiles;
    noFiles.setText(QStringLiteral("words"));
    EXPECT_FALSE(performDrop(*app, &noFiles, false));
    EXPECT_FALSE(performDrop(*app, nullptr, false));
    EXPECT_FALSE(app->importModel().dropRunning());
}

TEST_F(OutsideDropTest, ADragLightsTheOverlayAndADropOnACardCarriesItsSong)
{
    const QUuid song = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    onPage(AppTab::home);
    OutsideDrop &drop = app->windows().outsideDrop();
    drop.setPageArea(QRectF(0, 0, 1000, 800));
    // The card spans x 480 to 580 and y 280 to 380. The enter at (412.7, 288.2) is left of it and
    // means the page; (500, 300) and (510, 310) are on it and mean the song.
    drop.cards.insert(QUuid::createUuid(), {song, app->currentPage(), QRectF(480, 280, 100, 100)});
    DropOverlayState &overlay = app->windows().dropOverlay();
    std::unique_ptr<QMimeData> data(files({QStringLiteral("/home/someone/a.wav"), QStringLiteral("/home/someone/b.wav")}));

    EXPECT_TRUE(outsideDragEnter(*app, data.get(), false, QPointF(412.7, 288.2)));
    EXPECT_TRUE(overlay.targeted());
    EXPECT_FALSE(overlay.count()) << "the audio is counted in the background";
    EXPECT_EQ(drop.effect(), OutsideDrop::Effect::page()) << "off the card: onto the page";
    EXPECT_TRUE(outsideDragMove(*app, data.get(), false, QPointF(500, 300)));
    EXPECT_EQ(drop.effect(), OutsideDrop::Effect::onSong(song));
    EXPECT_EQ(app->windows().dropTargetSong(), song);
    // The run may be over before the target is checked below, so that check passes on an ended run
    // or on a target equal to the song.
    EXPECT_TRUE(outsideDragDrop(*app, data.get(), false, QPointF(510, 310)));
    EXPECT_FALSE(overlay.targeted()) << "the drop clears the overlay";
    EXPECT_FALSE(drop.effect());
    // The card's song was read before the overlay cleared: the drop aims at it while it runs.
    EXPECT_TRUE(!app->importModel().dropRunning() || app->importModel().dropTarget() == song);
    ASSERT_TRUE(test::eventually([&] { return !app->importModel().dropRunning(); }));

    // Our own drag: refused and never lit; leaving clears at once.
    EXPECT_FALSE(outsideDragEnter(*app, data.get(), true, QPointF(1, 2)));
    EXPECT_FALSE(overlay.targeted());
    // Lit by hand, as the refused enter left it dark; otherwise the exit would have nothing to
    // clear and the check would pass regardless.
    overlay.setTargeted(true);
    outsideDragExit(*app);
    EXPECT_FALSE(overlay.targeted());
    // A refused drop still clears, and takes nothing.
    overlay.setTargeted(true);
    EXPECT_FALSE(outsideDragDrop(*app, data.get(), true, QPointF(1, 2)));
    EXPECT_FALSE(overlay.targeted());
    EXPECT_FALSE(app->importModel().dropRunning());
}

} // namespace
} // namespace vellory::testing
