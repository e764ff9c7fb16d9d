// The Theme page's section: its marks follow the stored settings and its controls
// apply what they pick at once.
#include "design_test_support.h"

#include "platform/defaults.h"
#include "ui/design/controls/section_header.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"
#include "ui/settings/appearance_settings.h"
#include "ui/settings/choice_button.h"

#include <QAccessible>
#include <QSignalSpy>

namespace vellory {
namespace {

using test::DesignTest;

// The tests drive a real AppearanceSettings section along two routes. One writes raw text to the
// shared Defaults store and reads the buttons' marks back. The other clicks a button and reads the
// store together with the shared appearance, scale or tint. Marks are read straight after a write,
// with no refresh call between, so the section has to follow the store synchronously. Buttons are
// picked by position: themes run Light, Dark, Auto and sizes run auto, small, default, large, so a
// changed order breaks these tests.
class AppearanceSettingsTest : public DesignTest
{
protected:
    QList<bool> themeMarks() const
    {
        QList<bool> marks;
        for (ChoiceButton *b : section->themeButtons())
            marks << b->selected();
        return marks;
    }
    QList<bool> sizeMarks() const
    {
        QList<bool> marks;
        for (ChoiceButton *b : section->sizeButtons())
            marks << b->selected();
        return marks;
    }
    // The base fixture goes first, so the section is built with the test environment already in
    // place.
    void SetUp() override
    {
        DesignTest::SetUp();
        section = std::make_unique<AppearanceSettings>();
    }

    // Made anew for each test. It is released with the fixture object, which happens after
    // TearDown has run.
    std::unique_ptr<AppearanceSettings> section;
};

TEST_F(AppearanceSettingsTest, ThemeMarksAndTheAutoLineFollowTheStoredText)
{
    struct Case
    {
        const char *stored;
        QList<bool> marks;
        bool line;
    };
    // "system" must mark Auto just as "auto" does, while an empty text falls to Light and hides
    // the automatic line.
    const Case cases[] = {{"auto", {false, false, true}, true},   {"system", {false, false, true}, true},
                          {"light", {true, false, false}, false}, {"dark", {false, true, false}, false},
                          {"", {true, false, false}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        Defaults::shared().setValue(QStringLiteral("appearance"), QString::fromLatin1(c.stored));
        EXPECT_EQ(themeMarks(), c.marks);
        // The section itself is not shown here, so isVisible() would be false in every case.
        // isVisibleTo() asks whether the line would show if the section did.
        EXPECT_EQ(section->autoThemeLine()->isVisibleTo(section.get()), c.line);
    }
    // The last case left the line hidden, so this also proves that the mark does not depend on the
    // line showing.
    EXPECT_EQ(section->autoThemeLine()->property(filmMarkProperty()).toString(), "theme:autoline");
}

TEST_F(AppearanceSettingsTest, SizeMarksAndTheirLine)
{
    struct Case
    {
        const char *stored;
        QList<bool> marks;
        bool line;
    };
    // An unknown size such as "enormous" reads as auto, line included, and does not fall back to
    // "default".
    const Case cases[] = {{"default", {false, false, true, false}, false},
                          {"auto", {true, false, false, false}, true},
                          {"enormous", {true, false, false, false}, true},
                          {"large", {false, false, false, true}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        Defaults::shared().setValue(QStringLiteral("interfaceSize"), QString::fromLatin1(c.stored));
        EXPECT_EQ(sizeMarks(), c.marks);
        EXPECT_EQ(section->autoSizeLine()->isVisibleTo(section.get()), c.line);
    }
    QStringList marks;
    for (ChoiceButton *b : section->sizeButtons())
        marks << b->property(filmMarkProperty()).toString();
    EXPECT_EQ(marks, QStringList({"size:auto", "size:small", "size:default", "size:large"}));
}

TEST_F(AppearanceSettingsTest, ClickingASizeRescalesAtOnce)
{
    // Position 1 is small, a factor of 0.9, and position 3 is large, a factor of 1.2.
    section->sizeButtons().at(1)->click();
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("interfaceSize")), "small");
    EXPECT_DOUBLE_EQ(InterfaceScale::shared().value(), 0.9);
    section->sizeButtons().at(3)->click();
    EXPECT_DOUBLE_EQ(InterfaceScale::shared().value(), 1.2);
}

TEST_F(AppearanceSettingsTest, ClickingAThemeAppliesIt)
{
    section->themeButtons().at(1)->click();
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("appearance")), "dark");
    EXPECT_TRUE(AppAppearance::shared().isDark());
    EXPECT_EQ(themeMarks(), QList<bool>({false, true, false}));
    // Auto while "system" is stored rewrites the setting.
    Defaults::shared().setValue(QStringLiteral("appearance"), QStringLiteral("system"));
    // "system" already marks Auto, so a click that was ignored for an already marked button would
    // leave the old word in the store.
    section->themeButtons().at(2)->click();
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("appearance")), "auto");
}

