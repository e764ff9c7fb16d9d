// The Settings window's content over a real app model: the sidebar and the stored page, the
// General page's removed line and its buttons, the Export page and its readers, and the
// switch control.
#include "app/app_under_test.h"
#include "model/navigation/navigation_model.h"
#include "model/connections/connections_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/study/export_actions.h"
#include "model/study/study_actions.h"
#include "support/eventually.h"
#include "support/memos.h"
#include "ui/design_test_support.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/tint.h"
#include "ui/import/last_checked_line.h"
#include "ui/memos/confirm_sheet.h"
#include "ui/settings/brand_toggle.h"
#include "ui/settings/choice_button.h"
#include "ui/settings/settings_pages.h"
#include "model/relations/relations_model.h"

#include <QAccessible>
#include <QDialog>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using vellory::test::memo;

class SettingsPagesTest : public AppUnderTest
{
protected:
    // Makes the whole Settings content and shows it. The fixture keeps it, so the reference stays
    // good after the return. The confirm factory goes into the pages before they are moved into
    // the constructor, as they can't be changed from here afterwards.
    SettingsContent &content()
    {
        SettingsContent::Pages pages;
        pages.resortConfirm = confirm();
        auto *c = new SettingsContent(&model(), std::move(pages));
        keep(c);
        c->show();
        return *c;
    }
    // The resort question as a dialog holding the real confirm sheet; the last one made.
    ResortConfirm confirm()
    {
        // The page's answer callback is moved on into the sheet, so pressing a button there
        // reaches the page directly. The dialog deletes itself when closed and takes the sheet
        // with it, as its layout makes the sheet its child.
        return [this](QWidget *window, std::function<void(bool)> answer) -> QDialog * {
            auto *dialog = new QDialog(window);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            auto *layout = new QVBoxLayout(dialog);
            confirmSheet = new ConfirmSheet(QStringLiteral("Sort again from scratch?"), QStringLiteral("line"),
                                            QStringLiteral("Sort again"), QStringLiteral("Cancel"), true, std::move(answer));
            layout->addWidget(confirmSheet);
            return dialog;
        };
    }
    // Turns null by itself when the dialog deletes the sheet, so a test can check it and never
    // follows a stale pointer.
    QPointer<ConfirmSheet> confirmSheet;
    // Any scale but 1.0 is stored as "large". The assertion then compares the scale in force with
    // the one asked for, so a number that neither size gives fails here and not in some later
    // pixel check.
    static void useScale(double scale)
    {
        Defaults::shared().setValue(QStringLiteral("interfaceSize"), scale == 1.0 ? QStringLiteral("default") : QStringLiteral("large"));
        InterfaceScale::shared().settle();
        ASSERT_DOUBLE_EQ(interfaceScale(), scale);
    }
    // Memos in a Voice Memos folder, `deleted` of them in its Recently Deleted.
    void inVoiceMemos(int memos, int deleted)
    {
        // The first memos in the list are the deleted ones. With 3 memos and 2 deleted, v0 and v1
        // are marked and v2 is not; their titles run from New Recording 1 to New Recording 3.
        QList<Memo> list;
        for (int i = 0; i < memos; ++i) {
            Memo m = memo(QStringLiteral("v%1").arg(i), QStringLiteral("New Recording %1").arg(i + 1), i);
            m.recentlyDeleted = i < deleted;
            list.append(m);
        }
        app->songs().takeInLibrary(list);
        // The General page shows its Recently Deleted switch only when a Voice Memos folder is
        // set. The path is made up; these tests need one to be set, not to hold anything.
        app->setFolder(QStringLiteral("/nowhere/Recordings"));
        onPage(AppTab::home);
    }
    // One flag for each sidebar row, from top to bottom, so a test can compare the whole highlight
    // at once and catch a second row lit by mistake.
    QList<bool> marks(SettingsContent &c)
    {
        QList<bool> out;
        for (SettingsSidebarRow *row : c.rows())
            out << row->selected();
        return out;
    }
};

