// The finishing views: the sparkle's outline, the progress bar's spoken value, the finish
// control turning over, the help-finish button's badge and the panel's sections and rows.
#include "ui/finish/finished_control.h"
#include "ui/finish/help_finish_views.h"
#include "ui/finish/sparkle.h"
#include "ui/finish/song_progress_bar.h"

#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/quiet_link.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/design_test_support.h"
#include "ui/menus/brand_menu_controller.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVariantAnimation>
#include <functional>
#include <gtest/gtest.h>

namespace vellory {
namespace {

class FinishViewsTest : public test::DesignTest
{
};

TEST(Sparkle, TipsOfBothStarsInASquareAndAWideRectangle)
{
    struct Case
    {
        QRectF rect;
        QList<QPointF> tips; // each star's top, right, bottom and left tip
    };
    // The tips lie on a grid of 100 that is scaled by the shorter side and moved to the
    // rectangle's top left. The wide rectangle therefore gives the same points as the square, and
    // in the third case (42, 16) becomes (10 + 42 / 2, 5 + 16 / 2) = (31, 13).
    const Case cases[] = {
        {{0, 0, 100, 100}, {{42, 16}, {84, 58}, {42, 100}, {0, 58}, {82, 2}, {100, 20}, {82, 38}, {64, 20}}},
        {{0, 0, 200, 100}, {{42, 16}, {84, 58}, {42, 100}, {0, 58}, {82, 2}, {100, 20}, {82, 38}, {64, 20}}},
        {{10, 5, 50, 50}, {{31, 13}, {52, 34}, {31, 55}, {10, 34}, {51, 6}, {60, 15}, {51, 24}, {42, 15}}},
    };
    for (const Case &c : cases) {
        const QPainterPath path = sparklePath(c.rect);
        QList<QPointF> tips;
        // Each star takes nine path elements, and its tips stand at places 0, 2, 4 and 6 of them.
        // Element 9 gives 9 % 9 = 0 and so begins the second star, whose first tip is (82, 2) in
        // the first case. A change in how sparklePath() builds its outline has to change this
        // picking too.
        for (int i = 0; i < path.elementCount(); ++i)
            if (path.elementAt(i).isLineTo() || path.elementAt(i).isMoveTo())
                if (const int k = i % 9; k == 0 || k == 2 || k == 4 || k == 6)
                    tips.append(path.elementAt(i));
        ASSERT_EQ(tips.size(), c.tips.size());
        for (qsizetype i = 0; i < tips.size(); ++i) {
            EXPECT_NEAR(tips[i].x(), c.tips[i].x(), 1e-9) << i;
            EXPECT_NEAR(tips[i].y(), c.tips[i].y(), 1e-9) << i;
        }
        // In the wide rectangle this allows nothing past x = 100, although the rectangle itself
        // reaches 200.
        EXPECT_LE(path.boundingRect().right(), c.rect.left() + std::min(c.rect.width(), c.rect.height()) + 1e-9);
    }
    const QPainterPath empty = sparklePath(QRectF(3, 4, 0, 0));
    EXPECT_EQ(empty.boundingRect(), QRectF(3, 4, 0, 0));
}

TEST(SongProgressBar, SpokenValueInWholePercent)
{
    // The fraction is rounded to the nearest percent with halves going up: 4 / 6 is 66.67 and
    // reads 67, 0.125 is 12.5 and reads 13.
    const std::pair<double, const char *> cases[] = {{4.0 / 6, "67 percent"}, {1.0 / 6, "17 percent"},
                                                      {0.5, "50 percent"},    {0, "0 percent"},
                                                      {1, "100 percent"},     {0.125, "13 percent"}};
    for (const auto &[fraction, text] : cases)
        EXPECT_EQ(SongProgressBar::percentText(fraction), QString::fromLatin1(text));
}

TEST_F(FinishViewsTest, ProgressBarFillIsNeverNarrowerThanItsHeight)
{
    for (double fraction : {0.0, 1.0}) {
        SongProgressBar bar(fraction, false, 10);
        bar.resize(200, 10);
        const QImage image = test::render(&bar);
        // The far end is read at x = 195 and the dot's middle at x = 5, half the bar's height of
        // 10. At a fraction of 0 the far pixel shows the track, despite the variable's name.
        const QColor accent = image.pixelColor(195, 5);
        const QColor dot = image.pixelColor(5, 5);
        if (fraction == 0)
            EXPECT_NE(accent, dot) << "a fraction of 0 still shows a round dot, and only the dot";
        else
            EXPECT_EQ(accent, dot) << "a fraction of 1 fills the track";
    }
}

// The bar over the page's paper, painted through its shared picture or directly.
QImage progressBarOverPaper(SongProgressBar &bar, bool dark, bool kept)
{
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    // Both ways of drawing start on the same paper, so blended edges mix with equal colours and
    // the two pictures can be compared.
    image.fill(Theme::paper.resolve(dark));
    if (kept) {
        // DrawChildren alone leaves out the widget's own background, which could otherwise cover
        // the paper.
        bar.render(&image, {}, {}, QWidget::DrawChildren);
    } else {
        QPainter painter(&image);
        bar.paintUncached(painter);
    }
    return image;
}

// The shared picture gives the pixels of the bar drawn directly, on the page and on blue.
TEST_F(FinishViewsTest, AKeptProgressBarDrawsAsTheDirectDrawing)
{
    for (const double scale : {1.0, 1.2})
        for (const bool dark : {false, true})
            for (const bool onBlue : {false, true})
                for (const double fraction : {0.0, 1.0 / 3, 4.0 / 6, 1.0}) {
                    SCOPED_TRACE(::testing::Message() << scale << dark << onBlue << fraction);
                    useScale(scale);
                    QWidget page;
                    setAppearanceOverride(&page, dark);
                    SongProgressBar bar(fraction, onBlue, 6, &page);
                    // A third of 157 is 52.33, not a whole pixel, so the blended end of a fill is
                    // compared as well. The height stays as the constructor set it.
                    bar.resize(157, bar.height());
                    // Only the rounding of blended edges may differ.
        EXPECT_LE(test::worstChannelDifference(progressBarOverPaper(bar, dark, true),
                                                         progressBarOverPaper(bar, dark, false)),
                              2);
                }
}

// A bar whose fraction, width, appearance or accent changed is not painted from the old picture.
TEST_F(FinishViewsTest, AKeptProgressBarFollowsEachChange)
{
    QWidget page;
    setAppearanceOverride(&page, false);
    SongProgressBar bar(0.25, false, 6, &page);
    bar.resize(150, bar.height());
    // The changes run in order on one bar and add up: the width changes with the fraction already
    // at 0.75, the appearance at 120 wide, the accent in the dark.
    const struct
    {
        const char *name;
        std::function<void()> change;
    } changes[] = {
        {"fraction", [&] { bar.setFraction(0.75); }},
        {"width", [&] { bar.resize(120, bar.height()); }},
        {"appearance", [&] { setAppearanceOverride(&page, true); }},
        {"accent", [&] { Tint::shared().change(AccentChoice::green, 0); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        const bool darkBefore = isDarkAppearance(&bar);
        // Drawing here first makes sure there is a picture of the old state, the one that must not
        // be used again after change().
        const QImage before = progressBarOverPaper(bar, darkBefore, true);
        c.change();
        const bool dark = isDarkAppearance(&bar);
        const QImage after = progressBarOverPaper(bar, dark, true);
        // For the width this holds through the image sizes alone; there the comparison with the
        // direct drawing below shows that the content is right as well.
        EXPECT_NE(after, before);
        EXPECT_LE(test::worstChannelDifference(after, progressBarOverPaper(bar, dark, false)), 2);
    }
}

TEST_F(FinishViewsTest, FinishedControlTurnsOverAndBack)
{
    bool finished = false;
    int marks = 0;
    // The three functions read the state, mark and unmark. The state lives in the test's variable,
    // so the control has to ask again after each action to show the right half.
    FinishedControl control({[&] { return finished; }, [&] { finished = true, ++marks; }, [&] { finished = false; }});
    control.show();
    EXPECT_TRUE(control.markButton()->isVisible());
    EXPECT_FALSE(control.finishedHeading()->isVisible());
    QTest::mouseClick(control.markButton(), Qt::LeftButton);
    EXPECT_EQ(marks, 1);
    EXPECT_FALSE(control.markButton()->isVisible());
    EXPECT_TRUE(control.finishedHeading()->isVisible());
    ASSERT_EQ(control.finishedHeading()->actions().size(), 1);
    EXPECT_EQ(control.finishedHeading()->actions().first()->text(), QStringLiteral("Mark not finished"));
    control.finishedHeading()->actions().first()->trigger();
    EXPECT_TRUE(control.markButton()->isVisible());
}

TEST_F(FinishViewsTest, FinishedComesInGrowingAndFadingUnlessMotionIsReduced)
{
    for (const bool reduced : {false, true}) {
        desktop->setReducedMotion(reduced);
        bool finished = false;
        FinishedControl control({[&] { return finished; }, [&] { finished = true; }, [&] { finished = false; }});
        control.show();
        EXPECT_EQ(control.entranceScaleAndFade(), std::pair(1.0, 1.0)) << reduced;
        QTest::mouseClick(control.markButton(), Qt::LeftButton);
        auto *entrance = control.finishedHeading()->findChild<QVariantAnimation *>();
        if (reduced) {
            EXPECT_FALSE(entrance);
            EXPECT_EQ(control.entranceScaleAndFade(), std::pair(1.0, 1.0)) << "no transition at all";
            continue;
        }
        EXPECT_EQ(control.entranceScaleAndFade(), std::pair(FinishedControl::kEntranceScale, 0.0));
        ASSERT_TRUE(entrance);
        entrance->setCurrentTime(entrance->duration() / 4);
        const auto [midScale, midFade] = control.entranceScaleAndFade();
        EXPECT_GT(midScale, 0.96);
        EXPECT_LT(midScale, 1.0);
        // The growth from 0.96 to 1 is brought to the range 0 to 1: a scale of 0.98 must go with a
        // fade of 0.5.
        EXPECT_NEAR((midScale - 0.96) / 0.04, midFade, 1e-9) << "the growth and the fade move together";
        // Reaching the full duration ends the animation, and by then the effect has to be off the
        // heading.
        entrance->setCurrentTime(entrance->duration());
        EXPECT_EQ(control.entranceScaleAndFade(), std::pair(1.0, 1.0));
        EXPECT_FALSE(control.finishedHeading()->graphicsEffect()) << "drawn plainly once it has come in";

        // Unmarked halfway through the entrance: the button is back, nothing left faded.
        control.finishedHeading()->actions().first()->trigger();
        // Marked again and unmarked with no time step between, so the second entrance is cut
        // short. The control must still return to scale 1 and full opacity.
        QTest::mouseClick(control.markButton(), Qt::LeftButton);
        control.finishedHeading()->actions().first()->trigger();
        EXPECT_TRUE(control.markButton()->isVisible());
        EXPECT_EQ(control.entranceScaleAndFade(), std::pair(1.0, 1.0));
    }
}

TEST_F(FinishViewsTest, HelpButtonBadgeAndSpokenCount)
{
    HelpFinishButton button;
    const int bare = button.sizeHint().width();
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Help me finish"));
    button.setCount(4);
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Help me finish, 4 suggestions waiting"));
    EXPECT_GT(button.sizeHint().width(), bare);
    const int four = button.sizeHint().width();
    // In proportional digits a 1 is narrower than a 4; the equal width keeps the button from
    // changing size as the count changes.
    button.setCount(1);
    EXPECT_EQ(button.sizeHint().width(), four) << "the badge's digits take one width";
}

QStringList finishLabelTexts(const QWidget *w)
{
    // Takes labels at any depth, each with its whole text. The list is a snapshot, so it must be
    // fetched again after the panel's content changes.
    QStringList out;
    for (const QLabel *label : w->findChildren<QLabel *>())
        out << label->text();
    return out;
}

TEST_F(FinishViewsTest, PanelShowsSectionsRowsAndMore)
{
    const QUuid song = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    QList<HelpFinish::Idea> taken;
    HelpFinishPanel::Source source;
    source.memo = [](const QString &id) -> std::optional<Memo> {
        if (id == QLatin1String("gone"))
            return std::nullopt;
        Memo m;
        m.id = id;
        m.title = QStringLiteral("Memo ") + id;
        return m;
    };
    source.songName = [&](const QUuid &id) { return id == song ? QStringLiteral("Blue Sky") : QStringLiteral("Porch"); };
    source.take = [&](const HelpFinish::Idea &idea) { taken.append(idea); };
    HelpFinishPanel panel(source);
    HelpFinishIdeas ideas;
    // Bridge has one idea with a memo and one whose memo is gone; Outro has none and gets the line
    // inviting a recording. Idea a names no song and reads Loose, while b names other and reads
    // From Porch.
    ideas.parts = {{QStringLiteral("Bridge"),
                    {{"a", QStringLiteral("Bridge"), std::nullopt, "Same key"}, {"gone", QStringLiteral("Bridge"), std::nullopt, "x"}}},
                   {QStringLiteral("Outro"), {}}};
    ideas.more = {{"b", std::nullopt, other, "Sounds like this song"}};
    panel.show(song, ideas);
    QStringList texts = finishLabelTexts(panel.content());
    EXPECT_TRUE(texts.contains("Bits that could fit Blue Sky"));
    EXPECT_TRUE(texts.contains("Could be your bridge:"));
    EXPECT_TRUE(texts.contains("Nothing yet for the outro. Record one and it'll show up here."));
    EXPECT_TRUE(texts.contains("Memo a"));
    EXPECT_FALSE(texts.contains("Memo gone")); // an idea whose memo is gone shows no row
    EXPECT_TRUE(texts.contains(QStringLiteral("Loose \u00B7 Same key")));
    EXPECT_FALSE(texts.contains("More that could fit:"));

    panel.setShowsMore(true);
    texts = finishLabelTexts(panel.content());
    EXPECT_TRUE(texts.contains("More that could fit:"));
    EXPECT_TRUE(texts.contains(QStringLiteral("From Porch \u00B7 Sounds like this song")));
    // Found by its tool tip, which names the target song and says that the memo already belongs to
    // one. Of the ideas here only b does, and the ID checked below confirms it.
    BrandButton *addMore = nullptr;
    for (BrandButton *b : panel.content()->findChildren<BrandButton *>())
        if (b->toolTip() == QLatin1String("Move it into Blue Sky from its song"))
            addMore = b;
    ASSERT_TRUE(addMore);
    addMore->click();
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.first().memoID, QStringLiteral("b"));

    panel.show(QUuid::createUuid(), {}); // another song: "Show me more" again
    EXPECT_FALSE(panel.showsMore());
    EXPECT_TRUE(finishLabelTexts(panel.content()).contains("Every part is here already."));
}

TEST_F(FinishViewsTest, RightClickOnARowOpensThatMemosMenu)
{
    QStringList askedFor;
    HelpFinishPanel::Source source;
    source.memo = [](const QString &id) -> std::optional<Memo> {
        Memo m;
        m.id = id;
        m.title = QStringLiteral("Memo ") + id;
        return m;
    };
    source.songName = [](const QUuid &) { return QStringLiteral("Blue Sky"); };
    source.memoMenu = [&](const Memo &m) {
        askedFor.append(m.id);
        return BrandMenuItems{BrandMenuItem::action(QStringLiteral("Star"), BrandIcon::symbol(QStringLiteral("star"), IconMove::none), [] {})};
    };
    QList<QStringList> opened;
    // Notes the titles of each menu that would open. The hook is static and refers to a local
    // list, so it is taken out at the end of the test.
    BrandMenuController::openHook = [&](BrandMenuItems items) {
        QStringList titles;
        for (const BrandMenuItem &item : items)
            titles.append(item.title);
        opened.append(titles);
        return BrandMenuItems{}; // nothing actually opens
    };
    HelpFinishPanel panel(source);
    HelpFinishIdeas ideas;
    ideas.parts = {{QStringLiteral("Bridge"), {{"a", QStringLiteral("Bridge"), std::nullopt, "Same key"}}}};
    ideas.more = {{"b", std::nullopt, std::nullopt, "Sounds like this song"}};
    panel.setShowsMore(true);
    panel.show(QUuid::createUuid(), ideas);
    // Calling show() with a new song sets showsMore() back to false, so this call has to follow
    // it; without it the row for b would not be there to click.
    panel.setShowsMore(true);
    panel.resize(400, 600);
    // The panel's show() with a song and ideas hides the inherited one without arguments, so that
    // one has to be called by its class.
    panel.QScrollArea::show();

    QLabel *titleB = nullptr;
    QuietLink *notThisA = nullptr;
    for (QLabel *label : panel.content()->findChildren<QLabel *>())
        if (label->text() == QLatin1String("Memo b"))
            titleB = label;
    for (QuietLink *link : panel.content()->findChildren<QuietLink *>())
        if (link->property(filmMarkProperty()).toString() == QLatin1String("helpfinish:notthis:Bridge:a"))
            notThisA = link;
    ASSERT_TRUE(titleB);
    ASSERT_TRUE(notThisA);
    // Both clicks land on children of a row, a label and a link, and must still lead to the row's
    // memo. The expected order b, a is that of the clicks.
    QTest::mouseClick(titleB, Qt::RightButton);
    QTest::mouseClick(notThisA, Qt::RightButton);
    EXPECT_EQ(askedFor, QStringList({"b", "a"})) << "each row asks for its own memo's menu, even over its children";
    EXPECT_EQ(opened, QList<QStringList>({{"Star"}, {"Star"}}));
    QTest::mouseClick(titleB, Qt::LeftButton);
    EXPECT_EQ(askedFor.size(), 2) << "a plain click opens nothing";
    BrandMenuController::openHook = nullptr;
}

} // namespace
} // namespace vellory
