// The import sheet over the real app model: its places drawn in light and dark at two
// scales, a folder picked through the picker seam counted and brought in, an empty folder
// and its way on, and where the cloud drives' folders are found on made-up home folders.
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "platform/announce.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "ui/design/controls/build_text.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/design_test_support.h"
#include "model/import/drop_files.h"
#include "model/import/import_model.h"
#include "ui/import/import_pickers.h"
#include "ui/import/import_sheet.h"
#include "ui/import/drop_zone.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "support/folder_snapshot.h"
#include "support/one_pool_thread.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/voice_memos_folder.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>
#include <QLayout>
#include <QThreadPool>
#include <fcntl.h>
#include <qcoro/qcorotask.h>
#include <unistd.h>

namespace vellory::test {
namespace {

class ImportSheetTest : public DesignTest
{
protected:
    // Every import and drop here ends on one processor too.
    const test::OnePoolThread onePoolThread;
    void SetUp() override
    {
        DesignTest::SetUp();
        QDir(QFileInfo(sortFileLocation()).path()).removeRecursively();
        app = std::make_unique<AppModel>(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->setScreen(Screen::songs);
        app->importModel().setShowingImport(true);
    }
    void TearDown() override
    {
        ImportSheet::setPicker(nullptr);
        ImportSheet::setStartMissing(std::nullopt);
        CloudService::placeOverride() = nullptr;
        sheet.reset();
        app.reset();
        QDir(QFileInfo(sortFileLocation()).path()).removeRecursively();
        DesignTest::TearDown();
    }
    ImportSheet &open(bool fromSettings = false)
    {
        sheet = std::make_unique<ImportSheet>(*app, [this] { ++connects; }, fromSettings);
        sheet->show();
        QCoreApplication::processEvents();
        return *sheet;
    }
    QAbstractButton *button(const QString &text) const
    {
        QCoreApplication::processEvents();
        for (QAbstractButton *b : sheet->findChildren<QAbstractButton *>())
            if (b->isVisible() && (b->text() == text || b->accessibleName() == text))
                return b;
        return nullptr;
    }
    // A line of the sheet shows this text.
    bool shownText(const QString &text) const
    {
        QCoreApplication::processEvents();
        for (BuildText *line : sheet->findChildren<BuildText *>())
            if (line->isVisible() && line->text() == text)
                return true;
        return false;
    }
    // The picker answers with `answer` and records what it was asked.
    void pickerGives(QStringList answer)
    {
        ImportSheet::setPicker([this, answer](bool foldersOnly, const QString &message, const QString &start) {
            asked.append(message);
            lastFoldersOnly = foldersOnly;
            lastStart = start;
            return answer;
        });
    }
    static void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(path.toUtf8()); // bytes of its own: no two are duplicates
    }