TEST_F(SettingsPagesTest, TheStoredPageShowsAndRowsStoreTheirText)
{
    SettingsContent &c = content();
    // Nothing is stored yet, so the content falls back to General, and the first of the six rows
    // is lit.
    EXPECT_TRUE(c.page()->inherits("vellory::GeneralSettings"));
    EXPECT_EQ(marks(c), (QList<bool>{true, false, false, false, false, false}));

    // Written straight to the settings with the content open, so it has to follow the stored value
    // itself. The page falls back to General, but the highlight goes by the stored text, and
    // "sounds" belongs to no row.
    Defaults::shared().setValue(QStringLiteral("settingsPage"), QStringLiteral("sounds"));
    EXPECT_TRUE(c.page()->inherits("vellory::GeneralSettings")) << "a text that names no page shows General";
    EXPECT_EQ(marks(c), (QList<bool>(6, false))) << "and highlights no row";

    // Index 4 is the Export row. It stores the word "exporting", which is what has to match when
    // the page is next looked up.
    QTest::mouseClick(c.rows().at(4), Qt::LeftButton);
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("settingsPage")), QStringLiteral("exporting"));
    EXPECT_TRUE(c.page()->inherits("vellory::ExportSettings"));
    EXPECT_TRUE(c.rows().at(4)->selected());
    EXPECT_EQ(c.rows().at(1)->toolTip(), QStringLiteral("Show Theme settings"));
    EXPECT_EQ(c.size(), QSize(720, 520));
}

