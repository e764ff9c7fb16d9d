// Feedback by the user's own mail route: the route order, the links and their encoding,
// the desktop's mail app, and the sheet over the real app model.
#include "ui/design_test_support.h"

#include "model/app_model.h"
#include "platform/defaults.h"
#include "platform/maker_addresses.h"
#include "ui/design/environment/link_opener.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/tint.h"
#include "ui/feedback/feedback.h"
#include "ui/feedback/feedback_sheet.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <memory>

namespace vellory {
namespace {

using test::DesignTest;
using namespace Feedback;

// The desktop's folders moved into a fresh folder, so the mail app is the test's to name.
class DesktopFolders
{
public:
    // Reads each old value before replacing it. The values are appended in the order of kNames,
    // and that order alone tells the destructor which value belongs to which variable.
    DesktopFolders()
    {
        for (const char *name : kNames)
            saved.append(qgetenv(name));
        qputenv("XDG_CONFIG_HOME", path("config").toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", path("etc").toLocal8Bit());
        qputenv("XDG_DATA_HOME", path("data").toLocal8Bit());
        qputenv("XDG_DATA_DIRS", path("share").toLocal8Bit());
        // The desktop's name decides which list of its own is read: Test leads to
        // test-mimeapps.list, in small letters, beside the general mimeapps.list.
        qputenv("XDG_CURRENT_DESKTOP", "Test");
    }
    // The body runs before the members are destroyed, so the variables point away from the
    // temporary folder before QTemporaryDir removes it.
    ~DesktopFolders()
    {
        for (int i = 0; i < int(std::size(kNames)); ++i)
            qputenv(kNames[i], saved[i]);
    }
    QString path(const QString &sub) const { return dir.filePath(sub); }
    // Makes the missing parent folders first, since opening a file for writing does not create
    // them. A second write to the same path replaces the text. The file is closed on return, so a
    // lookup straight after the call reads all of it.
    void write(const QString &sub, const QByteArray &text) const
    {
        const QString file = path(sub);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(text);
    }
    void installApp(const QString &id, const QByteArray &name) const
    {
        // The German name comes before the plain one, so a reader that took the first key starting
        // with Name would answer Post. The tests expect the plain name, for example Post Office
        // 2.1.
        write(QStringLiteral("share/applications/") + id, "[Desktop Entry]\nType=Application\nName[de]=Post\nName=" + name + "\n");
    }

private:
    static constexpr const char *kNames[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                             "XDG_CURRENT_DESKTOP"};
    QTemporaryDir dir;
    QList<QByteArray> saved;
};

// Gives each test known addresses and collects the links that would be opened. Both are shared
// settings, so what SetUp() changes TearDown() has to put back.
class FeedbackTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        saved = MakerAddresses::shared();
        MakerAddresses &maker = MakerAddresses::shared();
        maker.feedbackAddress = QStringLiteral("hello@vellory.test");
        maker.gmailComposeHost = QStringLiteral("mail.example.test");
        maker.outlookComposeHost = QStringLiteral("outlook.example.test");
        // The lambda holds a pointer to this fixture, which is why TearDown() must take it out
        // before the fixture is destroyed.
        setLinkOpener([this](const QUrl &url) { opened.append(url); });
    }
    void TearDown() override
    {
        setLinkOpener(nullptr);
        MakerAddresses::shared() = saved;
        // The sheet stores the chosen route under feedbackWay. Left in place, it would move that
        // route to the top in the next test's sheet.
        Defaults::shared().resetForTests();
        DesignTest::TearDown();
    }

    static QString queryValue(const QUrl &url, const QString &name)
    {
        // The query is split while still encoded, and only the found value is decoded. Decoded
        // first, the & in "C++ & co=1" would end the value early and the rest would be read as
        // another parameter.
        return QUrlQuery(url.query(QUrl::FullyEncoded)).queryItemValue(name, QUrl::FullyDecoded);
    }

