// The accent model: the stored choice, changing it, and the colours views draw with.
#include "design_test_support.h"

#include "platform/defaults.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/tint.h"

#include <QSignalSpy>
#include <QWidget>

namespace vellory {
namespace {

using TintTest = test::DesignTest;

TEST_F(TintTest, AStoredTextThatNamesNoAccentReadsAsBlue)
{
    // An unknown name and a missing entry both fall back to blue. Pink in between shows that a
    // known name is really read.
    Defaults::shared().setValue(QStringLiteral("accent"), QStringLiteral("teal"));
    EXPECT_EQ(storedAccentChoice(), AccentChoice::blue);
    Defaults::shared().setValue(QStringLiteral("accent"), QStringLiteral("pink"));
    EXPECT_EQ(storedAccentChoice(), AccentChoice::pink);
    Defaults::shared().remove(QStringLiteral("accent"));
    EXPECT_EQ(storedAccentChoice(), AccentChoice::blue);
}

TEST_F(TintTest, ChangingWritesFadesAndPostsEvenWhenNothingChanges)
{
    Tint &tint = Tint::shared();
    QWidget window;
    // The fade count of 1 expected below rests on this one window being on show.
    window.resize(400, 300);
    window.show();
    QSignalSpy choices(&tint, &Tint::choiceChanged);
    QSignalSpy posts(&tint, &Tint::tintChanged);

    tint.change(AccentChoice::purple, 0.12);
    EXPECT_EQ(tint.choice(), AccentChoice::purple);
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("accent")), "purple");
    EXPECT_EQ(lastCrossfadeCount(), 1);
    EXPECT_EQ(choices.count(), 1);
    EXPECT_EQ(posts.count(), 1);

    // With the entry gone, finding purple again proves that the second change wrote it, although
    // the choice stayed the same. That change posts tintChanged again but not choiceChanged.
    Defaults::shared().remove(QStringLiteral("accent"));
    tint.change(AccentChoice::purple, 0.12);
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("accent")), "purple"); // written again
    EXPECT_EQ(choices.count(), 1);
    EXPECT_EQ(posts.count(), 2);

    // Under Reduce Motion the colours change at once, with no fade.
    desktop->setReducedMotion(true);
    tint.change(AccentChoice::red, 0.12);
    // The duration passed is still 0.12, so the zero comes from the reduced motion alone. The
    // count covers the latest change and is not a running total.
    EXPECT_EQ(lastCrossfadeCount(), 0);
    EXPECT_EQ(tint.choice(), AccentChoice::red);
}

TEST_F(TintTest, ViewsGetOneColourObjectPerChoiceResolvingPerAppearance)
{
    Tint &tint = Tint::shared();
    tint.change(AccentChoice::orange, 0);
    // The address is held on to across later changes: going to blue and back to orange must give
    // the same object, so each choice keeps its own instead of one being overwritten.
    const DynamicColour *first = &tint.accentColour();
    EXPECT_EQ(first, &tint.accentColour());
    EXPECT_EQ(first->light(), accentColour(false, AccentChoice::orange));
    EXPECT_EQ(first->dark(), accentColour(true, AccentChoice::orange));
    EXPECT_EQ(tint.washColour().light(), accentWash(false, AccentChoice::orange));
    tint.change(AccentChoice::blue, 0);
    EXPECT_EQ(tint.accentColour().light(), accentColour(false, AccentChoice::blue));
    tint.change(AccentChoice::orange, 0);
    EXPECT_EQ(first, &tint.accentColour()); // kept from before
}

TEST_F(TintTest, AnOverrideReachesTheWholeSubtree)
{
    // The parent is declared before its children, so they are destroyed first and Qt does not try
    // to delete widgets that live on the stack.
    QWidget page;
    QWidget inner(&page);
    QWidget deeper(&inner);
    EXPECT_EQ(accentOverride(&deeper), std::nullopt);
    setAccentOverride(&page, QColor(Qt::red));
    // The colour was set two levels up, and the widget asked has none of its own. Passing nullopt
    // for the page takes it away from the widgets below as well.
    EXPECT_EQ(accentOverride(&deeper), QColor(Qt::red));
    setAccentOverride(&page, std::nullopt);
    EXPECT_EQ(accentOverride(&deeper), std::nullopt);
}

} // namespace
} // namespace vellory