TEST_F(SettingsPagesTest, RaisingTheTopTokenSendsTheOpenPageBackToItsTop)
{
    SettingsContent &c = content();
    // At its usual 520 high the page might fit without scrolling; at 240 it can't, which gives the
    // scroll bar somewhere to go.
    c.setFixedSize(720, 240);
    QScrollBar *bar = c.scrollArea()->verticalScrollBar();
    // The scroll range is set by the layout some time after showing. Until then the maximum is 0,
    // and the check at the end would pass without proving anything.
    ASSERT_TRUE(test::eventually([&] { return bar->maximum() > 0; })) << "General is taller than a short window";
    bar->setValue(bar->maximum());
    // The token carries no meaning of its own; it is the change that counts, so it is raised by
    // one. The bar is read straight after with no events run, so the scroll happens within this
    // call.
    app->navigation().setSettingsTopToken(app->navigation().settingsTopToken() + 1);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(SettingsPagesTest, RemovedLineCountsOnlyMemosStillInTheLibrary)
{
    struct Case
    {
        QStringList removed;
        QString line;
        bool bringBack;
    };
    // The last case removes two memos that the library doesn't hold. The stored set has two
    // entries but the count is 0, so the line says that nothing is removed and the button to bring
    // them back is hidden.
    const QList<Case> cases{
        {{}, QStringLiteral("Nothing removed. Removing a memo never touches the original."), false},
        {{QStringLiteral("a")}, QStringLiteral("1 memo removed from Vellory."), true},
        {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, QStringLiteral("3 memos removed from Vellory."), true},
        {{QStringLiteral("gone1"), QStringLiteral("gone2")}, QStringLiteral("Nothing removed. Removing a memo never touches the original."), false},
    };
    withMemos({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    onPage(AppTab::home);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // Replaces the whole set, so nothing is left from the case before, and comes ahead of the
        // page so that the page is built with it.
        model().songs().setRemovedIDs(QSet<QString>(c.removed.cbegin(), c.removed.cend()));
        GeneralSettings page(model(), confirm());
        // A widget counts as visible only if its window is, so without this the button would read
        // as hidden in every case.
        page.show();
        EXPECT_EQ(page.removedLine()->text(), c.line);
        EXPECT_EQ(page.bringBack()->isVisible(), c.bringBack);
    }
}

TEST_F(SettingsPagesTest, TheLastCheckedLineReadsTheModelsLastCheck)
{
    GeneralSettings page(model(), confirm());
    page.show();
    const LastCheckedLine *line = page.findChild<LastCheckedLine *>();
    ASSERT_TRUE(line);
    // No value means that no check has been made, which has its own words and is not shown as a
    // very old check.
    model().setLastChecked(std::nullopt);
    EXPECT_EQ(line->text(), QStringLiteral("Not checked yet."));
    model().setLastChecked(clock.now());
    EXPECT_EQ(line->text(), QStringLiteral("Last checked just now.")) << "a new check redraws at once";
    // 200'000 ms is 3 minutes 20 seconds; the part of a minute is dropped, giving "3 minutes ago".
    // The test's clock is moved by hand, so nothing waits.
    clock.advance(200'000);
    EXPECT_EQ(line->text(), QStringLiteral("Last checked 3 minutes ago."));
}

TEST_F(SettingsPagesTest, BringThemBackEmptiesTheRemovedFile)
{
    withMemos({QStringLiteral("a"), QStringLiteral("b")});
    onPage(AppTab::home);
    model().songs().setRemovedIDs({QStringLiteral("a")});
    GeneralSettings page(model(), confirm());
    page.show();
    QTest::mouseClick(page.bringBack(), Qt::LeftButton);
    // The removed memos are checked in memory, on disk and on the open page, since one click has
    // to bring all three into line.
    EXPECT_TRUE(model().songs().removedIDs().isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(readData(QStringLiteral("removed.json"))).array().size(), 0);
    // Needed beside the check above: a missing or unreadable file would also parse to an array of
    // size 0. Together they show that the file is written out empty and not deleted.
    EXPECT_TRUE(dataExists(QStringLiteral("removed.json")));
    EXPECT_EQ(page.removedLine()->text(), QStringLiteral("Nothing removed. Removing a memo never touches the original."));
}

TEST_F(SettingsPagesTest, StartTheSortOverNeedsTheMainScreenAndMemos)
{
    {
        // In a block of its own, so this page is gone before the library gets its memo and the
        // next page starts fresh.
        GeneralSettings page(model(), confirm());
        EXPECT_FALSE(page.resort()->isEnabled()) << "no memos";
    }
    withMemos({QStringLiteral("a")});
    // With a memo in place, the screen is now the only thing that holds the button back.
    app->setScreen(Screen::greeting);
    GeneralSettings page(model(), confirm());
    EXPECT_FALSE(page.resort()->isEnabled()) << "the greeting is up";
    // The same page is read again, so the button has to follow the screen while Settings stays
    // open.
    app->setScreen(Screen::songs);
    EXPECT_TRUE(page.resort()->isEnabled());
}

TEST_F(SettingsPagesTest, SwitchesWriteTheirSettings)
{
    GeneralSettings page(model(), confirm());
    page.show();
    EXPECT_TRUE(page.chapters()->isChecked()) << "chapters are on when never set";
    QTest::mouseClick(page.chapters(), Qt::LeftButton);
    // Read through the model's own setting as well as the raw store. An absent key also gives a
    // raw false, but the model's setting is on when absent, so only this line proves that an "off"
    // was stored.
    EXPECT_FALSE(model().study().chapterSetting().on());
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("chaptersOnLongMemos")));
    // This one is off when never set, unlike chapters and asking before removal, which both start
    // on.
    EXPECT_FALSE(page.keepTidy()->isChecked());
    QTest::mouseClick(page.keepTidy(), Qt::LeftButton);
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("keepNewMemosTidy")));
    EXPECT_TRUE(page.askBeforeRemoving()->isChecked());
    // Without a Voice Memos folder the Recently Deleted switch is absent.
    EXPECT_EQ(page.includeDeleted(), nullptr);
}

