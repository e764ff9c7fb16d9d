// The Recently Deleted warning sheet, the badge on a memo card and the Settings rows, over
// a real app model: what each draws, and the keys and buttons reaching the model.
#include "ui/design_test_support.h"
#include "model/songspage/songs_page_model.h"
#include "export/exporter.h"
#include "model/model_fixture.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "platform/reveal_in_files.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/chip.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/library/recently_deleted_badge.h"
#include "ui/memos/deleted_warning_sheet.h"
#include "ui/design/controls/build_text.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_list.h"
#include "ui/settings/settings_pages.h"
#include "support/fake_listener.h"
#include "support/fake_memo_list_host.h"
#include "support/fake_player.h"
#include "model/playing/playing_model.h"

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

namespace vellory::testing {
namespace {

// The lists' host here: lengths in plain seconds and one date for every memo.
class WarningListHost final : public test::FakeMemoListHost
{
public:
    QString clockText(std::optional<double> s) const override
    {
        // A missing length gives an en dash, while a known one keeps its bare number, so 50.0
        // reads "50" with no minutes or unit.
        return s ? QString::number(*s) : QStringLiteral("\u2013");
    }
    QString dateTimeText(const QDateTime &) const override { return QStringLiteral("1 Mar"); }
};

// Each test gets a fresh app model holding two ordinary memos and one, "d1", that is marked as
// recently deleted. The widgets under test are built on that model, so they have to be gone before
// it is.
class DeletedWarningViews : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        // The folder is emptied before the model is built, so files left by an earlier test can't
        // colour its starting state.
        QDir(dataFolder()).removeRecursively();
        SongNaming::resetSharedForTesting();
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        Memo gone = memo("d1", "Old idea", 5);
        gone.recentlyDeleted = true;
        // Counted back from the same clock the model is given, so the days left don't drift with
        // the real date. Deleted 24 days ago has to read as "about 6 days" on the sheet, which
        // makes 30 in all.
        gone.deletedAt = clock.now().addDays(-24);
        app->songs().takeInLibrary({memo("a", "Alpha", 50), memo("b", "Bravo", 40), gone});
        app->setScreen(Screen::songs);
        app->setFolder(recordings.path());
        app->recentlyDeleted().setIncludedDeletedCount(1);
        app->recentlyDeleted().setDeletedChipShows(true);
        // An empty answer stands for a cancelled folder panel. No test opens a real dialog, and a
        // save that gets this far ends without copying.
        app->playing().songExporter().chooseFolder = [](const QString &) { return std::optional<QString>(); };
    }
    void TearDown() override
    {
        // The hooks set by the tests hold a reference to a list local to the test body, which no
        // longer exists here, so the hook is cleared first.
        setRevealInFilesForTests(nullptr);
        // The list was built on the model and on the host, so it goes before the model does.
        list.reset();
        app.reset();
        // The appearance is shared by the whole process and the drawing test ends in dark, so
        // light is put back for whatever runs next.
        AppAppearance::shared().apply(false);
        // Pending colour saves are waited for before the folder is removed, so a late one can't
        // write into it afterwards.
        SongsPageModel::waitForColourSaves();
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
        test::DesignTest::TearDown();
    }
    // Keeps the order of the buttons, so comparing the result checks their order as well as their
    // words.
    static QStringList titles(const QList<BrandButton *> &buttons)
    {
        QStringList t;
        for (BrandButton *b : buttons)
            t << b->text();
        return t;
    }
    // The child's rectangle in the coordinates of the top widget, used to crop a rendered picture.
    // The crop only lands right while the picture has one pixel for each widget unit.
    static QRect inside(QWidget *child, QWidget *top) { return QRect(child->mapTo(top, QPoint(0, 0)), child->size()); }

    FakeLibrary library;
    QTemporaryDir recordings;
    std::unique_ptr<AppModel> app;
    WarningListHost host;
    std::unique_ptr<MemoList> list;
};

