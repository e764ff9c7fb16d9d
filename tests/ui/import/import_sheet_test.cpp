// The import sheet over the real app model: its places drawn in light and dark at two
// scales, a folder picked through the picker seam counted and brought in, an empty folder
// and its way on, and where the cloud drives' folders are found on made-up home folders.
#include "model/app_model.h"
#include "platform/defaults.h"
#include "store/state_file.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/design_test_support.h"
#include "ui/import/import_sheet.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace vellory::test {
namespace {

class ImportSheetTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        QDir(QFileInfo(sortFileLocation()).path()).removeRecursively();
        app = std::make_unique<AppModel>(clock, Defaults::shared());
        app->setScreen(Screen::songs);
        app->setShowingImport(true);
    }
    void TearDown() override
    {
        ImportSheet::setPicker(nullptr);
        sheet.reset();
        app.reset();
        QDir(QFileInfo(sortFileLocation()).path()).removeRecursively();
        DesignTest::TearDown();
    }
    ImportSheet &open()
    {
        sheet = std::make_unique<ImportSheet>(*app, [this] { ++connects; });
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
    // The picker answers with `answer` and records what it was asked.
    void pickerGives(QStringList answer)
    {
        ImportSheet::setPicker([this, answer](bool foldersOnly, const QString &message, const QString &) {
            asked.append(message);
            lastFoldersOnly = foldersOnly;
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
    EXPECT_FALSE(app->showingImport()) << "the sheet goes before the folder is asked for";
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->showingImport(); }, 10'000)) << "closed once the folder is added";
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
    button(QStringLiteral("A folder"))->click();
    QTest::qWait(1);
    sheet.reset();
    QTest::qWait(300); // the count ends with no sheet to tell
    SUCCEED();
}

TEST(ImportCloudPlaces, FoundOnMadeUpHomes)
{
    QTemporaryDir home;
    QTemporaryDir runtime;
    const auto make = [&](const QString &path) { QDir(home.path()).mkpath(path); };
    using C = ImportSheet::Cloud;
    EXPECT_FALSE(ImportSheet::cloudFolder(C::dropbox, home.path(), runtime.path()));
    EXPECT_FALSE(ImportSheet::cloudFolder(C::googleDrive, home.path(), runtime.path()));
    QFile file(QDir(home.path()).filePath(QStringLiteral("Dropbox")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(ImportSheet::cloudFolder(C::dropbox, home.path(), runtime.path())) << "a file is no folder";
    make(QStringLiteral("GoogleDrive"));
    EXPECT_EQ(ImportSheet::cloudFolder(C::googleDrive, home.path(), runtime.path()),
              QDir(home.path()).filePath(QStringLiteral("GoogleDrive")));
    make(QStringLiteral("Google Drive"));
    EXPECT_EQ(ImportSheet::cloudFolder(C::googleDrive, home.path(), runtime.path()),
              QDir(home.path()).filePath(QStringLiteral("Google Drive"))) << "the spaced name first";
    QTemporaryDir bare;
    QDir(runtime.path()).mkpath(QStringLiteral("gvfs/google-drive:host=gmail.com,user=me"));
    EXPECT_EQ(ImportSheet::cloudFolder(C::googleDrive, bare.path(), runtime.path()),
              QDir(runtime.path()).filePath(QStringLiteral("gvfs/google-drive:host=gmail.com,user=me")));
}

} // namespace
} // namespace vellory::test