TEST_F(SettingsPagesTest, ExportChoicesAndTheirReaders)
{
    ExportSettings page;
    page.show();
    // With nothing stored, the first format, WAV, is selected and details are embedded; the page
    // and the functions that the exports read must agree on it.
    EXPECT_TRUE(page.formats().at(0)->selected());
    EXPECT_FALSE(page.formats().at(1)->selected());
    EXPECT_TRUE(page.embeds()->isChecked());
    EXPECT_FALSE(exportFormatIsM4A(model()));
    EXPECT_TRUE(exportEmbedsDetailsSetting(model()));
    QTest::mouseClick(page.formats().at(1), Qt::LeftButton);
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("exportFormat")), QStringLiteral("m4a"));
    EXPECT_TRUE(exportFormatIsM4A(model()));
    EXPECT_TRUE(page.formats().at(1)->selected());

    // The stored word is matched by case. "M4A" is not "m4a", so the page selects neither format,
    // while the export still needs one and falls back to WAV.
    Defaults::shared().setValue(QStringLiteral("exportFormat"), QStringLiteral("M4A"));
    // A second page, built after the write, so it shows what a newly opened page makes of that
    // stored text.
    ExportSettings other;
    EXPECT_FALSE(other.formats().at(0)->selected());
    EXPECT_FALSE(other.formats().at(1)->selected());
    EXPECT_FALSE(exportFormatIsM4A(model())) << "\"M4A\" exports WAV";
    // None of these is a clear yes or no, so each is treated like a missing setting, which is on.
    // That includes the number 0, although it would turn to false in a plain conversion.
    for (const QVariant &stored : {QVariant(QStringLiteral("maybe")), QVariant(0), QVariant(QStringLiteral(""))}) {
        Defaults::shared().setValue(QStringLiteral("exportEmbedsDetails"), stored);
        EXPECT_TRUE(exportEmbedsDetailsSetting(model())) << "not a switch: " << stored.toString().toStdString();
    }
    Defaults::shared().setValue(QStringLiteral("exportEmbedsDetails"), false);
    EXPECT_FALSE(exportEmbedsDetailsSetting(model()));

    // The switch shows what the exports will do, whatever form the stored value takes.
    const struct
    {
        QVariant stored;
        bool on;
    } kept[] = {
        {QVariant(false), false}, {QVariant(QStringLiteral("false")), false}, {QVariant(QStringLiteral("no")), false},
        {QVariant(true), true},   {QVariant(QStringLiteral("maybe")), true},  {QVariant(0), true},
    };
    for (const auto &c : kept) {
        Defaults::shared().setValue(QStringLiteral("exportEmbedsDetails"), c.stored);
        // Built inside the loop so that each stored form is read afresh. The switch and the
        // export's reader are held to the same answer, so the page can't show off while the export
        // still embeds.
        ExportSettings shown;
        EXPECT_EQ(exportEmbedsDetailsSetting(model()), c.on) << c.stored.toString().toStdString();
        EXPECT_EQ(shown.embeds()->isChecked(), c.on) << c.stored.toString().toStdString();
    }
}

TEST_F(SettingsPagesTest, TheSwitchIsHeardByItsTitleAndShowsItsKnob)
{
    BrandToggle off(QStringLiteral("Chapters on long memos"), false);
    BrandToggle on(QStringLiteral("Chapters on long memos"), true);
    EXPECT_EQ(on.accessibleName(), QStringLiteral("Chapters on long memos"));
    EXPECT_TRUE(on.isCheckable());
    // Asks for what a screen reader would get. The role has to be a check box, or the on and off
    // state would not be spoken as one.
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(&on);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->role(), QAccessible::CheckBox);
    EXPECT_TRUE(heard->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(&off)->state().checked);
    // Neither switch is shown or in a layout, so each is given its preferred size by hand; the
    // knob and track places are worked out from the size.
    off.resize(off.sizeHint());
    on.resize(on.sizeHint());
    EXPECT_LT(off.knobRect().center().x(), on.knobRect().center().x()) << "the knob moves over";
    const QImage picture = test::render(&on);
    test::savePicture(picture, QStringLiteral("settings-switch-on.png"));
    const QPoint knob = on.knobRect().center().toPoint();
    // Taken 5 pixels in from the track's left end, at the knob's height. The knob of an on switch
    // sits to the right, so this point shows bare track.
    const QColor track = picture.pixelColor(QPoint(int(on.trackRect().left() + 5), knob.y()));
    EXPECT_NE(picture.pixelColor(knob), track) << "the knob shows on its track";
}