TEST_F(DeletedWarningViews, TheWarningAndTheBadgeDraw)
{
    for (const bool dark : {false, true})
        for (const double scale : {1.0, 1.2}) {
            // Appearance and scale are set before the sheet and the list are built, so each of the
            // four passes draws new widgets in its own look.
            AppAppearance::shared().apply(dark);
            useScale(scale);
            // Gives names such as "light-1" and "dark-1.2", so no pass overwrites the pictures of
            // another.
            const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light").arg(scale);
            const QColor ink = Theme::ink.resolve(dark);
            const QColor accent = Tint::shared().accentColour().resolve(dark);

            app->recentlyDeleted().setShowingDeletedWarning(true);
            DeletedWarningSheet sheet(*app);
            sheet.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
            EXPECT_EQ(sheet.shown().heading, "1 of your memos could disappear.");
            EXPECT_EQ(sheet.shown().extra, QStringLiteral("The first ones go in about 6 days."));
            // Stops the test on a mismatch, because the crop below takes the last button and
            // relies on it being the Save one.
            ASSERT_EQ(titles(sheet.buttons()), (QStringList{"Remind me tomorrow", "Save copies now"}));
            const QImage picture = test::render(&sheet);
            test::savePicture(picture, QStringLiteral("deleted-warning-%1.png").arg(tag));
            // The width follows the scale: 460 at 1.0 and 552 at 1.2.
            EXPECT_EQ(picture.width(), qRound(460 * scale));
            // The pixel counts here are floors, not exact figures, which leaves room for
            // differences in smoothing and fonts. Cropping to the sign keeps yellow from elsewhere
            // out of the count.
            EXPECT_GT(test::countNear(picture.copy(inside(sheet.warningSign(), &sheet)), QColor(255, 197, 61), 10), 150)
                << "the yellow sign " << tag.toStdString();
            EXPECT_GT(test::countNear(picture, ink, 30), 800) << "ink words " << tag.toStdString();
            EXPECT_GT(test::countNear(picture.copy(inside(sheet.buttons().last(), &sheet)), accent, 8), 300)
                << "the accent Save button " << tag.toStdString();
            EXPECT_GT(test::countNear(picture, Theme::paper.resolve(dark), 2), picture.width() * picture.height() / 3)
                << "on the page colour";

            list = std::make_unique<MemoList>(*app, host, true, std::nullopt);
            list->setSections({MemoListSection{QStringLiteral("all"), std::nullopt, app->songs().allMemos()}});
            list->resize(1100, 400);
            list->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
            MemoCard *card = list->cardFor("d1");
            ASSERT_TRUE(card);
            auto *badge = card->findChild<RecentlyDeletedBadge *>();
            ASSERT_TRUE(badge && badge->isVisible()) << "the badge, not a plain chip";
            EXPECT_FALSE(list->cardFor("a")->findChild<RecentlyDeletedBadge *>()) << "only on the memo in Recently Deleted";
            EXPECT_EQ(badge->chip()->text(), "Recently deleted");
            EXPECT_EQ(badge->rescueButton()->text(), "Rescue");
            EXPECT_EQ(badge->rescueButton()->toolTip(), "Save a copy before Voice Memos deletes it for good");
            const QImage cards = test::render(list.get());
            test::savePicture(cards, QStringLiteral("deleted-badge-%1.png").arg(tag));
            const QImage badgePicture = cards.copy(inside(badge, list.get()));
            EXPECT_GT(test::countNear(badgePicture, ink, 30), 150) << "chip and button outlines " << tag.toStdString();
            EXPECT_GT(test::countNear(badgePicture, Theme::buttonFill.resolve(dark), 6), 100)
                << "the Rescue button's face " << tag.toStdString();
            // Dropped before the next pass changes the appearance and scale, so no old list has to
            // live through the change.
            list.reset();
            app->recentlyDeleted().setShowingDeletedWarning(false);
        }
}

