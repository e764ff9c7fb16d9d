// Render mode's rules: the size, theme and name switches, the run's folder (which never
// leaves "Snapshots/s27" whatever the run is called), the picture names and summary, the
// screen table, the song with the fewest memos and the searching sheet's fixture folder.
#include "platform/temp_folder.h"
#include "selfcheck/session27/render/render_mode.h"
#include "selfcheck/session27/render/render_picture.h"
#include "selfcheck/session27/render/render_screens.h"
#include "selfcheck/session27/render/render_tour.h"
#include "songs/song.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QApplication>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using Sizes = QList<std::pair<double, double>>;

TEST(RenderMode, SizesReadOnlyPiecesOfTwoUsableNumbers)
{
    const struct
    {
        const char *text;
        Sizes sizes;
    } cases[] = {
        {"1512x982,,800x600", {{1512, 982}, {800, 600}}},
        {"1512x982,1920x1080,2560x1440", {{1512, 982}, {1920, 1080}, {2560, 1440}}},
        {"1512X982", {}},
        {"1512x982x700", {}},
        {" 1512x982", {}},
        {"1512x 982", {}},
        {"axb", {}},
        {"1512.5x982.25", {{1512.5, 982.25}}},
        {"0x600,-800x600,nanx600,infx600", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Session27Render::renderSizes(QString::fromLatin1(c.text)), c.sizes) << c.text;
}

TEST(RenderMode, ThemesAndTheNameFilterSplitAtCommas)
{
    // The order is kept and empty pieces go, but nothing is trimmed: " dark" stays with its space
    // and is a different text from "dark".
    EXPECT_EQ(Session27Render::renderThemes(QStringLiteral("light,,dark")),
              (QStringList{QStringLiteral("light"), QStringLiteral("dark")}));
    EXPECT_EQ(Session27Render::renderThemes(QStringLiteral(" dark")), QStringList{QStringLiteral(" dark")});
    EXPECT_TRUE(Session27Render::renderThemes(QString()).isEmpty());

    // A missing switch and an empty one are different answers: no filter at all against a filter
    // that holds no names. Code that tests only for emptiness would mix them up.
    EXPECT_FALSE(Session27Render::renderFilter(std::nullopt).has_value());
    const struct
    {
        // Names are not checked against the screen table here, so an unknown one is kept as given.
        const char *text;
        QSet<QString> names;
    } cases[] = {
        {"songs,tour", {QStringLiteral("songs"), QStringLiteral("tour")}},
        {"tour", {QStringLiteral("tour")}},
        {"nothing-by-that-name", {QStringLiteral("nothing-by-that-name")}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Session27Render::renderFilter(QString::fromLatin1(c.text)), c.names) << c.text;
}

TEST(RenderMode, TheRunsFolderStaysInsideSnapshotsS27WhateverTheRunIsCalled)
{
    const QString data = QStringLiteral("/home/someone/.local/share/Vellory-selftest");
    const QString base = data + QStringLiteral("/Snapshots/s27/");
    EXPECT_EQ(Session27Render::renderFolder(data, QStringLiteral("spring")), base + QStringLiteral("spring"));
    // These names climb out, start at the root, name the folder itself or are empty. Glued on
    // unchanged, ".." would end in Snapshots and "" in s27.
    for (const char *name : {"../../x", "/tmp/elsewhere", "..", ".", "", "a/../../b", "s27/../.."}) {
        const QString folder = Session27Render::renderFolder(data, QString::fromLatin1(name));
        // Resolving the dots first matters, since the raw text of base plus ".." also starts with
        // base.
        EXPECT_TRUE(QDir::cleanPath(folder).startsWith(base)) << name << " gave " << folder.toStdString();
        // The folder must sit directly under base. The check above would accept a deeper path such
        // as base plus "/tmp/elsewhere", while this one alone would accept "..", because path()
        // only cuts at the last slash; so both are needed.
        EXPECT_EQ(QFileInfo(folder).path() + QLatin1Char('/'), base) << name;
    }
}

TEST(RenderMode, PictureNamesAndTheSummary)
{
    // The width is cut to a whole number, not rounded: 1920.7 gives 1920 in the file name.
    EXPECT_EQ(Session27Render::renderPictureName(QStringLiteral("songs"), QStringLiteral("dark"), 1920.7),
              QStringLiteral("songs-dark-1920.png"));
    EXPECT_EQ(Session27Render::tourPictureName(3, QStringLiteral("memo"), QStringLiteral("light"), 1920),
              QStringLiteral("tour-3-memo-light-1920.png"));
    // The windows go in as 800 then 1512 and come out the other way round, as sorting by text
    // gives, where "1" comes before "8". With no windows the list is still printed, as empty
    // brackets.
    EXPECT_EQ(Session27Render::renderSummary(QStringLiteral("ci"), 2, QStringLiteral("/d/Snapshots/s27/ci"),
                                             {QStringLiteral("800 by 600"), QStringLiteral("1512 by 982")}),
              QStringLiteral("Render ci: 2 pictures in /d/Snapshots/s27/ci, windows [\"1512 by 982\", \"800 by 600\"]"));
    EXPECT_EQ(Session27Render::renderSummary(QStringLiteral("x"), 0, QStringLiteral("/f"), {}),
              QStringLiteral("Render x: 0 pictures in /f, windows []"));
}

TEST(RenderMode, TheScreenTableHoldsNineteenScreensInOrder)
{
    QStringList names;
    QStringList ofs;
    for (const Session27Render::Screen &screen : Session27Render::screens()) {
        names << screen.name;
        ofs << screen.of;
        // Both steps must be set, or the gap would not show until a run reached that screen.
        EXPECT_TRUE(screen.setUp && screen.tearDown) << screen.name.toStdString();
    }
    // The whole list is compared, so adding, renaming or moving a screen means changing it here,
    // together with the count and the two positions below.
    EXPECT_EQ(names, (QStringList{"firstrun-welcome", "firstrun-greeting", "building", "home", "songs", "song-13",
                                  "song-1", "memo", "connections", "sounds", "all", "settings", "import", "import-cloud",
                                  "import-looking", "update", "menu", "popup-sounds", "popup-connections"}));
    // Seventeen screens of the main window and two of others make up the nineteen. Positions count
    // from 0, so 11 is the "settings" screen and 15 is "update", whose window is called "updates".
    EXPECT_EQ(ofs.count(QStringLiteral("main")), 17);
    EXPECT_EQ(ofs.value(11), QStringLiteral("settings"));
    EXPECT_EQ(ofs.value(15), QStringLiteral("updates"));
}

TEST(RenderMode, TheSongWithTheFewestMemosIsTheFirstOfThem)
{
    // A version 5 UUID is computed from the name, so a song has the same id on every run and
    // different names give different ids. The memo ids only fill the list up to the wanted count.
    auto song = [](const char *name, int memos) {
        Song s;
        s.id = QUuid::createUuidV5(QUuid(), QByteArray(name));
        s.name = QString::fromLatin1(name);
        for (int i = 0; i < memos; ++i)
            s.memoIDs << QStringLiteral("m%1").arg(i);
        return s;
    };
    // Two songs tie at one memo, and the earlier one must win although it is not first in the
    // list. An empty library gives no id.
    const QList<Song> songs{song("three", 3), song("oneA", 1), song("oneB", 1)};
    EXPECT_EQ(Session27Render::fewestMemosSong(songs), songs[1].id);
    EXPECT_FALSE(Session27Render::fewestMemosSong({}).has_value());
}

TEST(RenderMode, TheSearchingSheetsFolderIsPrivateAndNoLinkIsFollowed)
{
    // One folder plays the shared temporary folder, the other the place a planted link leads to.
    // The second must still be empty after each attempt, which shows that nothing was written
    // through a link.
    QTemporaryDir shared;
    QTemporaryDir target;
    ASSERT_TRUE(shared.isValid() && target.isValid());
    // TMPDIR belongs to the whole process, so its old value is kept here and put back at the end
    // for the tests that follow.
    const QByteArray keptTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(shared.path()));
    // A link planted where a shared temporary folder would have held the fixture.
    ASSERT_TRUE(QFile::link(target.path(), QDir(shared.path()).filePath(QStringLiteral("s27-render-looking"))));

    // The folder has a fixed name, so a second call must cope with what the first one left and
    // return the same path. This differs from the looking check's fixture, which makes a fresh
    // root each time.
    const QString first = Session27Render::makeLookingFixture();
    const QString again = Session27Render::makeLookingFixture();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first, again);
    EXPECT_TRUE(first.startsWith(privateTempRoot() + QLatin1Char('/')));
    EXPECT_TRUE(first.endsWith(QStringLiteral("/s27-render-looking/Phone backup")));
    EXPECT_EQ(QDir(first).entryList(QDir::Files).size(), 30);
    EXPECT_EQ(QFileInfo(QDir(first).filePath(QStringLiteral("take 30.m4a"))).size(), 1);
    EXPECT_TRUE(QDir(target.path()).isEmpty());

    // A link in the private folder itself is refused, not written through.
    const QString outer = QDir(privateTempRoot()).filePath(QStringLiteral("s27-render-looking"));
    // The real folder has to go first, since QFile::link does not replace something that already
    // has the name.
    removeTreeNoFollow(outer);
    ASSERT_TRUE(QFile::link(target.path(), outer));
    // An empty path is how the refusal is reported.
    EXPECT_TRUE(Session27Render::makeLookingFixture().isEmpty());
    EXPECT_TRUE(QDir(target.path()).isEmpty());
    // Removing a link deletes the link itself and leaves its target alone.
    QFile::remove(outer);
    qputenv("TMPDIR", keptTmp);
}