// A text link is heard as a link, by its title, and pressing it through the screen reader opens it.
TEST_F(SettingsPagesTest, ATextLinkIsHeardAsALink)
{
    TextLink link(QStringLiteral("Privacy"), QUrl(QStringLiteral("https://example.invalid/privacy.html")));
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(&link);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->role(), QAccessible::Link);
    EXPECT_EQ(heard->text(QAccessible::Name), QStringLiteral("Privacy"));
    // A press goes through the action interface, so a link without one could be read out but not
    // opened. The test only asks whether press is offered and never carries it out, so no browser
    // starts.
    ASSERT_TRUE(heard->actionInterface());
    EXPECT_TRUE(heard->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

TEST_F(SettingsPagesTest, GeneralAndExportPicturesInLightAndDarkAtTwoSizes)
{
    // Two appearances, two scales and two pages make eight pictures.
    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(dark ? "dark" : "light").arg(scale).toStdString());
            useScale(scale);
            AppAppearance::shared().apply(dark);
            for (const QString &stored : {QStringLiteral("general"), QStringLiteral("exporting")}) {
                // Stored before the content is made, so it opens on the right page and no row has
                // to be clicked.
                Defaults::shared().setValue(QStringLiteral("settingsPage"), stored);
                SettingsContent &c = content();
                QCoreApplication::processEvents();
                const QImage picture = test::render(&c);
                // The scale is written in its shortest form, so the names end in 1 and 1.2, as in
                // settings-general-dark-1.2.png.
                test::savePicture(picture, QStringLiteral("settings-%1-%2-%3.png")
                                               .arg(stored, dark ? "dark" : "light")
                                               .arg(scale));
                // The window grows with the interface: 720 by 520 at scale 1.0, and 864 by 624 at
                // 1.2.
                EXPECT_EQ(c.size(), QSize(int(720 * scale), int(520 * scale)));
                // The selected row is filled with the accent; the page beside it is the page colour.
                const QColor accent = Tint::shared().accentColour().resolve(dark);
                SettingsSidebarRow *row = c.rows().at(stored == QLatin1String("general") ? 0 : 4);
                ASSERT_TRUE(row->selected());
                // The row's geometry is relative to its parent. Adding the parent's position turns
                // it into a place in the picture.
                const QRect at = row->geometry().translated(row->parentWidget()->pos());
                // Close to the row's left end, ahead of its text, so the sample is the fill. The
                // last number is how far the colour may be off.
                EXPECT_TRUE(test::near(picture.pixelColor(at.left() + 4, at.center().y()), accent, 8));
                EXPECT_TRUE(test::near(picture.pixelColor(c.width() - 60, c.height() - 20), Theme::paper.resolve(dark), 8));
                // Switches: the knob of an on switch shows on its track.
                for (BrandToggle *toggle : c.page()->findChildren<BrandToggle *>()) {
                    // Only switches that are on are sampled: the knob of an off switch sits at the
                    // left, where the track's colour is taken. Hidden switches are passed over.
                    if (!toggle->isChecked() || !toggle->isVisible())
                        continue;
                    const QImage drawn = test::render(toggle);
                    const QPoint knob = toggle->knobRect().center().toPoint();
                    // The 5 pixel step in from the end grows with the scale, as the track does: 5
                    // at 1.0 and 6 at 1.2.
                    const QPoint track(int(toggle->trackRect().left() + 5 * scale), knob.y());
                    EXPECT_FALSE(test::near(drawn.pixelColor(knob), drawn.pixelColor(track), 20))
                        << toggle->accessibleName().toStdString();
                }
                // Ink on the page: the section title's text is drawn.
                EXPECT_GT(test::countNear(picture, Theme::ink.resolve(dark), 40), 500);
                // These are lower bounds and not exact counts, so small changes in drawing don't
                // break them. The Export page is asked for less accent than General.
                if (stored == QLatin1String("exporting"))
                    EXPECT_GT(test::countNear(picture, accent, 8), 400) << "the WAV choice and the switch in the accent";
                else
                    EXPECT_GT(test::countNear(picture, accent, 8), 1500) << "the row and the switches in the accent";
                // Lets go of the content just pictured, so that the eight don't pile up until the
                // test ends. Nothing may use c after this.
                views.pop_back();
            }
        }
    // The appearance and the scale belong to the whole process, so both are put back for the tests
    // that follow.
    AppAppearance::shared().apply(false);
    useScale(1.0);
}