    MakerAddresses saved;
    QList<QUrl> opened;
};

TEST_F(FeedbackTest, ExamplesHold)
{
    EXPECT_TRUE(feedbackExamplesHold());
    // A build that names none of the addresses still holds its rules.
    MakerAddresses::shared() = MakerAddresses{};
    EXPECT_TRUE(feedbackExamplesHold());
}

TEST_F(FeedbackTest, RouteOrder)
{
    // The rules behind the table: the mail route is there only when a mail app is known, a
    // remembered route moves to the front, and the others keep their order. With copy remembered
    // and the app Mail, the order mail, gmail, outlook, copy becomes copy, mail, gmail, outlook.
    struct Case
    {
        // Matched by exact text, so GMAIL or an unknown word changes nothing. A remembered mail
        // route without a mail app is left out, not offered.
        std::optional<QString> remembered;
        std::optional<QString> mailApp;
        QList<Way> offered;
    } cases[] = {
        {std::nullopt, QStringLiteral("Thunderbird"), {Way::mail, Way::gmail, Way::outlook, Way::copy}},
        {std::nullopt, std::nullopt, {Way::gmail, Way::outlook, Way::copy}},
        {QStringLiteral(""), std::nullopt, {Way::gmail, Way::outlook, Way::copy}},
        {QStringLiteral("copy"), QStringLiteral("Mail"), {Way::copy, Way::mail, Way::gmail, Way::outlook}},
        {QStringLiteral("mail"), std::nullopt, {Way::gmail, Way::outlook, Way::copy}},
        {QStringLiteral("GMAIL"), QStringLiteral("Mail"), {Way::mail, Way::gmail, Way::outlook, Way::copy}},
        {QStringLiteral("\u0000garbage"), QStringLiteral("Mail"), {Way::mail, Way::gmail, Way::outlook, Way::copy}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(offeredWays(c.remembered, c.mailApp), c.offered) << c.remembered.value_or(QStringLiteral("(none)")).toStdString();
    // The web route gets the longer title when the mail app has exactly the same name, which keeps
    // the two rows apart. Outlook Express is a different name, so the short title stays.
    EXPECT_EQ(title(Way::outlook, QStringLiteral("Outlook")), QStringLiteral("Outlook on the web"));
    EXPECT_EQ(title(Way::outlook, QStringLiteral("Outlook Express")), QStringLiteral("Outlook"));
    EXPECT_EQ(help(Way::copy), QStringLiteral("Copy hello@vellory.test"));
}

TEST_F(FeedbackTest, LinksCarryTheMessageExactly)
{
    const QString subjectText = subject(QStringLiteral("1.0"));
    const QString made = body(QStringLiteral("Debian GNU/Linux 12 (bookworm) C++ & co=1"), QStringLiteral("1.0"), 245);
    EXPECT_EQ(made, QStringLiteral("\n\nLinux: Debian GNU/Linux 12 (bookworm) C++ & co=1\nVellory: 1.0\nMemos: 245"));
    struct Case
    {
        Way way;
        const char *start;
        const char *subjectName;
    } cases[] = {
        {Way::mail, "mailto:hello@vellory.test?subject=Vellory%20feedback%20(v1.0)&body=", "subject"},
        {Way::gmail, "https://mail.example.test/mail/?view=cm&fs=1&to=hello@vellory.test&su=Vellory%20feedback%20(v1.0)&body=", "su"},
        {Way::outlook, "https://outlook.example.test/mail/0/deeplink/compose?to=hello@vellory.test&subject=Vellory%20feedback%20(v1.0)&body=", "subject"},
    };
    for (const Case &c : cases) {
        const std::optional<QUrl> url = composeURL(c.way, subjectText, made);
        ASSERT_TRUE(url) << c.start;
        // The default form of toString() decodes part of the escapes, so the checks on the raw
        // text need the fully encoded one.
        const QString text = url->toString(QUrl::FullyEncoded);
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.start))) << text.toStdString();
        // No bare "+" (a reader would take it for a space), no "+" for a space, line breaks as %0A.
        EXPECT_FALSE(text.contains(QLatin1Char('+'))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("%2B%2B"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("%0A%0ALinux")));
        EXPECT_EQ(queryValue(*url, QString::fromLatin1(c.subjectName)), subjectText);
        EXPECT_EQ(queryValue(*url, QStringLiteral("body")), made);
    }
    EXPECT_FALSE(composeURL(Way::copy, subjectText, made));
    // A build without the compose host or the address has no link for the route.
    MakerAddresses::shared().gmailComposeHost.clear();
    // The address is still set here, so the missing host alone takes the link away. Clearing the
    // address afterwards removes the copy route too, since it then has nothing to copy.
    EXPECT_FALSE(composeURL(Way::gmail, subjectText, made));
    EXPECT_FALSE(wayAvailable(Way::gmail));
    MakerAddresses::shared().feedbackAddress.clear();
    EXPECT_FALSE(composeURL(Way::mail, subjectText, made));
    EXPECT_FALSE(wayAvailable(Way::copy));
}

