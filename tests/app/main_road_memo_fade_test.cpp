// The memo screen fading in on the main road: while it fades it holds the keyboard focus, takes
// keys and is read out as itself, with nothing of the fade in its place; once whole, the window
// shows it just as it draws itself.
#include "songwriters_road.h"

#include "ui/design/motion/cover_fade.h"
#include "ui/memos/all_memos_view.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_list.h"

#include <QAccessible>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace main_road_memo_fade_test {

// The widgets a screen reader meets from `at` down (it passes by what is marked invisible).
void readOut(QAccessibleInterface *at, QList<QObject *> &met)
{
    if (!at || at->state().invisible)
        return;
    met << at->object();
    for (int i = 0; i < at->childCount(); ++i)
        readOut(at->child(i), met);
}

class MainRoadMemoFade : public SongwritersRoad
{
protected:
    AllMemosView *allPage() const { return qobject_cast<AllMemosView *>(root()->currentPage()); }
    QWidget *screen() const { return root()->layer(QStringLiteral("BigPlayerView")); }
    // Return on a card of All opens its memo screen; its fade held where it stands.
    QVariantAnimation *openHeld()
    {
        MemoCard *card = allPage()->list()->builtCards().first();
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2 - 2));
        QTest::keyClick(allPage()->list(), Qt::Key_Return);
        if (!root()->memoScreenUp() || !fadingInOverPicture(screen()))
            return nullptr;
        auto *fade = screen()->findChild<QVariantAnimation *>(QStringLiteral("fade in"));
        if (fade)
            fade->pause();
        return fade;
    }
    bool focusOnScreen() const
    {
        QWidget *focus = window()->focusWidget();
        return focus && (focus == screen() || screen()->isAncestorOf(focus));
    }
};

TEST_F(MainRoadMemoFade, TheMemoScreenTakesKeysAndIsReadOutAsItselfWhileItFadesInAndShowsAsItselfOnceWhole)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    ASSERT_TRUE(test::eventually([&] { return allPage() && !allPage()->list()->builtCards().isEmpty(); }));

    QVariantAnimation *fade = openHeld();
    ASSERT_TRUE(fade) << "the memo screen opens, fading in";
    const double shown = shownOverPicture(screen());
    EXPECT_GT(shown, 0.0);
    EXPECT_LT(shown, 1.0);
    EXPECT_TRUE(focusOnScreen()) << "the screen holds the focus as it fades in";
    QList<QObject *> met;
    readOut(QAccessible::queryAccessibleInterface(screen()), met);
    EXPECT_TRUE(met.contains(screen()));
    for (QObject *part : met)
        EXPECT_NE(part->objectName(), QStringLiteral("pictureBeneath")) << "the fade is read out";

    // Whole: the window shows the screen as it draws itself, nothing over it, the focus kept.
    fade->resume();
    ASSERT_TRUE(test::eventually([&] { return !fadingInOverPicture(screen()); })) << "the screen stands whole";
    const QRect area(screen()->mapTo(window(), QPoint()), screen()->size());
    EXPECT_EQ(window()->grab(area).toImage().convertToFormat(QImage::Format_RGB32),
              screen()->grab().toImage().convertToFormat(QImage::Format_RGB32))
        << "the window shows the screen as it is";
    EXPECT_TRUE(focusOnScreen());
    QTest::keyClick(window(), Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !root()->memoScreenUp(); })) << "Esc leaves the whole screen";

    // Opened again, it takes Esc in the middle of its fade.
    ASSERT_TRUE(test::eventually([&] { return !fadingInOverPicture(screen()); }));
    fade = openHeld();
    ASSERT_TRUE(fade) << "the memo screen opens again, fading in";
    EXPECT_TRUE(focusOnScreen());
    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !root()->memoScreenUp(); })) << "Esc leaves it as it fades in";
    fade->resume();
    EXPECT_TRUE(test::eventually([&] { return !fadingInOverPicture(screen()); })) << "and its fade ends";
}

} // namespace main_road_memo_fade_test
} // namespace vellory::testing