    std::unique_ptr<AppModel> app;
    std::unique_ptr<ImportSheet> sheet;
    QStringList asked;
    bool lastFoldersOnly = false;
    QString lastStart;
    int connects = 0;
};

TEST_F(ImportSheetTest, PlacesDrawInBothAppearancesAndScales)
{
    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2}) {
            useScale(scale);
            AppAppearance::shared().apply(dark);
            ImportSheet &s = open();
            EXPECT_EQ(s.state(), ImportSheet::State::places);
            EXPECT_EQ(s.heading(), QStringLiteral("Where are your memos?"));
            // Two columns and two rows at the sheet's width.
            EXPECT_EQ(button(QStringLiteral("Voice Memos"))->y(), button(QStringLiteral("A folder"))->y());
            EXPECT_EQ(button(QStringLiteral("Voice Memos"))->x(), button(QStringLiteral("Google Drive"))->x());
            EXPECT_GT(button(QStringLiteral("Dropbox"))->y(), button(QStringLiteral("A folder"))->y());
            const QImage picture = render(&s);
            savePicture(picture, QStringLiteral("import-places-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            EXPECT_EQ(picture.width(), int(std::lround(640 * scale)));
            for (const char *title : {"Voice Memos", "A folder", "Google Drive", "Dropbox", "Add memos here"}) {
                QAbstractButton *b = button(QString::fromLatin1(title));
                ASSERT_TRUE(b) << title;
                const QRect at(b->mapTo(&s, QPoint(0, 0)), b->size());
                EXPECT_GT(countNear(picture.copy(at), Theme::ink.in(&s), 40), 100) << title << " has its outline";
            }
            const QRect heading(s.findChild<PixelHeading *>()->mapTo(&s, QPoint(0, 0)), s.findChild<PixelHeading *>()->QWidget::size());
            EXPECT_GT(countNear(picture.copy(heading), Tint::shared().accentColour().in(&s), 12), 200);
            sheet.reset();
        }
    open();
    EXPECT_EQ(button(QStringLiteral("Voice Memos"))->accessibleName(),
              QStringLiteral("Voice Memos. Not connected. Click to add."));
    button(QStringLiteral("Voice Memos"))->click();
    EXPECT_FALSE(app->importModel().showingImport()) << "the sheet goes before the folder is asked for";
    EXPECT_EQ(connects, 1);
}

TEST_F(ImportSheetTest, AFolderIsCountedAndBroughtIn)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("Samples"));
    const QString samples = QDir(folder.path()).filePath(QStringLiteral("Samples"));
    touch(samples + QStringLiteral("/one.m4a"));
    touch(samples + QStringLiteral("/two.wav"));
    touch(samples + QStringLiteral("/notes.txt"));
    pickerGives({samples});
    ImportSheet &s = open();
    button(QStringLiteral("A folder"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.state() == ImportSheet::State::found; }, 10'000));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Pick the folder your memos are in.")});
    EXPECT_TRUE(lastFoldersOnly);
    EXPECT_EQ(s.heading(), QStringLiteral("Samples"));
    EXPECT_EQ(s.line(), QStringLiteral("Found 2 recordings in Samples."));
    savePicture(render(&s), QStringLiteral("import-found.png"));
    EXPECT_TRUE(s.keepWatching()) << "checked at every opening";
    ASSERT_TRUE(button(QStringLiteral("Bring them in")));
    button(QStringLiteral("Bring them in"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->importModel().showingImport(); }, 10'000))
        << "closed once the folder is added";
    EXPECT_TRUE(QFileInfo::exists(samples + QStringLiteral("/one.m4a"))) << "nothing in the folder is moved";
}

TEST_F(ImportSheetTest, AnEmptyFolderOffersAnother)
{
    QTemporaryDir empty;
    pickerGives({empty.path()});
    ImportSheet &s = open();
    button(QStringLiteral("A folder"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.state() == ImportSheet::State::nothingFound; }, 10'000));
    EXPECT_EQ(s.heading(), QStringLiteral("No memos in there."));
    pickerGives({});
    button(QStringLiteral("Try another folder"))->click();
    QTest::qWait(50);
    EXPECT_EQ(s.state(), ImportSheet::State::places) << "a cancelled panel leaves the places";
    EXPECT_EQ(asked.size(), 2) << "the way on opens the folder panel again";
}

TEST_F(ImportSheetTest, ACountEndingAfterTheSheetClosedIsDropped)
{
    QTemporaryDir folder;
    touch(folder.filePath(QStringLiteral("a.m4a")));
    pickerGives({folder.path()});
    open();
    clearAnnouncements();
    button(QStringLiteral("A folder"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->state() == ImportSheet::State::counting; }, 5000));
    sheet.reset();
    QTest::qWait(300); // the count ends with no sheet to tell
    EXPECT_EQ(announcements(), QStringList{QStringLiteral("Looking for your memos")}) << "its result is dropped, unspoken";
    // A new sheet starts from the places, whatever an earlier count did.
    EXPECT_EQ(open().state(), ImportSheet::State::places);
}

// Every state of the sheet: its heading, what its body offers, and what Return presses.
TEST_F(ImportSheetTest, StatesTable)
{
    QTemporaryDir samples;
    touch(samples.filePath(QStringLiteral("a.m4a")));
    QTemporaryDir empty;
    struct Case
    {
        const char *name;
        std::optional<CloudService> startMissing;
        std::function<void(ImportSheet &)> reach;
        ImportSheet::State state;
        QString heading;
        QStringList buttons; // shown in the body
        QStringList absent;
    };
    const QString places = QStringLiteral("Where are your memos?");
    const Case cases[] = {
        {"places", std::nullopt, [](ImportSheet &) {}, ImportSheet::State::places, places,
         {"Voice Memos", "A folder", "Google Drive", "Dropbox", "Add memos here"}, {"Back"}},
        {"service card", CloudService{CloudService::dropbox}, [](ImportSheet &) {},
         ImportSheet::State::serviceCard, QString(), {"Open Dropbox", "Drop your download here", "Back", "Close"}, {"A folder"}},
        {"a drive not here", std::nullopt, [this](ImportSheet &) {
             CloudService::placeOverride() = [](const CloudService &) { return CloudService::Place{}; };
             button(QStringLiteral("Google Drive"))->click();
         }, ImportSheet::State::serviceCard, QString(), {"Open Google Drive"}, {"Dropbox"}},
        {"found", std::nullopt, [&](ImportSheet &s) { s.folderPicked({samples.path()}, QString()); }, ImportSheet::State::found,
         QFileInfo(samples.path()).fileName(), {"Bring them in", "Keep watching this folder"}, {"A folder", "Try another folder"}},
        {"nothing found", std::nullopt, [&](ImportSheet &s) { s.folderPicked({empty.path()}, QString()); }, ImportSheet::State::nothingFound,
         QStringLiteral("No memos in there."), {"Try another folder"}, {"Bring them in", "Keep watching this folder"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImportSheet::setStartMissing(c.startMissing);
        CloudService::placeOverride() = nullptr;
        ImportSheet &s = open();
        c.reach(s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.state() == c.state; }, 10'000));
        EXPECT_EQ(s.heading(), c.heading);
        for (const QString &b : c.buttons)
            EXPECT_TRUE(button(b)) << b.toStdString();
        for (const QString &b : c.absent)
            EXPECT_FALSE(button(b)) << b.toStdString();
        EXPECT_TRUE(button(QStringLiteral("Close")));
        EXPECT_FALSE(button(QStringLiteral("Back to Settings"))) << "opened over the main window";
    }
    // Return presses the way on: "Try another folder" opens the folder panel again.
    pickerGives({});
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Pick the folder your memos are in.")});
    EXPECT_EQ(sheet->state(), ImportSheet::State::places);
}

TEST_F(ImportSheetTest, ACloudFolderIsKeptUnderTheDrivesName)
{
    QTemporaryDir drive;
    touch(drive.filePath(QStringLiteral("take.m4a")));
    CloudService::placeOverride() = [&](const CloudService &) {
        return CloudService::Place{CloudService::Place::Kind::folder, drive.path()};
    };
    pickerGives({drive.path()});
    clearAnnouncements();
    ImportSheet &s = open();
    button(QStringLiteral("Dropbox"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.state() == ImportSheet::State::found; }, 10'000));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Pick the folder in your Dropbox that holds your recordings.")});
    EXPECT_EQ(s.heading(), QStringLiteral("Dropbox"));
    EXPECT_EQ(s.line(), QStringLiteral("Found 1 recording in Dropbox."));
    EXPECT_EQ(announcements(), (QStringList{"Looking for your memos", "Found 1 recording in Dropbox."}));
}

TEST_F(ImportSheetTest, FromSettingsItHasAWayBack)
{
    app->importModel().setShowingImport(false);
    app->importModel().setImportInSettings(true);
    ImportSheet &s = open(true);
    // The Settings page is narrower than the sheet over the main window: one column of places.
    s.resize(480, s.height());
    QCoreApplication::processEvents();
    ASSERT_TRUE(button(QStringLiteral("A folder")) && button(QStringLiteral("Dropbox")));
    EXPECT_EQ(button(QStringLiteral("A folder"))->x(), button(QStringLiteral("Dropbox"))->x());
    EXPECT_LE(button(QStringLiteral("A folder"))->geometry().right(), 480) << s.width() << " " << s.minimumSizeHint().width();
    ASSERT_TRUE(button(QStringLiteral("Back to Settings")));
    EXPECT_TRUE(s.fromSettings());
    button(QStringLiteral("Back to Settings"))->click();
    EXPECT_FALSE(app->importModel().importInSettings());
    app->importModel().setImportInSettings(true);
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_FALSE(app->importModel().importInSettings()) << "Escape closes it in every state";
}

// Folders no one would choose on purpose: the count goes through them and names none.
TEST_F(ImportSheetTest, AwkwardFoldersAreCountedSafely)
{
    QTemporaryDir folder;
    touch(folder.filePath(QStringLiteral("plain.m4a")));
    // A name that is not UTF-8.
    const QByteArray odd = QFile::encodeName(folder.path()) + "/caf\xe9-\xff.wav";
    const int fd = ::open(odd.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "odd", 3), 3);
    ::close(fd);
    // A folder that cannot be read.
    QDir(folder.path()).mkpath(QStringLiteral("locked"));
    touch(folder.filePath(QStringLiteral("locked/hidden.m4a")));
    QFile::setPermissions(folder.filePath(QStringLiteral("locked")), QFileDevice::Permissions());
    // Many files that are not recordings.
    for (int i = 0; i < 400; ++i)
        touch(folder.filePath(QStringLiteral("note %1.txt").arg(i)));
    const QMap<QString, QString> before = test::folderSnapshot(folder.path());
    ImportSheet &s = open();
    s.folderPicked({folder.path()}, QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.state() != ImportSheet::State::counting; }, 20'000));
    QFile::setPermissions(folder.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                        QFileDevice::ExeOwner);
    EXPECT_EQ(s.state(), ImportSheet::State::found);
    EXPECT_TRUE(s.line().startsWith(QStringLiteral("Found 2 recordings in "))) << s.line().toStdString();
    EXPECT_EQ(test::folderSnapshot(folder.path()), before) << "counting writes nothing in the folder";
}

TEST_F(ImportSheetTest, CountAndCardDrawnInBothAppearances)
{
    QTemporaryDir folder;
    touch(folder.filePath(QStringLiteral("a.m4a")));
    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2}) {
            useScale(scale);
            AppAppearance::shared().apply(dark);
            ImportSheet::setStartMissing(CloudService{CloudService::googleDrive});
            ImportSheet &card = open();
            ASSERT_EQ(card.state(), ImportSheet::State::serviceCard);
            const QImage cardPicture = render(&card);
            savePicture(cardPicture, QStringLiteral("import-card-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            EXPECT_GT(countNear(cardPicture, QColor(0x42, 0x85, 0xF4), 8), int(60 * scale * scale)) << "the Drive mark";
            EXPECT_GT(countNear(cardPicture, Tint::shared().accentColour().in(&card), 12), int(400 * scale * scale))
                << "the Open button and the app link";
            ImportSheet::setStartMissing(std::nullopt);
            ImportSheet &found = open();
            found.folderPicked({folder.path()}, QStringLiteral("Samples"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return found.state() == ImportSheet::State::found; }, 10'000));
            QCoreApplication::processEvents(); // the new body shows in the next turn
            const QImage picture = render(&found);
            savePicture(picture, QStringLiteral("import-found-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            QAbstractButton *bring = button(QStringLiteral("Bring them in"));
            ASSERT_TRUE(bring);
            const QRect at(bring->mapTo(&found, QPoint(0, 0)), bring->size());
            EXPECT_GT(countNear(picture.copy(at), Tint::shared().accentColour().in(&found), 20), at.width() * at.height() / 4)
                << "the primary button is filled";
            sheet.reset();
        }
}

// While counting, the running count keeps its width as its figures tick over, over a band of
// breathing dots on the accent wash at 45 %, whose corners are rounded away.
TEST_F(ImportSheetTest, TheRunningCountStandsOverAWashedBand)
{
    QTemporaryDir folder;
    // Enough files that the count, on its own thread, can't end before the sheet waits for it
    // (one that has ended by then hands its result back at once).
    for (int i = 0; i < 400; ++i)
        touch(folder.filePath(QStringLiteral("a%1.m4a").arg(i)));
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppAppearance::shared().apply(dark);
        ImportSheet &s = open();
        s.folderPicked({folder.path()}, QStringLiteral("Samples"));
        // Looked at before the count can end: its result comes back through the event loop.
        ASSERT_EQ(s.state(), ImportSheet::State::counting);
        BuildText *count = nullptr;
        for (BuildText *line : s.findChildren<BuildText *>())
            if (line->text() == QStringLiteral("Found 0 so far"))
                count = line;
        ASSERT_TRUE(count);
        count->setText(QStringLiteral("Found 11 so far"));
        const int narrow = count->sizeHint().width();
        count->setText(QStringLiteral("Found 48 so far"));
        EXPECT_EQ(count->sizeHint().width(), narrow) << "digits of equal width";

        QWidget *band = s.findChild<QWidget *>(QStringLiteral("CountingBand"));
        ASSERT_TRUE(band);
        band->resize(500, band->height());
        band->show();
        // Drawn on a clear ground: what the band lays down is all there is.
        QImage picture(band->size(), QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        band->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        savePicture(picture, QStringLiteral("import-counting-band-%1.png").arg(dark ? "dark" : "light"));
        const double washAlpha = Tint::shared().washColour().in(band).alphaF() * 0.45;
        int washed = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                washed += std::abs(qAlpha(picture.pixel(x, y)) - int(std::lround(washAlpha * 255))) <= 3 ? 1 : 0;
        EXPECT_GT(washed, picture.width() * picture.height() / 3) << "the wash at 45 % between the dots";
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "its corner is rounded away";
        EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 1, picture.height() - 1)), 0);
        sheet.reset();
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents(); // the counts end with no sheet to tell
}

// The drop zone's picker opens where the last chosen place was, unless that place is empty or
// inside an app's own container; files chosen there are copied in and the sheet closes.
TEST_F(ImportSheetTest, TheDropZonePickerOpensAtTheRememberedPlace)
{
    QTemporaryDir place;
    const QString home = realHomeFolder();
    struct Case
    {
        std::optional<QString> stored;
        QString start;
    };
    const Case cases[] = {
        {place.path(), place.path()},
        {QString(), home},
        {QStringLiteral("/home/me/Library/Containers/app/Data"), home},
        {std::nullopt, home},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("(none)")).toStdString());
        if (c.stored)
            Defaults::shared().setValue(QStringLiteral("importPickerPlace"), *c.stored);
        else
            Defaults::shared().remove(QStringLiteral("importPickerPlace"));
        pickerGives({});
        open();
        button(QStringLiteral("Add memos here"))->click();
        QTest::qWait(20);
        EXPECT_FALSE(lastFoldersOnly) << "files and folders";
        EXPECT_EQ(lastStart, c.start);
        EXPECT_TRUE(app->importModel().showingImport()) << "a cancelled panel changes nothing";
    }
    QTemporaryDir chosen;
    touch(chosen.filePath(QStringLiteral("take.m4a")));
    pickerGives({chosen.filePath(QStringLiteral("take.m4a"))});
    open();
    button(QStringLiteral("Add memos here"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->importModel().showingImport(); }, 10'000))
        << "closed once the files are in";
    EXPECT_TRUE(QFileInfo::exists(chosen.filePath(QStringLiteral("take.m4a")))) << "copied, never moved";
}

// What the sheets showed and said is kept for the self-check harness: the heading, the
// line under it, every announcement, where the sheet was opened; a click on the drop zone
// takes the harness's paths when it gives some; count ticks are kept in self-check builds only.
TEST_F(ImportSheetTest, WhatTheSheetShowedAndSaidIsKeptForTheSelfChecks)
{
    ImportSheet::Readings &kept = ImportSheet::readings();
    kept = ImportSheet::Readings{};
    QTemporaryDir folder;
    touch(folder.filePath(QStringLiteral("a.m4a")));
    QTemporaryDir empty;
    struct Case
    {
        const char *name;
        QString path;
        QString heading;
        QString line;
    };
    const Case cases[] = {
        {"found", folder.path(), QStringLiteral("Samples"), QStringLiteral("Found 1 recording in Samples.")},
        {"nothing found", empty.path(), QStringLiteral("No memos in there."), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImportSheet &s = open();
        EXPECT_EQ(kept.shownHeading, QStringLiteral("Where are your memos?"));
        EXPECT_EQ(kept.openedFromSettings, false);
        kept.announcements.clear();
        s.folderPicked({c.path}, QStringLiteral("Samples"));
        // A small folder can be counted before the sheet is looked at again; the announcement
        // below still tells that the counting page came first.
        if (s.state() == ImportSheet::State::counting) {
            EXPECT_EQ(kept.shownHeading, QStringLiteral("Looking for your memos…"));
            EXPECT_EQ(kept.shownLine, QStringLiteral("Found 0 so far")) << "the running count as first drawn";
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.state() != ImportSheet::State::counting; }, 10'000));
        EXPECT_EQ(kept.shownHeading, c.heading);
        EXPECT_EQ(kept.shownLine, c.line);
        const QString said = c.line.isEmpty() ? QStringLiteral("No memos in there.") : c.line;
        EXPECT_EQ(kept.announcements, (QStringList{QStringLiteral("Looking for your memos"), said}));
    }
    EXPECT_TRUE(kept.countTicks.isEmpty()) << "not a self-check build";
    open(true);
    EXPECT_EQ(kept.openedFromSettings, true);
    EXPECT_TRUE(ImportSheet::keptPanel()) << "the one panel is made before any click";

    QTemporaryDir chosen;
    touch(chosen.filePath(QStringLiteral("take.m4a")));
    int asks = 0;
    ImportSheet::setPicker([&](bool foldersOnly, const QString &, const QString &) {
        ++asks;
        lastFoldersOnly = foldersOnly;
        return asks == 1 ? QStringList{} : QStringList{chosen.filePath(QStringLiteral("take.m4a"))};
    });
    open();
    button(QStringLiteral("Add memos here"))->click();
    QTest::qWait(20);
    EXPECT_EQ(asks, 1) << "the drop zone's click asks the one picker seam";
    EXPECT_TRUE(app->importModel().showingImport()) << "no paths: nothing happens";
    button(QStringLiteral("Add memos here"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->importModel().showingImport(); }, 10'000)) << "its paths are brought in";
    EXPECT_EQ(asks, 2);
    EXPECT_FALSE(lastFoldersOnly) << "files and folders";
    EXPECT_TRUE(!kept.openPanel || !kept.openPanel->isVisible()) << "no panel was shown";
    kept = ImportSheet::Readings{};
}

// The pointer lights the drop zone over 0.08 s, easing out, and lets it go the same way; a
// drag of files over it lights it fully at once; with motion reduced the light is at once.
TEST_F(ImportSheetTest, TheDropZoneLightsUnderThePointerWithAShortFade)
{
    for (bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion");
        desktop->setReducedMotion(reduce);
        open();
        auto *zone = qobject_cast<DropZone *>(button(QStringLiteral("Add memos here")));
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->hoverShown(), 0);
        QHoverEvent enter(QEvent::HoverEnter, QPointF(20, 20), zone->mapToGlobal(QPointF(20, 20)), QPointF(-1, -1));
        QCoreApplication::sendEvent(zone, &enter);
        if (reduce) {
            EXPECT_EQ(zone->hoverShown(), 1);
        } else {
            EXPECT_LT(zone->hoverShown(), 1) << "on its way";
            EXPECT_TRUE(QTest::qWaitFor([&] { return zone->hoverShown() == 1; }, 1000));
        }
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(20, 20));
        QCoreApplication::sendEvent(zone, &leave);
        EXPECT_TRUE(QTest::qWaitFor([&] { return zone->hoverShown() == 0; }, 1000));
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/take.m4a"))});
        QDragEnterEvent drag(QPoint(20, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(zone, &drag);
        EXPECT_TRUE(zone->dragOver()) << "a drag lights it at once";
        QDragLeaveEvent gone;
        QCoreApplication::sendEvent(zone, &gone);
        sheet.reset();
    }
}

// Over a library with a song: what a picked folder holds, told on the sheet before and in
// the summary after. Every file is added, skipped as already here or not audio, or counted
// as one that couldn't be read; a garbled one is added, to show as damaged.
class ImportSheetOverALibrary : public ImportSheetTest
{
protected:
    void SetUp() override
    {
        ImportSheetTest::SetUp();
        recordings.add({.fileName = QStringLiteral("Porch.m4a"), .seconds = 3, .toneHz = 440});
        recordings.add({.fileName = QStringLiteral("Twin.m4a"), .seconds = 4, .toneHz = 550});
        ASSERT_TRUE(recordings.build()) << recordings.error().toStdString();
        app->setFolder(recordings.path());
        QCoro::waitFor(app->loadLibraryAndSongs());
        QSet<QString> porch;
        for (const Memo &memo : app->songs().allMemos())
            if (memo.url.endsWith(QStringLiteral("Porch.m4a")))
                porch.insert(memo.id);
        ASSERT_EQ(porch.size(), 1);
        ASSERT_TRUE(app->songs().makeSong(porch)) << "a song already holds a memo: imports go into songs";
    }
    // A file of the folder: a tone of its own, a copy, one of the ways a file is damaged, or
    // not audio at all.
    enum class Kind { tone, copyOfTwin, garbled, empty, noIndex, forgedRate, notAudio };
    bool write(const QString &path, Kind kind, int n)
    {
        using fixtures::Damage;
        switch (kind) {
        case Kind::tone:
            return fixtures::writeTone(path, 300 + 37 * n, 2 + 0.5 * n);
        case Kind::copyOfTwin:
            return QFile::copy(recordings.filePath(QStringLiteral("Twin.m4a")), path);
        case Kind::garbled:
            return fixtures::writeDamagedRecording(path, Damage::garbled, n);
        case Kind::empty:
            return fixtures::writeDamagedRecording(path, Damage::empty, n);
        case Kind::noIndex:
            return fixtures::writeDamagedRecording(path, Damage::noIndex); // the same bytes every time
        case Kind::forgedRate:
            return fixtures::writeDamagedRecording(path, Damage::forgedRate, n);
        case Kind::notAudio:
            return fixtures::writeTextFile(path);
        }
        return false;
    }
    fixtures::VoiceMemosFolder recordings;
};

TEST_F(ImportSheetOverALibrary, EveryFileOfAFolderIsToldFor)
{
    using K = Kind;
    const QList<std::pair<const char *, K>> damaged = {
        {"garbled.m4a", K::garbled}, {"empty.m4a", K::empty}, {"no index.m4a", K::noIndex}, {"fast clock.m4a", K::forgedRate}};
    struct Case
    {
        const char *folder;
        QList<std::pair<const char *, K>> files;
        QString line;    // the sheet's, once counted
        QString summary; // the toast's, once brought in
    };
    QList<std::pair<const char *, K>> thirteen = {{"a.m4a", K::tone}, {"b.wav", K::tone}, {"c.m4a", K::tone},
                                                  {"d.m4a", K::tone}, {"e.flac", K::tone}, {"f.m4a", K::tone},
                                                  {"g.m4a", K::tone}, {"h.m4a", K::tone}, {"twin again.m4a", K::copyOfTwin}};
    thirteen += damaged;
    const Case cases[] = {
        {"importme", thirteen, QStringLiteral("Found 13 recordings in importme. 1 is already here."),
         QStringLiteral("9 added. 1 skipped, already here. 3 files couldn’t be read.")},
        {"imp2", {{"empty.m4a", K::empty}, {"no index.m4a", K::noIndex}, {"fast clock.m4a", K::forgedRate}, {"i.m4a", K::tone}},
         QStringLiteral("Found 4 recordings in imp2."), QStringLiteral("1 added. 3 files couldn’t be read.")},
        // Two files of the same bytes that cannot be brought in: neither is already here.
        {"nothing plays",
         {{"empty.m4a", K::empty}, {"no index.m4a", K::noIndex}, {"no index again.m4a", K::noIndex}, {"notes.txt", K::notAudio}},
         QStringLiteral("Found 3 recordings in nothing plays."),
         QStringLiteral("Nothing added. 1 skipped, not audio. 3 files couldn’t be read.")},
        {"only a copy", {{"twin once more.m4a", K::copyOfTwin}, {"fast clock.m4a", K::forgedRate}},
         QStringLiteral("Found 2 recordings in only a copy. 1 is already here."),
         QStringLiteral("Nothing added. 1 skipped, already here. 1 file couldn’t be read.")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = fixtures::freshFolder() + QLatin1Char('/') + QString::fromUtf8(c.folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const auto &[name, kind] : c.files)
            ASSERT_TRUE(write(folder + QLatin1Char('/') + QString::fromUtf8(name), kind, ++n)) << name;
        pickerGives({folder});
        ImportSheet &s = open();
        button(QStringLiteral("A folder"))->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.state() == ImportSheet::State::found; }, 30'000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownText(c.line); })) << s.line().toStdString();
        button(QStringLiteral("Bring them in"))->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !app->importModel().showingImport(); }, 30'000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return app->cornerCards().toast() == c.summary; }, 10'000))
            << app->cornerCards().toast().value_or(QString()).toStdString();
        sheet.reset();
        app->importModel().setShowingImport(true);
    }
}

// Between rest and the pointer's light the border moves from ink to the accent and the wash
// gains strength; a drag shows the full wash whatever the pointer does.
TEST(ImportPickers, TheDropZoneLookOnTheWayBetweenRestAndLight)
{
    for (bool dark : {false, true}) {
        const DropBoxLook rest = dropBoxLook(false, false, dark);
        const DropBoxLook lit = dropBoxLook(true, false, dark);
        const DropBoxLook drag = dropBoxLook(false, true, dark);
        EXPECT_EQ(dropBoxLookAt(0, false, dark), rest);
        EXPECT_EQ(dropBoxLookAt(1, false, dark), lit);
        EXPECT_EQ(dropBoxLookAt(0, true, dark), drag);
        EXPECT_EQ(dropBoxLookAt(0.5, true, dark), drag);
        const DropBoxLook half = dropBoxLookAt(0.5, false, dark);
        EXPECT_NEAR(half.fill.alphaF(), lit.fill.alphaF() / 2, 0.01);
        EXPECT_EQ(half.fill.rgb(), lit.fill.rgb()) << "the wash itself, only fainter";
        EXPECT_NEAR(half.border.redF(), (rest.border.redF() + lit.border.redF()) / 2, 0.01);
    }
}

// The sheet's pickers share one file dialog: after a folder pick the files picker shows files
// again, takes several and any type; the drop zone's three looks differ.
TEST(ImportPickers, OneDialogServesBothPickers)
{
    EXPECT_TRUE(dropBoxExamplesHold());
    QFileDialog one;
    setUpImportFolderPicker(one, QDir::tempPath());
    setUpImportFilesPicker(one, QDir::tempPath());
    EXPECT_FALSE(one.testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(one.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_TRUE(one.testOption(QFileDialog::ReadOnly));
}

} // namespace
} // namespace vellory::test