TEST_F(FeedbackTest, TheMailAppIsTheDesktopsHandlerForMailtoLinks)
{
    DesktopFolders desktop;
    EXPECT_FALSE(mailAppName());
    // A list naming an app that is not installed finds nothing; the next installed entry counts.
    desktop.write(QStringLiteral("config/mimeapps.list"),
                  "[Added Associations]\nx-scheme-handler/mailto=other.desktop;\n"
                  "[Default Applications]\ntext/html=browser.desktop\nx-scheme-handler/mailto=gone.desktop;post.desktop;\n");
    // Neither entry of the default list is installed yet: gone.desktop never is, and post.desktop
    // follows only on the next line.
    EXPECT_FALSE(mailAppName());
    desktop.installApp(QStringLiteral("post.desktop"), "Post Office 2.1");
    EXPECT_EQ(mailAppName(), QStringLiteral("Post Office 2.1"));
    // The desktop's own list comes first; "Microsoft " leaves the name.
    desktop.installApp(QStringLiteral("outlook.desktop"), "Microsoft Outlook");
    desktop.write(QStringLiteral("config/test-mimeapps.list"), "[Default Applications]\nx-scheme-handler/mailto=outlook.desktop\n");
    // The general mimeapps.list still names post.desktop, which is installed, so this answer has
    // to come from the desktop's own list. Microsoft Outlook is shortened to Outlook, and that
    // lets title() on the next line see the equal names.
    EXPECT_EQ(mailAppName(), QStringLiteral("Outlook"));
    EXPECT_EQ(title(Way::outlook, mailAppName()), QStringLiteral("Outlook on the web"));
}