TEST_F(SettingsPagesTest, AnOpenWindowTakesTheNewColours)
{
    SettingsContent &c = content();
    c.resize(c.size());
    QCoreApplication::processEvents();
    // Kept only to be compared. The page it points to is replaced below, so it must not be
    // followed after the colours change.
    QWidget *before = c.page();
    AppAppearance::shared().apply(true);
    QCoreApplication::processEvents();
    // A second round, so that work posted while the first was running gets its turn before the
    // page is read.
    QCoreApplication::processEvents();
    EXPECT_NE(c.page(), before) << "the page is made again in the dark colours";
    const QImage dark = test::render(&c);
    EXPECT_TRUE(test::near(dark.pixelColor(c.width() - 60, c.height() - 20), Theme::paper.resolve(true), 8));
    // Fetched again from the content, because the page from before the change has been replaced.
    auto *general = qobject_cast<GeneralSettings *>(c.page());
    ASSERT_TRUE(general);
    const QColor caption = general->removedLine()->palette().color(QPalette::WindowText);
    // Going through rgb() drops the alpha, so a caption drawn in see-through ink is still compared
    // by its colour alone.
    EXPECT_TRUE(test::near(QColor(caption.rgb()), Theme::ink.resolve(true), 8)) << "captions in the dark ink";
    AppAppearance::shared().apply(false);
    // Lets the content, which is still open, take in the change back to light before the test
    // ends.
    QCoreApplication::processEvents();
}

TEST_F(SettingsPagesTest, StartingTheSortOverAsksFirst)
{
    withMemos({QStringLiteral("a"), QStringLiteral("b")});
    onPage(AppTab::home);
    struct Case
    {
        const char *name;
        bool sortAgain;
    };
    // Cancel goes first: it has to leave the connection in place, and Sort again then has to
    // remove it.
    for (const Case &c : {Case{"Cancel", false}, Case{"Sort again", true}}) {
        SCOPED_TRACE(c.name);
        // Sorting again forgets the connections found so far.
        Connection link;
        link.kind = Connection::memoToMemo;
        link.memoA = QStringLiteral("a");
        link.memoB = QStringLiteral("b");
        link.id = Connection::makeID(Connection::lyric, link.memoA, link.memoB);
        ConnectionsFile file;
        file.connections = {link};
        // Put in again on each pass, so each answer starts with exactly one connection and an
        // empty list can only come from that answer.
        model().relations().setConnectionsFile(file);
        GeneralSettings page(model(), confirm());
        page.show();
        QTest::mouseClick(page.resort(), Qt::LeftButton);
        ASSERT_TRUE(page.resortSheet());
        // Set by the factory in confirm() when the page asks for its dialog, so a null here would
        // mean that the click never got as far as the question.
        ASSERT_TRUE(confirmSheet);
        EXPECT_EQ(confirmSheet->title(), QStringLiteral("Sort again from scratch?"));
        QTest::mouseClick(c.sortAgain ? confirmSheet->actionButton() : confirmSheet->cancelButton(), Qt::LeftButton);
        // The page gives up its sheet as soon as the answer is in, though the dialog itself may
        // still be waiting to be deleted.
        EXPECT_FALSE(page.resortSheet()) << "the answer closes the sheet";
        EXPECT_EQ(model().relations().connectionsFile().connections.isEmpty(), c.sortAgain);
        // The dialog is deleted by a posted event, which no event loop is running to deliver here.
        // Sending it now removes the dialog while its page is still alive and before the next pass
        // opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SettingsPagesTest, TheRecentlyDeletedSwitchAndRows)
{
    struct Case
    {
        const char *name;
        int memos, deleted;
        bool everyDeleted, switchOn, importOnly;
        bool switchShown, switchEnabled;
        QStringList buttons;
    };
    // The switch is locked only when every memo is in Recently Deleted and it is on; with it off,
    // it can still be turned on. Rescue all shows once at least one memo is there. Import only
    // hides the switch and its rows, though two memos are deleted.
    const QList<Case> cases{
        {"none in Recently Deleted", 3, 0, false, false, false, true, true, {}},
        {"two at risk", 3, 2, false, false, false, true, true, {QStringLiteral("Rescue all")}},
        {"every memo there, switch on", 2, 2, true, true, false, true, false, {QStringLiteral("Rescue all")}},
        {"every memo there, switch off", 2, 2, true, false, false, true, true, {QStringLiteral("Rescue all")}},
        {"import only", 3, 2, false, false, true, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The memos, the flags and the setting are all in place before the page is made, so each
        // case tests what a newly opened page shows.
        inVoiceMemos(c.memos, c.deleted);
        app->recentlyDeleted().setEveryMemoDeleted(c.everyDeleted);
        app->setImportOnly(c.importOnly);
        Defaults::shared().setValue(QStringLiteral("includeRecentlyDeleted"), c.switchOn);
        GeneralSettings page(model(), confirm());
        page.show();
        ASSERT_EQ(page.includeDeleted() != nullptr, c.switchShown);
        EXPECT_EQ(page.deletedRows() != nullptr, c.switchShown) << "the rows come with the switch";
        // The checks below go through the switch and its rows, which are both null in this case.
        if (!c.switchShown)
            continue;
        EXPECT_EQ(page.includeDeleted()->isEnabled(), c.switchEnabled);
        QStringList buttons;
        // Counts just the buttons a user would see on the page. The whole list of names is then
        // compared, so an extra button fails as well as a missing one.
        for (QAbstractButton *b : page.deletedRows()->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(&page))
                buttons << b->accessibleName();
        EXPECT_EQ(buttons, c.buttons);
    }
}

TEST_F(SettingsPagesTest, TurningTheRecentlyDeletedSwitchMarksTheQuestionAnswered)
{
    inVoiceMemos(3, 1);
    GeneralSettings page(model(), confirm());
    page.show();
    ASSERT_TRUE(page.includeDeleted());
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("askedRecentlyDeleted"))) << "showing the page writes nothing";
    // Two clicks turn the switch on and straight back off. The setting ends as false, which is
    // also how an absent key reads, so it is the asked flag that proves the clicks were heard.
    QTest::mouseClick(page.includeDeleted(), Qt::LeftButton);
    QTest::mouseClick(page.includeDeleted(), Qt::LeftButton);
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("includeRecentlyDeleted"))) << "turned back at once";
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("askedRecentlyDeleted")));
    // Each turn refreshes the library, the second once the first is done: both run out
    // before the model goes.
    ASSERT_TRUE(vellory::test::eventually([&] {
        // Each look moves the test's clock on by 50 ms, so work that waits on that clock can go
        // on. The second refresh follows the first, so both log lines take several looks to
        // arrive.
        clock.advance(50);
        return log.lines().filter(QStringLiteral("Recently Deleted switch")).size() == 2;
    })) << log.lines().join("\n").toStdString();
}

