// The Settings window's content over a real app model: the sidebar and the stored page, the
// General page's removed line and its buttons, the Export page and its readers, and the
// switch control.
#include "app/app_under_test.h"
#include "model/study/export_actions.h"
#include "model/study/study_actions.h"
#include "support/memos.h"
#include "ui/design_test_support.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/settings/brand_toggle.h"
#include "ui/settings/choice_button.h"
#include "ui/settings/settings_pages.h"

#include <QAccessible>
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
    SettingsContent &content()
    {
        auto *c = new SettingsContent(&model(), {});
        keep(c);
        c->show();
        return *c;
    }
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
    EXPECT_TRUE(c.page()->inherits("vellory::GeneralSettings"));
    EXPECT_EQ(marks(c), (QList<bool>{true, false, false, false, false, false}));

    Defaults::shared().setValue(QStringLiteral("settingsPage"), QStringLiteral("sounds"));
    EXPECT_TRUE(c.page()->inherits("vellory::GeneralSettings")) << "a text that names no page shows General";
    EXPECT_EQ(marks(c), (QList<bool>(6, false))) << "and highlights no row";

    QTest::mouseClick(c.rows().at(4), Qt::LeftButton);
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("settingsPage")), QStringLiteral("exporting"));
    EXPECT_TRUE(c.page()->inherits("vellory::ExportSettings"));
    EXPECT_TRUE(c.rows().at(4)->selected());
    EXPECT_EQ(c.rows().at(1)->toolTip(), QStringLiteral("Show Theme settings"));
    EXPECT_EQ(c.size(), QSize(720, 520));
}

TEST_F(SettingsPagesTest, RemovedLineCountsOnlyMemosStillInTheLibrary)
{
    struct Case
    {
        QStringList removed;
        QString line;
        bool bringBack;
    };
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
        model().songs().setRemovedIDs(QSet<QString>(c.removed.cbegin(), c.removed.cend()));
        GeneralSettings page(model());
        page.show();
        EXPECT_EQ(page.removedLine()->text(), c.line);
        EXPECT_EQ(page.bringBack()->isVisible(), c.bringBack);
    }
}

TEST_F(SettingsPagesTest, BringThemBackEmptiesTheRemovedFile)
{
    withMemos({QStringLiteral("a"), QStringLiteral("b")});
    onPage(AppTab::home);
    model().songs().setRemovedIDs({QStringLiteral("a")});
    GeneralSettings page(model());
    page.show();
    QTest::mouseClick(page.bringBack(), Qt::LeftButton);
    EXPECT_TRUE(model().songs().removedIDs().isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(readData(QStringLiteral("removed.json"))).array().size(), 0);
    EXPECT_TRUE(dataExists(QStringLiteral("removed.json")));
    EXPECT_EQ(page.removedLine()->text(), QStringLiteral("Nothing removed. Removing a memo never touches the original."));
}

TEST_F(SettingsPagesTest, StartTheSortOverNeedsTheMainScreenAndMemos)
{
    {
        GeneralSettings page(model());
        EXPECT_FALSE(page.resort()->isEnabled()) << "no memos";
    }
    withMemos({QStringLiteral("a")});
    app->setScreen(Screen::greeting);
    GeneralSettings page(model());
    EXPECT_FALSE(page.resort()->isEnabled()) << "the greeting is up";
    app->setScreen(Screen::songs);
    EXPECT_TRUE(page.resort()->isEnabled());
}

TEST_F(SettingsPagesTest, SwitchesWriteTheirSettings)
{
    GeneralSettings page(model());
    page.show();
    EXPECT_TRUE(page.chapters()->isChecked()) << "chapters are on when never set";
    QTest::mouseClick(page.chapters(), Qt::LeftButton);
    EXPECT_FALSE(model().study().chapterSetting().on());
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("chaptersOnLongMemos")));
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
    EXPECT_TRUE(page.formats().at(0)->selected());
    EXPECT_FALSE(page.formats().at(1)->selected());
    EXPECT_TRUE(page.embeds()->isChecked());
    EXPECT_FALSE(exportFormatIsM4A(model()));
    EXPECT_TRUE(exportEmbedsDetailsSetting(model()));
    QTest::mouseClick(page.formats().at(1), Qt::LeftButton);
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("exportFormat")), QStringLiteral("m4a"));
    EXPECT_TRUE(exportFormatIsM4A(model()));
    EXPECT_TRUE(page.formats().at(1)->selected());

    Defaults::shared().setValue(QStringLiteral("exportFormat"), QStringLiteral("M4A"));
    ExportSettings other;
    EXPECT_FALSE(other.formats().at(0)->selected());
    EXPECT_FALSE(other.formats().at(1)->selected());
    EXPECT_FALSE(exportFormatIsM4A(model())) << "\"M4A\" exports WAV";
    for (const QVariant &stored : {QVariant(QStringLiteral("maybe")), QVariant(0), QVariant(QStringLiteral(""))}) {
        Defaults::shared().setValue(QStringLiteral("exportEmbedsDetails"), stored);
        EXPECT_TRUE(exportEmbedsDetailsSetting(model())) << "not a switch: " << stored.toString().toStdString();
    }
    Defaults::shared().setValue(QStringLiteral("exportEmbedsDetails"), false);
    EXPECT_FALSE(exportEmbedsDetailsSetting(model()));
}

TEST_F(SettingsPagesTest, TheSwitchIsHeardByItsTitleAndShowsItsKnob)
{
    BrandToggle off(QStringLiteral("Chapters on long memos"), false);
    BrandToggle on(QStringLiteral("Chapters on long memos"), true);
    EXPECT_EQ(on.accessibleName(), QStringLiteral("Chapters on long memos"));
    EXPECT_TRUE(on.isCheckable());
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(&on);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->role(), QAccessible::CheckBox);
    EXPECT_TRUE(heard->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(&off)->state().checked);
    off.resize(off.sizeHint());
    on.resize(on.sizeHint());
    EXPECT_LT(off.knobRect().center().x(), on.knobRect().center().x()) << "the knob moves over";
    const QImage picture = test::render(&on);
    test::savePicture(picture, QStringLiteral("settings-switch-on.png"));
    const QPoint knob = on.knobRect().center().toPoint();
    const QColor track = picture.pixelColor(QPoint(int(on.trackRect().left() + 5), knob.y()));
    EXPECT_NE(picture.pixelColor(knob), track) << "the knob shows on its track";
}

TEST_F(SettingsPagesTest, TheGeneralPagePicture)
{
    SettingsContent &c = content();
    const QImage picture = test::render(&c);
    test::savePicture(picture, QStringLiteral("settings-general.png"));
    // The selected row is filled with the accent; the page beside it is the page colour.
    const QColor accent = Tint::shared().accentColour().resolve(false);
    const QRect row = c.rows().first()->geometry().translated(c.rows().first()->parentWidget()->pos());
    EXPECT_TRUE(test::near(picture.pixelColor(row.left() + 4, row.center().y()), accent, 8));
    EXPECT_GT(test::countNear(picture, accent, 8), 2000) << "the row and the switches in the accent";
    EXPECT_TRUE(test::near(picture.pixelColor(c.width() - 60, c.height() - 20), Theme::paper.resolve(false), 8));
}

} // namespace
} // namespace vellory::testing