class FeedbackSheetTest : public FeedbackTest
{
protected:
    void SetUp() override
    {
        FeedbackTest::SetUp();
        model = std::make_unique<AppModel>(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    }
    void TearDown() override
    {
        // Goes before the base clean-up, so the model no longer exists when the defaults it was
        // given are reset.
        model.reset();
        FeedbackTest::TearDown();
    }

    static QAbstractButton *button(QWidget *sheet, const QString &name)
    {
        // Looks for the current name and returns null when no button has it. The copy row changes
        // its name to Copied, so a test that needs it after the click keeps the pointer.
        for (auto *found : sheet->findChildren<QAbstractButton *>())
            if (found->accessibleName() == name)
                return found;
        return nullptr;
    }
    static QStringList rowNames(QWidget *sheet)
    {
        QStringList names;
        for (auto *found : sheet->findChildren<QAbstractButton *>())
            if (found->accessibleName() != QLatin1String("Close"))
                names.append(found->accessibleName());
        return names;
    }

    std::unique_ptr<AppModel> model;
    int closes = 0;
};

TEST_F(FeedbackSheetTest, CopyFillsTheClipboardAndClosesAMomentLater)
{
    DesktopFolders desktop;
    FeedbackSheet sheet(*model, [this] { ++closes; });
    // The routes are not there until the sheet is shown, which is why the second sheet below is
    // also shown before its ways() is read.
    EXPECT_TRUE(sheet.ways().isEmpty());
    sheet.show();
    EXPECT_EQ(rowNames(&sheet), (QStringList{"Gmail", "Outlook", "Copy address"}));
    QAbstractButton *copy = button(&sheet, QStringLiteral("Copy address"));
    ASSERT_TRUE(copy);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello@vellory.test"));
    EXPECT_TRUE(sheet.copied());
    EXPECT_EQ(copy->accessibleName(), QStringLiteral("Copied"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("feedbackWay")), QStringLiteral("copy"));
    // Closing waits for 900 on the test clock: at 899 the callback has not run, and one more step
    // reaches 900 and calls it once.
    clock.advance(899);
    EXPECT_EQ(closes, 0);
    clock.advance(1);
    EXPECT_EQ(closes, 1);
    // The next sheet offers the copy route first.
    FeedbackSheet next(*model, [] {});
    next.show();
    EXPECT_EQ(next.ways().value(0), Way::copy);
}

// What the sheet offers follows the addresses the build names; with none it asks nothing and
// says why there is no way to write.
TEST_F(FeedbackSheetTest, ItOffersTheRoutesTheBuildCanTakeAndSaysSoWhenThereAreNone)
{
    DesktopFolders desktop;
    const struct
    {
        const char *name;
        MakerAddresses maker;
        QStringList rows;
        bool asks;
    } cases[] = {
        {"all hosts", MakerAddresses::shared(), {"Gmail", "Outlook", "Copy address"}, true},
        {"only the address", MakerAddresses{{}, {}, QStringLiteral("hello@vellory.test"), {}, {}, {}}, {"Copy address"}, true},
        {"no address", MakerAddresses{}, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MakerAddresses before = MakerAddresses::shared();
        MakerAddresses::shared() = c.maker;
        FeedbackSheet sheet(*model, [] {});
        sheet.show();
        EXPECT_EQ(rowNames(&sheet), c.rows);
        QStringList lines;
        for (QLabel *label : sheet.findChildren<QLabel *>())
            lines << label->text();
        EXPECT_EQ(lines.contains(QStringLiteral("How do you write your email?")), c.asks);
        // The labels are joined because these words may be only part of a label, while contains()
        // on the list itself matches whole labels. The separator keeps the words of neighbouring
        // labels from running together.
        EXPECT_EQ(lines.join(u'|').contains(QStringLiteral("no feedback address")), !c.asks);
        MakerAddresses::shared() = before;
    }
}

TEST_F(FeedbackSheetTest, AMailRouteOpensItsLinkAndClosesAtOnce)
{
    DesktopFolders desktop;
    desktop.installApp(QStringLiteral("post.desktop"), "Post");
    desktop.write(QStringLiteral("config/mimeapps.list"), "[Default Applications]\nx-scheme-handler/mailto=post.desktop\n");
    // Stored before the sheet is shown, so outlook moves ahead of mail, gmail and copy. The mail
    // row bears the app's name, Post.
    Defaults::shared().setValue(QStringLiteral("feedbackWay"), QStringLiteral("outlook"));
    FeedbackSheet sheet(*model, [this] { ++closes; });
    sheet.show();
    EXPECT_EQ(rowNames(&sheet), (QStringList{"Outlook", "Post", "Gmail", "Copy address"}));
    QTest::mouseClick(button(&sheet, QStringLiteral("Post")), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(queryValue(opened[0], QStringLiteral("body")).endsWith(QLatin1String("\nMemos: 0")));
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("feedbackWay")), QStringLiteral("mail"));
}

TEST_F(FeedbackSheetTest, EveryRowAndTheCloseButtonAreNamedAndReachedByTab)
{
    DesktopFolders desktop;
    FeedbackSheet sheet(*model, [this] { ++closes; });
    sheet.show();
    QStringList reached;
    for (auto *button : sheet.findChildren<QAbstractButton *>())
        if (button->focusPolicy() & Qt::TabFocus)
            reached.append(button->accessibleName());
    EXPECT_EQ(reached, (QStringList{"Close", "Gmail", "Outlook", "Copy address"}));
    QTest::mouseClick(button(&sheet, QStringLiteral("Close")), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("feedbackWay"))) << "closing chooses nothing";
}

TEST_F(FeedbackSheetTest, Pictures)
{
    DesktopFolders desktop;
    for (bool dark : {false, true}) {
        for (double scale : {1.0, 1.2}) {
            // Scale and appearance are set before the sheet is built, so each of the four pictures
            // shows a sheet made under its own settings. The file names follow them, for example
            // feedback-sheet-dark-1.2.png.
            useScale(scale);
            AppAppearance::shared().apply(dark);
            FeedbackSheet sheet(*model, [] {});
            sheet.show();
            sheet.adjustSize();
            EXPECT_EQ(sheet.width(), qRound(400 * scale));
            const QImage picture = test::render(&sheet);
            test::savePicture(picture, QStringLiteral("feedback-sheet-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            const QColor ground = dark ? QColor(0x1B, 0x26, 0x5B) : QColor(0xF5, 0xEE, 0xDD);
            EXPECT_GT(test::countNear(picture, ground), picture.width() * picture.height() / 3);
            // The first row sits on the accent.
            const QColor accent = Tint::shared().accentColour().resolve(dark);
            // The lower bound is an area of 300 by 20, grown in both directions: 6000 pixels at
            // scale 1, about 8640 at 1.2.
            EXPECT_GT(test::countNear(picture, accent), int(300 * scale * 20 * scale));
        }
    }
}

} // namespace
} // namespace vellory
