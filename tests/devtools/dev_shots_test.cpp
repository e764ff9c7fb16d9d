// Snapshots, the shot list's names, choosing the richest memo, the developer rows, and one
// offscreen run of the self-check executable taking the pictures of two shots.
#include "selftest/selftest_home.h"
#include "devtools/devmode/dev_menu.h"
#include "devtools/devmode/dev_shots.h"
#include "devtools/devmode/shot_staging.h"
#include "devtools/snapshots.h"
#include "fixtures/voice_memos_folder.h"
#include "model/model_fixture.h"
#include "support/fake_listener.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

namespace vellory::testing {
namespace {

// A given name replaces the whole pattern. Otherwise the counter is padded to at least three
// digits and grows past 999, and a Settings picture says "settings" where the others have their
// width.
TEST(Snapshots, NamesFollowTheCounterTheLookAndTheSize)
{
    const struct
    {
        std::optional<QString> name;
        int counter;
        bool dark, settings;
        int width;
        const char *file;
    } cases[] = {
        {std::nullopt, 1, false, false, 1280, "001-light-1280.png"},
        {std::nullopt, 12, true, true, 720, "012-dark-settings.png"},
        {std::nullopt, 1000, false, false, 980, "1000-light-980.png"},
        {QStringLiteral("s24-memo-selection"), 7, true, false, 1280, "s24-memo-selection.png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(snapshotFileName(c.name, c.counter, c.dark, c.settings, c.width), c.file) << c.file;
    EXPECT_EQ(DevShots::pictureName("player", "dark", 980), "player-dark-980");
    // The list is split at commas and empty parts are dropped, but spaces stay: " junk" is a
    // different name from "junk".
    EXPECT_EQ(DevShots::names("junk,,player"), (QSet<QString>{"junk", "player"}));
    EXPECT_EQ(DevShots::names("player, junk"), (QSet<QString>{"player", " junk"}));
}

TEST_F(ModelTest, SnapshotsCountEveryPictureAndSkipWithoutAWindow)
{
    make();
    // The second argument asks for the Settings window. With none open, no file is made and the
    // counter does not move.
    EXPECT_FALSE(saveSnapshot(std::nullopt, true)) << "no Settings window: nothing at all";
    EXPECT_EQ(Defaults::shared().integerValue("snapshotCounter"), 0);

    QWidget main;
    // The object name is set before the snapshot is asked for, because this plain widget has to
    // stand in for the main window.
    main.setObjectName(QStringLiteral("main"));
    main.resize(640, 400);
    main.show();
    const std::optional<QString> named = saveSnapshot(QStringLiteral("s24-memo-selection"), false);
    ASSERT_TRUE(named);
    EXPECT_TRUE(named->endsWith("/Snapshots/s24-memo-selection.png"));
    const std::optional<QString> numbered = saveSnapshot(std::nullopt, false);
    ASSERT_TRUE(numbered);
    // The named picture took number 1 although its file name does not show it, so the first
    // numbered one is 002.
    EXPECT_TRUE(numbered->endsWith("/Snapshots/002-light-640.png")) << numbered->toStdString();
    // The picture is in device pixels, so a screen with a scale factor of 2 gives 1280 x 800 for
    // this window.
    EXPECT_EQ(QImage(*numbered).size(), QSize(640, 400) * main.devicePixelRatioF());
    EXPECT_TRUE(log.contains("Snapshot saved: 002-light-640.png"));

    // A folder that cannot be made: the failure is logged and the counter stays.
    QFile blocker(snapshotsFolder());
    // The folder already holds two pictures and must go first; then a plain file takes its path,
    // which keeps the folder from being made again.
    QDir(snapshotsFolder()).removeRecursively();
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(saveSnapshot(std::nullopt, false));
    EXPECT_EQ(Defaults::shared().integerValue("snapshotCounter"), 2);
    // Removes the blocking file, so that the path is free for a folder again.
    QFile::remove(snapshotsFolder());
}

// With a hundred points for a good bit, the first case is 200 against 103. On a tie the earlier
// row stays, so callers must list newer memos first. An empty list has no richest memo.
TEST(Staging, TheRichestMemoWinsOnlyByAHigherScore)
{
    const auto row = [](const char *id, int bits, int chapters) { return MemoRichness{test::memo(id, id), bits, chapters}; };
    const struct
    {
        const char *name;
        QList<MemoRichness> rows;
        const char *chosen;
    } cases[] = {
        {"good bits weigh a hundred chapters", {row("a", 2, 0), row("b", 1, 3)}, "a"},
        {"a tie keeps the newer, first one", {row("new", 1, 1), row("old", 1, 1)}, "new"},
        {"chapters alone count", {row("a", 0, 0), row("b", 0, 2)}, "b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(richestOf(c.rows)->id, c.chosen) << c.name;
    EXPECT_FALSE(richestOf({}));
}

TEST_F(ModelTest, TheDeveloperRowsShowOnlyInDeveloperMode)
{
    AppModel &m = make();
    QWidget host;
    EXPECT_TRUE(devToolsRows(m, &host).isEmpty());
    Defaults::shared().setValue(QStringLiteral("devTools"), true);
    const QList<QAction *> rows = devToolsRows(m, &host);
    // The size is asserted before the rows are used by index, since a shorter list would be read
    // past its end.
    ASSERT_EQ(rows.size(), 18);
    EXPECT_TRUE(rows.first()->isSeparator());
    QStringList texts;
    for (QAction *row : rows)
        texts << (row->isSeparator() ? QStringLiteral("—") : row->text());
    EXPECT_EQ(texts, (QStringList{"—", "Show Memo Detail", "Show Song Detail In Colour (not saved)",
                                  "Show Good Bits On The Playback Bar", "Close Detail", "Settings: General", "Settings: Theme",
                                  "Settings: Names", "Settings: Import", "Settings: Export", "Settings: About", "—",
                                  "Save Snapshot", "Save Settings Snapshot", "Window 1280 x 820", "Window 980 x 640", "Light",
                                  "Dark"}));
    // Indexes count the separators too: row 12 is "Save Snapshot" and row 9 is "Settings: Export".
    // Adding or moving a row shifts them.
    EXPECT_EQ(rows[12]->shortcut(), QKeySequence("Ctrl+Alt+Shift+S"));
    rows[9]->trigger();
    // The stored page is the key "exporting", not the label's "Export".
    EXPECT_EQ(Defaults::shared().stringValue("settingsPage"), "exporting");
}

TEST_F(ModelTest, SampleLyricsGoToTheLongestMemoInTheirOwnTimes)
{
    AppModel &empty = make();
    fillSampleLyrics(empty);
    EXPECT_TRUE(empty.listener().lyrics().isEmpty());
    // Lets go of the first model before the second is made; `empty` must not be used from here on.
    app.reset();

    // "older" and "newer" are equally long: the newer, listed first, gets the words.
    AppModel &m = make({memo("older", "Older", 1, 80.0), memo("newer", "Newer", 5, 80.0), memo("unknown", "Unknown", 9, std::nullopt)});
    // The line already there for "newer" shows that the samples replace heard words and are not
    // added to them.
    test::fake(m.listener()).lyrics().insert("newer", {HeardLine{{HeardWord{"old", 1, 1.2, 0.5}}}});
    fillSampleLyrics(m);
    // The memo without a length is listed too, and neither it nor "older" gets any words.
    ASSERT_EQ(m.listener().lyrics().keys(), QStringList{"newer"});
    const QList<HeardLine> &lines = m.listener().lyrics().value("newer");
    ASSERT_EQ(lines.size(), 8);
    QList<qsizetype> counts;
    for (const HeardLine &line : lines)
        counts << line.words.size();
    EXPECT_EQ(counts, (QList<qsizetype>{9, 9, 5, 6, 9, 6, 6, 9}));
    // The expected times fit 0.4 s from word to word and a further 1.15 s between lines: 2.5 + 9 *
    // 0.4 + 1.15 = 7.25. For the last word, 58 word steps and 7 gaps give 2.5 + 23.2 + 8.05, and
    // its length of 0.35 ends it at 34.1.
    EXPECT_EQ(lines[0].words[0].start, 2.5);
    EXPECT_EQ(lines[0].words[0].end, 2.85);
    EXPECT_NEAR(lines[1].words[0].start, 7.25, 1e-9);
    EXPECT_NEAR(lines[7].words.last().end, 34.1, 1e-9);
    // Punctuation stays part of the word, so "sky," and "sky" are two texts.
    EXPECT_EQ(lines[0].words[1].text, "sky,");
    EXPECT_EQ(lines[0].words[5].text, "sky");
    EXPECT_EQ(lines[4].words[0].text, lines[0].words[0].text) << "the chorus comes back";
}

// Mean brightness of a stretch of a picture.
double brightness(const QImage &picture, const QRect &area)
{
    // Reads every fourth pixel both ways, which is enough for a mean. QRect's bottom and right are
    // the last pixels inside, hence <=. An area without pixels gives 0 and no division by zero.
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4) {
            sum += qGray(picture.pixel(x, y));
            ++n;
        }
    return n ? sum / n : 0;
}

// Tells a painted area from a plain one: the grey values must spread over more than 24 of 255
// steps, so a single flat colour fails whatever its brightness. An empty area gives 0 - 255 and
// counts as not drawn.
bool drawn(const QImage &picture, const QRect &area)
{
    int lowest = 255, highest = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            lowest = std::min(lowest, qGray(picture.pixel(x, y)));
            highest = std::max(highest, qGray(picture.pixel(x, y)));
        }
    return highest - lowest > 24;
}

TEST(SelftestShots, TwoShotsGiveEightPicturesInBothLooksAndSizes)
{
    fixtures::VoiceMemosFolder folder;
    vellory::testing::addPorchLightTakes(folder, 3, 2, 20);
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();
    vellory::testing::SelftestHome selftest;
    // Both references point into `selftest`, which has to live until the pictures have been read.
    const QTemporaryDir &home = selftest.home;
    const QProcessEnvironment &env = selftest.env;
    QProcess app;
    app.setProcessEnvironment(env);
    // `timeout` kills a hanging run after 200 s, ten seconds before the wait below gives up. The
    // test then fails on the exit code and still has the program's output to show.
    app.start(QStringLiteral("timeout"), {"-s", "KILL", "200", QStringLiteral(VELLORY_SELFTEST_EXE), "-devTools", "YES",
                                          "-devShots", "player,junk", "-devSayYes", "YES", "-devShotsQuit", "YES",
                                          "-devLibrary", folder.path()});
    ASSERT_TRUE(app.waitForStarted(10000));
    ASSERT_TRUE(app.waitForFinished(210 * 1000));
    const QByteArray said = app.readAllStandardError();
    EXPECT_EQ(app.exitCode(), 0) << said.right(3000).toStdString();

    QFile notes(home.filePath("xdg_data_home/Vellory-selftest/eval/test-notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_TRUE(notes.readAll().contains(" Dev shots done\n"));
    EXPECT_TRUE(said.contains("Dev library: " + folder.path().toUtf8())) << "the test folder became the library";
    const QDir shots(home.filePath("xdg_data_home/Vellory-selftest/Snapshots"));
    // Two shots, two looks and two sizes: 2 * 2 * 2 = 8.
    EXPECT_EQ(shots.entryList({"*.png"}, QDir::Files, QDir::Name).size(), 8);
    for (const char *shot : {"player", "junk"})
        for (int width : {1280, 980}) {
            const QImage light(shots.filePath(QStringLiteral("%1-light-%2.png").arg(shot).arg(width)));
            const QImage dark(shots.filePath(QStringLiteral("%1-dark-%2.png").arg(shot).arg(width)));
            const QSize size = width == 1280 ? QSize(1280, 820) : QSize(980, 640);
            for (const QImage *picture : {&light, &dark}) {
                // A picture that failed to load has no size and stops the test here, before
                // drawn() asks for pixels outside it.
                ASSERT_EQ(picture->size(), size) << shot << width;
                EXPECT_TRUE(drawn(*picture, QRect(0, 0, size.width(), 60))) << shot << width << ": the top bar";
                // Leaves out the top 80 and bottom 80 rows, so that a drawn bar cannot pass for a
                // drawn page.
                EXPECT_TRUE(drawn(*picture, QRect(0, 80, size.width(), size.height() - 160))) << shot << width << ": the page";
            }
            const QRect ground(0, 0, size.width(), size.height());
            // Compares the means of the whole pictures with a margin of 40 grey steps, so two
            // pictures taken in the same look would fail.
            EXPECT_LT(brightness(dark, ground) + 40, brightness(light, ground)) << shot << width << ": dark on a dark ground";
        }
}

} // namespace
} // namespace vellory::testing
