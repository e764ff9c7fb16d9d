// A selected memo's card rings while its list has the keys, and only then: the ring goes when
// the keys go elsewhere (the search field, the memo screen opened over the list) and comes back
// with them.
#include "songwriters_road.h"

#include "ui/memos/memo_card.h"
#include "ui/memos/memo_list.h"
#include "ui/design/tokens/tint.h"

#include <QLineEdit>
#include <QTest>

namespace vellory::testing {
namespace main_road_list_focus_test {

class MainRoadListFocus : public SongwritersRoad
{
protected:
    // The accent ring drawn along the middle of the card's top edge, where nothing else is.
    static bool ringDrawn(MemoCard *card)
    {
        const QColor accent = Tint::shared().accentColour().in(card);
        const QImage drawn = card->grab().toImage();
        // The picture is in device pixels and the face in logical ones, so each bound is
        // multiplied by the ratio. A face at left 10, top 5 and 300 wide, at a ratio of 2, is
        // searched over x 220 to 419 and y 10 to 17.
        const double dpr = drawn.devicePixelRatio();
        const QRectF face = card->faceRect();
        for (int x = int((face.left() + face.width() / 3) * dpr); x < int((face.left() + face.width() * 2 / 3) * dpr); ++x)
            for (int y = int(face.top() * dpr); y < int((face.top() + 4) * dpr); ++y) {
                const QColor c = drawn.pixelColor(x, y);
                // The three channel differences are added up, which leaves room for smoothed
                // edges: 10 + 10 + 10 = 30 counts as the accent, 20 + 10 + 10 = 40 does not. One
                // matching pixel is enough.
                if (std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green())
                        + std::abs(c.blue() - accent.blue()) < 40)
                    return true;
            }
        return false;
    }
    void clickCard(MemoCard *card, bool twice = false)
    {
        // The click goes to the window at the card's place, not to the card, so it reaches
        // whatever lies on top there, as a user's click would. A card covered by another view does
        // not get it.
        const QPoint at = card->mapTo(window(), QPoint(card->width() * 3 / 4, card->height() / 2));
        if (twice)
            QTest::mouseDClick(window()->windowHandle(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
};

TEST_F(MainRoadListFocus, ASelectedCardRingsOnlyWhileItsListHasTheKeys)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    click(root()->topBar(), QStringLiteral("All"));
    expectInsideOn(QStringLiteral("AllPage"));
    MemoList *list = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        list = root()->currentPage()->findChild<MemoList *>();
        return list && list->isVisible() && list->builtCards().size() >= 2;
    })) << "All lists the memos";
    // The first card is the one selected throughout; the second stays unselected, to show that the
    // ring belongs to the selection and not to every card in a focused list.
    MemoCard *card = list->builtCards().at(0);
    MemoCard *other = list->builtCards().at(1);
    const QString id = card->memo().id;

    // A page coming in takes no clicks until it stands.
    ASSERT_TRUE(test::eventually([&] {
        // The click is repeated on each poll until it takes. The wait after it is longer than the
        // double-click interval, so two tries are never joined into a double click, which would
        // open the memo screen.
        clickCard(card);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        return app->songs().selectedMemoIDs() == QSet<QString>{id} && list->hasFocus();
    }))
        << "selected " << app->songs().selectedMemoIDs().size() << ", the keys with "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    EXPECT_TRUE(test::eventually([&] { return ringDrawn(card); })) << "the selected card rings while the list has the keys";
    EXPECT_FALSE(ringDrawn(other)) << "a card not selected never rings";

    QLineEdit *search = nullptr;
    // With no break, the null check keeps the first visible field.
    for (QLineEdit *field : root()->findChildren<QLineEdit *>())
        if (field->isVisible() && !search)
            search = field;
    ASSERT_TRUE(search) << "All's search field";

    // Each way the keys leave the list, then a click on the card to give them back.
    const struct
    {
        const char *away;
        // A failed ASSERT inside one of these returns from the lambda alone, so the loop runs them
        // under ASSERT_NO_FATAL_FAILURE to stop the test as well. They capture the locals by
        // reference, and are called while those still stand.
        std::function<void()> leave;
    } cases[] = {
        {"a click in the search field",
         [&] {
             QTest::mouseClick(search, Qt::LeftButton, {}, search->rect().center());
             ASSERT_TRUE(test::eventually([&] { return search->hasFocus(); }));
         }},
        {"the memo screen opened over the list and left",
         [&] {
             // Lets the last click on the card grow old, so that the double click starts fresh.
             QTest::qWait(QApplication::doubleClickInterval() + 50);
             clickCard(card, true);
             ASSERT_TRUE(test::eventually([&] { return app->showingBigPlayer() && !list->hasFocus(); }));
             // The card is grabbed directly, so its ring can be checked even while the memo screen
             // covers it.
             EXPECT_FALSE(ringDrawn(card)) << "under the memo screen";
             QTest::keyClick(window(), Qt::Key_Escape);
             ASSERT_TRUE(test::eventually([&] { return !app->showingBigPlayer() && list->isVisible(); }));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.away);
        ASSERT_NO_FATAL_FAILURE(c.leave());
        // The selection has to survive the move, or a missing ring would say nothing about the
        // keys.
        ASSERT_TRUE(app->songs().selectedMemoIDs().contains(id)) << "the card stays selected";
        // The ring is compared with the focus rather than expected to be gone. After the search
        // field the list is without the keys; after the memo screen closes it may have them again,
        // and then the ring must be back.
        EXPECT_TRUE(test::eventually([&] { return ringDrawn(card) == list->hasFocus(); }))
            << "the ring shows whether the list has the keys (it has them: " << list->hasFocus() << ")";
        // Keeps the click that follows from pairing with an earlier one on the same card.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        clickCard(card);
        ASSERT_TRUE(test::eventually([&] { return list->hasFocus(); }));
        // Drawing may lag behind the focus, so the ring is polled for. The other card is then
        // checked once, after the repaint is known to have happened.
        EXPECT_TRUE(test::eventually([&] { return ringDrawn(card); })) << "the keys back: the ring back";
        EXPECT_FALSE(ringDrawn(other));
    }
}

} // namespace main_road_list_focus_test
} // namespace vellory::testing
