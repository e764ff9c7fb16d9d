// Where the cloud drives keep their files, looked for on made-up home folders; the card of a
// drive that is not here, its texts and links, drawn in both appearances at two scales; the
// place tiles; and the "Use a different folder" link.
#include "model/app_model.h"
#include "model/import/cloud_service.h"
#include "model/import/import_model.h"
#include "platform/defaults.h"
#include "platform/desktop_settings.h"
#include "platform/logger.h"
#include "store/state_file.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/link_opener.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design_test_support.h"
#include "ui/import/import_places.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace vellory::test {
namespace {

// Two temporary folders, one for the home and one for the runtime directory, plus a list of app
// ids that count as installed. Both folders vanish with the struct, so a path from the probe is
// good only while it lives.
struct CloudFakeHome
{
    QTemporaryDir home;
    QTemporaryDir runtime;
    QStringList apps;
    void folder(const QString &path) const { QDir(home.path()).mkpath(path); }
    // Opening for writing is enough to create an empty file, and the destructor closes it. Parent
    // folders are not made here, so a nested path needs folder() first.
    void file(const QString &path) const
    {
        QFile f(QDir(home.path()).filePath(path));
        (void)f.open(QIODevice::WriteOnly);
    }
    // A mounted account is just a directory under gvfs in the runtime folder:
    // mount("onedrive:host=a") makes gvfs/onedrive:host=a. Until the first call there is no gvfs
    // directory at all, which is the state in which the log says "listing not allowed".
    void mount(const QString &name) const { QDir(runtime.path()).mkpath(QStringLiteral("gvfs/") + name); }
    CloudService::Probe probe() const
    {
        // The app list is copied into the lambda, so the probe answers with the ids held at this
        // moment. Fill apps before calling probe(); later changes do not reach it.
        return {home.path(), runtime.path(), [apps = apps](const QString &id) { return apps.contains(id); }};
    }
};

using PlaceKind = CloudService::Place::Kind;

// Table test: each case builds its own home, runs findPlace once and checks three results, namely
// the kind, the path and the one log line.
TEST(CloudPlaces, FoundOnMadeUpHomes)
{
    struct Case
    {
        const char *name;
        CloudService::Kind service;
        std::function<void(CloudFakeHome &)> setUp;
        PlaceKind kind;
        QString where; // "home/…", "gvfs/…" or "home"
        // A piece of the expected log line, matched with contains, so a case can pin only the part
        // it is about.
        const char *log;
    };
    // The order of search shows in the cases that set up two candidates. With "Google Drive" in
    // the home and a google-drive mount, the mount wins; the sftp mount is counted in "listing 2
    // folders" but not chosen. The OneDrive mounts are made b then a and a is expected, so the
    // order is by name, not by creation. An installed app without a folder gives cloudStorage with
    // the home itself as the path.
    const Case cases[] = {
        {"nothing there", CloudService::dropbox, [](CloudFakeHome &) {}, PlaceKind::missing, {}, "Cloud check: Dropbox CloudStorage listing not allowed, folder not found, app not installed"},
        {"Dropbox folder", CloudService::dropbox, [](CloudFakeHome &h) { h.folder("Dropbox"); }, PlaceKind::folder, "home/Dropbox", "folder found, app not installed"},
        {"a file named Dropbox is no folder", CloudService::dropbox, [](CloudFakeHome &h) { h.file("Dropbox"); }, PlaceKind::missing, {}, "folder not found"},
        {"a file is no folder, but the app is there", CloudService::dropbox,
         [](CloudFakeHome &h) { h.file("Dropbox"); h.apps = {"dropbox"}; }, PlaceKind::cloudStorage, "home", "folder not found, app installed"},
        {"OneDrive folder", CloudService::oneDrive, [](CloudFakeHome &h) { h.folder("OneDrive"); }, PlaceKind::folder, "home/OneDrive", "found"},
        {"OneDrive client only", CloudService::oneDrive, [](CloudFakeHome &h) { h.apps = {"onedriver"}; }, PlaceKind::cloudStorage, "home", "app installed"},
        {"OneDrive account mounts, first in order", CloudService::oneDrive,
         [](CloudFakeHome &h) { h.mount("onedrive:host=b"); h.mount("onedrive:host=a"); }, PlaceKind::folder, "gvfs/onedrive:host=a", "listing 2 folders"},
        {"Google Drive, spaced name first", CloudService::googleDrive,
         [](CloudFakeHome &h) { h.folder("GoogleDrive"); h.folder("Google Drive"); }, PlaceKind::folder, "home/Google Drive", "found"},
        {"GoogleDrive", CloudService::googleDrive, [](CloudFakeHome &h) { h.folder("GoogleDrive"); }, PlaceKind::folder, "home/GoogleDrive", "found"},
        {"Google account mount before home folders", CloudService::googleDrive,
         [](CloudFakeHome &h) { h.folder("Google Drive"); h.mount("google-drive:host=gmail.com,user=me"); h.mount("sftp:host=x"); },
         PlaceKind::folder, "gvfs/google-drive:host=gmail.com,user=me", "listing 2 folders, folder found"},
        {"mount names are case-sensitive", CloudService::googleDrive, [](CloudFakeHome &h) { h.mount("Google-Drive:host=x"); },
         PlaceKind::missing, {}, "listing 1 folders, folder not found"},
        {"iCloud Drive is never here", CloudService::iCloud,
         [](CloudFakeHome &h) { h.folder("iCloud Drive"); h.folder("Library/Mobile Documents/com~apple~CloudDocs"); h.apps = {"icloud"}; },
         PlaceKind::missing, {}, "Cloud check: iCloud Drive CloudStorage listing not allowed, folder not found, app not installed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloudFakeHome h;
        c.setUp(h);
        // Capture starts after the set-up and just before the search, so the count below covers
        // findPlace alone.
        LogCapture log;
        const CloudService::Place place = CloudService{c.service}.findPlace(h.probe());
        EXPECT_EQ(place.kind, c.kind);
        // Turns the short form into a real path, since temporary folders get a new name each run.
        // "home/Dropbox" loses its first 5 characters and is joined to the home; "gvfs/…" stays
        // whole because gvfs is itself a directory in the runtime folder. An empty value matches
        // no branch and stands for an empty path.
        QString where;
        if (c.where.startsWith(QStringLiteral("home/")))
            where = QDir(h.home.path()).filePath(c.where.mid(5));
        else if (c.where.startsWith(QStringLiteral("gvfs/")))
            where = QDir(h.runtime.path()).filePath(c.where);
        else if (c.where == QStringLiteral("home"))
            where = h.home.path();
        EXPECT_EQ(place.path, where);
        // Must be an ASSERT: first() on the next line needs an entry. A failure here ends the
        // whole test, so the cases after it do not run.
        ASSERT_EQ(log.entries().size(), 1);
        EXPECT_TRUE(log.entries().first().text.contains(QString::fromUtf8(c.log))) << log.entries().first().text.toStdString();
    }
}

TEST(CloudPlaces, NamesAndTheOverride)
{
    QStringList names;
    for (const CloudService &s : CloudService::allCases())
        names.append(s.displayName());
    // Pins the order of allCases() as well as the names.
    EXPECT_EQ(names, (QStringList{"Google Drive", "Dropbox", "iCloud Drive", "OneDrive"}));
    EXPECT_EQ(CloudService::fromRawValue(QStringLiteral("drive")), CloudService{CloudService::googleDrive});
    EXPECT_EQ(CloudService::fromRawValue(QStringLiteral("onedrive")), CloudService{CloudService::oneDrive});
    // The raw value is not the display name: the capital D is enough to be refused.
    EXPECT_FALSE(CloudService::fromRawValue(QStringLiteral("Dropbox")));
    EXPECT_EQ(CloudService{CloudService::dropbox}.brand(), ImportBrand::dropbox);
    EXPECT_EQ(CloudService{CloudService::oneDrive}.brand(), ImportBrand::oneDrive);
    EXPECT_EQ(CloudService{CloudService::dropbox}.pickMessage(),
              QStringLiteral("Pick the folder in your Dropbox that holds your recordings."));
    // The home really has a Dropbox folder, which the search would report as found. Getting
    // missing instead proves that the hook answered and the disk was not consulted.
    CloudFakeHome h;
    h.folder("Dropbox");
    LogCapture log;
    CloudService::placeOverride() = [](const CloudService &) { return CloudService::Place{}; };
    EXPECT_EQ(CloudService{CloudService::dropbox}.findPlace(h.probe()).kind, PlaceKind::missing);
    // The hook is shared by all services and outlives this test, so it has to be cleared or later
    // searches would get its answer. The check above is an EXPECT, which carries on after a
    // failure and so still reaches this line.
    CloudService::placeOverride() = nullptr;
    EXPECT_TRUE(log.entries().isEmpty()) << "the hook answers alone, with no log line";
}

// Clears the link opener after each test. The opener set below holds a reference to a local list,
// which would dangle once the test body has returned.
class CloudCardTest : public DesignTest
{
protected:
    void TearDown() override
    {
        setLinkOpener({});
        DesignTest::TearDown();
    }
};

TEST_F(CloudCardTest, CardTextsLinksAndLooks)
{
    QList<QUrl> opened;
    setLinkOpener([&](const QUrl &url) { opened.append(url); });
    for (const CloudService &service : CloudService::allCases()) {
        SCOPED_TRACE(service.displayName().toStdString());
        int backs = 0;
        auto *zone = new QWidget;
        zone->setFixedHeight(80);
        CloudMissingView card(service, [&] { ++backs; }, zone);
        card.setFixedWidth(584);
        card.show();
        QCoreApplication::processEvents();
        const QString name = service.displayName();
        QStringList texts;
        // Texts are gathered from accessible names and button labels together, so the check does
        // not depend on which kind of widget shows a sentence. Duplicates do no harm, as only
        // contains() is asked.
        for (QWidget *w : card.findChildren<QWidget *>()) {
            if (!w->accessibleName().isEmpty())
                texts.append(w->accessibleName());
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                texts.append(b->text());
        }
        for (const QString &expected :
             {QStringLiteral("Get your memos out of ") + name, QStringLiteral("1. Open ") + name + QStringLiteral(" in your browser."),
              QStringLiteral("Open ") + name, QStringLiteral("2. Select your memos, right click, Download."),
              QStringLiteral("3. Drop what you downloaded here."),
              service.kind == CloudService::iCloud
                  ? QStringLiteral("Or sync it to a folder on this computer, and Vellory can read the folder itself.")
                  : QStringLiteral("Or get the ") + name + QStringLiteral(" desktop app and Vellory can read the folder itself."),
              QStringLiteral("Back")})
            EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " among " << texts.join("|").toStdString();
        // The list lives outside the loop, so links from the previous service must go before the
        // exact comparison.
        opened.clear();
        card.openButton()->click();
        card.appLink()->click();
        EXPECT_EQ(opened, (QList<QUrl>{service.webURL(), service.appURL()})) << "web page, then the app's page";
        EXPECT_TRUE(service.webURL().scheme() == QStringLiteral("https"));
        // The Back button is found by its label; a count of 1 shows that its click reached the
        // callback once.
        for (QAbstractButton *b : card.findChildren<QAbstractButton *>())
            if (b->text() == QStringLiteral("Back"))
                b->click();
        EXPECT_EQ(backs, 1);
    }
    EXPECT_EQ(CloudMissingView({CloudService::iCloud}, {}, nullptr).appLink()->toolTip(),
              QStringLiteral("Open iCloud Drive in your browser")) << "no app or settings pane here: the web page";
    EXPECT_EQ(CloudMissingView({CloudService::dropbox}, {}, nullptr).appLink()->toolTip(),
              QStringLiteral("Open Dropbox's download page in your browser"));
    EXPECT_EQ(CloudMissingView({CloudService::dropbox}, {}, nullptr).openButton()->toolTip(),
              QStringLiteral("Open www.dropbox.com in your browser"));

    // Drawn: the Dropbox blue behind the mark, the ink of the title, on the page colour.
    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2}) {
            // Scale and appearance are set before the page is built, and the colours are read
            // afterwards, so that they belong to the look being drawn.
            useScale(scale);
            AppAppearance::shared().apply(dark);
            QWidget page;
            page.setAutoFillBackground(true);
            QPalette pal = page.palette();
            pal.setColor(QPalette::Window, Theme::paper.in(&page));
            page.setPalette(pal);
            auto *column = new QVBoxLayout(&page);
            auto *zone = new QWidget;
            zone->setFixedHeight(int(80 * scale));
            column->addWidget(new CloudMissingView({CloudService::dropbox}, [] {}, zone));
            // The width is cut to whole pixels: 584 at scale 1.2 is 700.8, so 700.
            page.setFixedWidth(int(584 * scale));
            page.show();
            QCoreApplication::processEvents();
            const QImage picture = render(&page);
            // Appearance and scale are both in the name, so the four pictures do not overwrite
            // each other: light-1, light-1.2, dark-1 and dark-1.2.
            savePicture(picture, QStringLiteral("import-cloud-card-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            // A pixel count grows with the area, hence the scale squared: 600 pixels at 1.0 become
            // 864 at 1.2. The ink check below allows a wider colour distance, 40 instead of 6,
            // because smoothed letter edges blend into the page.
            EXPECT_GT(countNear(picture, QColor(0, 97, 254), 6), int(600 * scale * scale)) << "the Dropbox mark";
            EXPECT_GT(countNear(picture, Theme::ink.in(&page), 40), int(1500 * scale * scale)) << "title, steps and outlines";
        }
}

TEST_F(CloudCardTest, TilesAndTheElsewhereLink)
{
    int clicks = 0;
    // The two tiles differ in what matters here by their last argument: one has an action, the
    // other an empty one, and that decides tooltip, clicks and hover.
    ImportTile live(ImportBrand::folder, QStringLiteral("A folder"), QStringLiteral("Any folder on this computer"),
                    [&] { ++clicks; });
    ImportTile still(ImportBrand::voiceMemos, QStringLiteral("Voice Memos"), QStringLiteral("Connected: 1 memos."), {});
    for (ImportTile *tile : {&live, &still}) {
        tile->resize(300, tile->height());
        tile->show();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(live.toolTip(), QStringLiteral("Pick a folder in A folder"));
    EXPECT_EQ(still.toolTip(), QStringLiteral("Already connected"));
    QTest::mouseClick(&live, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(still.testAttribute(Qt::WA_TransparentForMouseEvents)) << "no action: no clicks, no hover";
    EXPECT_EQ(still.lift(), 0.0);

    // Hover lifts a live tile by 2 over 0.12 s; with Reduce Motion on it never moves.
    for (bool reduced : {false, true}) {
        desktop->setReducedMotion(reduced);
        // The enter event is sent by hand, so the test does not depend on where the real pointer
        // is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&live, &enter);
        EXPECT_TRUE(live.hovering());
        // 200 ms outlasts the 0.12 s animation, so the lift is read at its end value and not on
        // the way.
        QTest::qWait(200);
        // The lift follows the interface scale, so 2 becomes 2.4 at scale 1.2. Hovering is still
        // reported under Reduce Motion; only the movement is dropped.
        EXPECT_DOUBLE_EQ(live.lift(), reduced ? 0.0 : 2.0 * interfaceScale()) << reduced;
        // Leaving brings the tile back to 0, which also gives the second pass a resting tile to
        // start from.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&live, &leave);
        QTest::qWait(200);
        EXPECT_EQ(live.lift(), 0.0);
    }

    AppModel model(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    // The link is given a pointer to the model, so the model is declared first and destroyed last.
    ImportElsewhereLink link(&model);
    EXPECT_EQ(link.text(), QStringLiteral("Use a different folder"));
    EXPECT_EQ(link.toolTip(), QStringLiteral("Bring in memos from a folder, Google Drive or Dropbox"));
    // The click is checked by its effect on the model: the import screen counts as showing
    // afterwards.
    link.click();
    EXPECT_TRUE(model.importModel().showingImport());
}

} // namespace
} // namespace vellory::test