TEST_F(SettingsPagesTest, EveryRowSwitchAndChoiceIsNamedAndReachedByTab)
{
    SettingsContent &c = content();
    c.activateWindow();
    for (SettingsSidebarRow *row : c.rows())
        EXPECT_FALSE(row->accessibleName().isEmpty());
    for (QAbstractButton *b : c.page()->findChildren<QAbstractButton *>()) {
        // Hidden buttons can't be reached by Tab or by a screen reader, so they are left out of
        // the rule.
        if (!b->isVisibleTo(&c))
            continue;
        // Either is enough: a button with visible text is read out by that text, so only one with
        // neither would be silent.
        EXPECT_FALSE(b->accessibleName().isEmpty() && b->text().isEmpty()) << b->metaObject()->className();
        // The policy is a set of bits. Strong focus contains the Tab bit and passes; click focus
        // alone does not, and gives 0.
        EXPECT_NE(b->focusPolicy() & Qt::TabFocus, 0) << b->accessibleName().toStdString();
    }
    // Nothing is stored in this test, so General is open and its row is the first. The highlight
    // is only a colour on screen, so the state has to be told to a screen reader as well.
    QAccessibleInterface *selected = QAccessible::queryAccessibleInterface(c.rows().first());
    ASSERT_TRUE(selected);
    EXPECT_TRUE(selected->state().selected) << "the open page's row says it is selected";
}

} // namespace
} // namespace vellory::testing