// A menu panel made as a tool tip window is drawn over the main window; a real tool tip, a
// window off to the side and, for another base, a window above that is not its own are not.
TEST(RenderPicture, OverlaysAreSheetsChildrenAndForTheMainWindowWhatStandsAbove)
{
    // The base covers 100 to 700 across and 100 to 500 down. The panel and the sheet lie inside
    // that area, and the window at 2000, 2000 lies well outside it.
    QWidget base;
    base.setGeometry(100, 100, 600, 400);
    base.show();
    // The panel has no parent, so its place over the base is all that ties it to the main window.
    // The sheet below is a window too, but has the base as its parent.
    QWidget panel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    panel.setGeometry(150, 150, 200, 100);
    panel.show();
    QWidget far(nullptr, Qt::ToolTip);
    far.setGeometry(2000, 2000, 50, 50);
    far.show();
    QWidget sheet(&base, Qt::Sheet);
    sheet.setGeometry(200, 120, 300, 200);
    sheet.show();
    QToolTip::showText(QPoint(300, 300), QStringLiteral("a tip"), &base);
    QWidget *tip = nullptr;
    // Qt shows tool tips in a private class and offers no call that returns the window, so it is
    // found by class name. The panel shares its window type, which is why the type alone cannot
    // tell them apart.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (QByteArray(window->metaObject()->className()) == "QTipLabel" && window->isVisible())
            tip = window;
    ASSERT_NE(tip, nullptr);
    const QList<QWidget *> overMain = Session27Render::picturedOverlays(&base, true);
    EXPECT_FALSE(overMain.contains(tip));
    EXPECT_TRUE(overMain.contains(&panel));
    EXPECT_TRUE(overMain.contains(&sheet));
    EXPECT_FALSE(overMain.contains(&far));
    // For a window that is not the main one, lying on top is no longer enough: the panel drops out
    // and the sheet stays because it is a child.
    const QList<QWidget *> overOther = Session27Render::picturedOverlays(&base, false);
    EXPECT_FALSE(overOther.contains(&panel));
    EXPECT_TRUE(overOther.contains(&sheet));
    QToolTip::hideText();
}

} // namespace
} // namespace vellory::testing