TEST_F(DeletedWarningViews, KeysAndButtonsFollowTheState)
{
    app->recentlyDeleted().setShowingDeletedWarning(true);
    // This one sheet lives through every state below, so it has to follow the model rather than
    // read it once. It is never shown; the keys are sent straight to it.
    DeletedWarningSheet sheet(*app);
    // Escape: "Remind me tomorrow".
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(app->recentlyDeleted().showingDeletedWarning());

    // Return: "Save copies now"; the panel is cancelled, so the warning stays as it was.
    app->recentlyDeleted().setShowingDeletedWarning(true);
    // Reaches the folder chooser from SetUp, which answers with nothing, so no memo is left marked
    // as being rescued.
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_TRUE(app->recentlyDeleted().showingDeletedWarning());
    EXPECT_TRUE(app->recentlyDeleted().rescuing().isEmpty());
    EXPECT_EQ(sheet.shown().heading, "1 of your memos could disappear.");

    // Copying: a bar and the count, no button, no key closes it.
    app->playing().songExporter().setPhase(Exporter::Phase::running(0, 0));
    EXPECT_TRUE(sheet.buttons().isEmpty());
    // Asks whether the bar would show if the sheet did, since plain isVisible is false inside a
    // window that was never shown.
    EXPECT_TRUE(sheet.progressBar()->isVisibleTo(&sheet));
    // With a maximum of 0 as well as a minimum of 0, QProgressBar would show its busy animation
    // instead of an empty bar.
    EXPECT_EQ(sheet.progressBar()->maximum(), 1) << "an empty bar of total 1";
    EXPECT_EQ(sheet.shown().progress, QStringLiteral("0 of 0"));
    // The count keeps its width as it ticks over: 111 of 249 takes the room 183 of 249 does.
    app->playing().songExporter().setPhase(Exporter::Phase::running(111, 249));
    ASSERT_EQ(sheet.progressLine()->text(), QStringLiteral("111 of 249"));
    // In many fonts a 1 is narrower than an 8 or a 3, so 111 would measure less than 183 unless
    // the line allows for it.
    const int narrow = sheet.progressLine()->sizeHint().width();
    app->playing().songExporter().setPhase(Exporter::Phase::running(183, 249));
    ASSERT_EQ(sheet.progressLine()->text(), QStringLiteral("183 of 249"));
    EXPECT_EQ(sheet.progressLine()->sizeHint().width(), narrow);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_TRUE(app->recentlyDeleted().showingDeletedWarning());

    // The result: Escape does nothing; "Show in Files" reveals the copies; "Done" closes,
    // and the closing sheet keeps reading "All safe." as the exporter goes idle.
    ExportSummary clean;
    clean.total = 1;
    clean.written = 1;
    app->playing().songExporter().setPhase(Exporter::Phase::finished(clean));
    EXPECT_EQ(titles(sheet.buttons()), (QStringList{"Show in Files", "Done"}));
    EXPECT_EQ(sheet.shown().heading, "All safe.");
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_TRUE(app->recentlyDeleted().showingDeletedWarning());
    QStringList revealed;
    setRevealInFilesForTests([&](const QString &path) { revealed << path; });
    QTest::mouseClick(sheet.buttons().first(), Qt::LeftButton);
    EXPECT_TRUE(revealed.isEmpty()) << "no copies made yet: nothing to show";
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_FALSE(app->recentlyDeleted().showingDeletedWarning());
    // Closing also puts the exporter back to idle. In that phase the sheet read "1 of your memos
    // could disappear." earlier, so the next check shows that the closing sheet doesn't fall back
    // to it.
    EXPECT_EQ(app->playing().songExporter().phase().kind, Exporter::Phase::Kind::idle);
    EXPECT_EQ(sheet.shown().heading, "All safe.");
}

TEST_F(DeletedWarningViews, TheSettingsRowsTellWhatIsBackedUpAndAct)
{
    QTemporaryDir copies;
    GeneralSettings page(*app, {});
    ASSERT_TRUE(page.deletedRows()) << "with a Voice Memos folder";
    // Reads the rows afresh at each call: label texts first, then the accessible names, which is
    // how the buttons are found. Empty ones are skipped, so the comparisons below cover every text
    // and its order.
    const auto rowTexts = [&] {
        QStringList texts;
        for (QLabel *label : page.deletedRows()->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                texts << label->text();
        for (QWidget *w : page.deletedRows()->findChildren<QWidget *>())
            if (!w->accessibleName().isEmpty())
                texts << w->accessibleName();
        return texts;
    };
    EXPECT_EQ(rowTexts(), (QStringList{"1 of your memos is in Voice Memos' Recently Deleted. Voice Memos may clear it.",
                                       "Rescue all"}));
    bool asked = false;
    // Replaces the chooser from SetUp with one that notes the call and still cancels, so the click
    // is proved without any copying.
    app->playing().songExporter().chooseFolder = [&](const QString &) {
        asked = true;
        return std::optional<QString>();
    };
    for (QWidget *w : page.deletedRows()->findChildren<QWidget *>())
        if (w->accessibleName() == "Rescue all")
            QTest::mouseClick(w, Qt::LeftButton);
    EXPECT_TRUE(asked) << "Rescue all asks where to put the copies";

    // Puts a finished rescue in place without running an export: one memo, "d1", with its copies
    // in the temporary folder.
    app->recentlyDeleted().setRescued(RescueFile{1, {"d1"}, copies.path()});
    // Lets queued updates run before the rows are read again.
    QCoreApplication::processEvents();
    EXPECT_EQ(rowTexts(), (QStringList{"1 memo from Recently Deleted is backed up.", "Show in Files"}));
    QStringList revealed;
    setRevealInFilesForTests([&](const QString &path) { revealed << path; });
    // Without a point the click would land in the middle of the widget; this one lands 4 pixels
    // from the left edge, at half height.
    for (QWidget *w : page.deletedRows()->findChildren<QWidget *>())
        if (w->accessibleName() == "Show in Files")
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
    // Comparing whole lists also proves that the folder was revealed exactly once.
    EXPECT_EQ(revealed, QStringList{QDir(copies.path()).absolutePath()});
}

} // namespace
} // namespace vellory::testing