TEST_F(AppearanceSettingsTest, SwatchesReadInOrderAndTheCurrentOneDoesNothing)
{
    QStringList titles;
    for (AccentSwatch *swatch : section->swatches())
        titles << swatch->text();
    EXPECT_EQ(titles, QStringList({"Blue", "Red", "Orange", "Green", "Pink", "Purple"}));
    // This pointer is used again after later clicks, so the section must keep its swatches and not
    // rebuild them when the accent changes.
    AccentSwatch *red = section->swatches().at(1);
    EXPECT_EQ(red->toolTip(), "Use red as the accent");
    EXPECT_EQ(red->accessibleName(), "Red accent");
    EXPECT_EQ(section->themeButtons().at(0)->toolTip(), "Choose Light");

    // Blue is stored before the spies are attached, so this write is not counted and the click
    // below really lands on the current accent.
    Defaults::shared().setValue(QStringLiteral("accent"), QStringLiteral("blue"));
    EXPECT_TRUE(section->swatches().at(0)->selected());
    QSignalSpy posts(&Tint::shared(), &Tint::tintChanged);
    QSignalSpy writes(&Defaults::shared(), &Defaults::changed);
    section->swatches().at(0)->click();
    EXPECT_EQ(posts.count(), 0);
    EXPECT_EQ(writes.count(), 0);

    red->click();
    EXPECT_EQ(Tint::shared().choice(), AccentChoice::red);
    EXPECT_TRUE(red->selected());
    EXPECT_FALSE(section->swatches().at(0)->selected());

    // A stored accent that names none: no swatch is marked, though the interface is blue.
    Tint::shared().change(AccentChoice::blue, 0);
    Defaults::shared().setValue(QStringLiteral("accent"), QStringLiteral("teal"));
    for (AccentSwatch *swatch : section->swatches())
        EXPECT_FALSE(swatch->selected());
}

TEST_F(AppearanceSettingsTest, ScreenReadersHearHeadingsSelectionAndNoDecoration)
{
    Defaults::shared().setValue(QStringLiteral("appearance"), QStringLiteral("dark"));
    QAccessibleInterface *dark = QAccessible::queryAccessibleInterface(section->themeButtons().at(1));
    QAccessibleInterface *light = QAccessible::queryAccessibleInterface(section->themeButtons().at(0));
    // Stops the test here if either interface is null, since the next lines dereference both.
    ASSERT_TRUE(dark && light);
    EXPECT_TRUE(dark->state().selected);
    EXPECT_FALSE(light->state().selected);
    EXPECT_EQ(dark->text(QAccessible::Name), "Dark");

    SectionHeader header(QStringLiteral("Recent"));
    QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(&header);
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->role(), QAccessible::Heading);

    HalfMoonIcon moon;
    QAccessibleInterface *decoration = QAccessible::queryAccessibleInterface(&moon);
    ASSERT_TRUE(decoration);
    EXPECT_TRUE(decoration->state().invisible);
}

} // namespace
} // namespace vellory
