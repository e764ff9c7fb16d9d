// A memo list read to its end as the playback bar comes up under it: at every interface size
// the list keeps its end in view, its last row above the bar, not behind it.
#include "songwriters_road.h"
#include "model/playing/playing_model.h"
#include "ui/design/controls/play_button.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_list.h"
#include "ui/timeline/playback_bar.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace vellory::testing {
namespace {

class MainRoadListEnd : public SongwritersRoad
{
protected:
    // The wheel turned over the list until it stands at its end.
    static void wheelToTheEnd(MemoList *list)
    {
        QWidget *over = list->viewport();
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        // The maximum is read again on each turn, as it may change while events are processed. The
        // cap of 200 turns ends the loop if the list never gets there, so the caller checks the
        // position itself. A list with nothing to scroll gets no wheel event.
        for (int i = 0; i < 200 && list->verticalScrollBar()->value() < list->verticalScrollBar()->maximum(); ++i) {
            // An angle delta of -120 is one notch of an ordinary wheel, turned towards the end.
            QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(over, &wheel);
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(MainRoadListEnd, AListReadToItsEndKeepsItsLastRowAboveThePlaybackBarAsItRises)
{
    // Two memos for each of three names, six in all, added before the folder is built so that the
    // list is longer than the page even at Small.
    for (const char *song : {"Harbour lights", "Paper boats", "Porch light"}) {
        memos.add(QString::fromLatin1(song), QStringLiteral("summer.wav"));
        memos.add(QString::fromLatin1(song) + QStringLiteral(" 2"), QStringLiteral("night.wav"));
    }
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
    ASSERT_NO_FATAL_FAILURE(resizeWindow(1280, 820));
    auto *bar = qobject_cast<PlaybackBar *>(root()->layer(QStringLiteral("PlaybackBar")));
    ASSERT_TRUE(bar);

    for (const QString &size : {QStringLiteral("Small"), QStringLiteral("Default"), QStringLiteral("Large")}) {
        SCOPED_TRACE(size.toStdString());
        ASSERT_NO_FATAL_FAILURE(pickSize(size));
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
        expectInsideOn(QStringLiteral("AllPage"));
        auto *list = root()->currentPage()->findChild<MemoList *>();
        ASSERT_TRUE(list && list->isVisible());
        ASSERT_TRUE(test::eventually([&] { return list->verticalScrollBar()->maximum() > 0; })) << "the list runs past the page";
        // With a memo still loaded the bar might already be up, and the list would then be read to
        // its end above it. The case under test needs the bar to rise after the reading.
        if (app->playing().playingMemo())
            ASSERT_TRUE(test::eventually([&] { return !bar->isVisible(); })) << "nothing loaded before the list is read";
        wheelToTheEnd(list);
        ASSERT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());

        // The last row that can play, played from its own button: the bar rises under the list.
        MemoCard *last = nullptr;
        // The cards are compared by their height in the list, so their order in builtCards does
        // not matter: of cards at y 40, 200 and 120, the one at 200 is kept. A card without a
        // visible play button is passed over.
        for (MemoCard *card : list->builtCards())
            if (card->isVisible() && card->playButton() && card->playButton()->isVisible()
                && (!last || card->mapTo(list, QPoint()).y() > last->mapTo(list, QPoint()).y()))
                last = card;
        ASSERT_TRUE(last) << "a row to play in view";
        // The id is kept rather than the card, and the card is looked up again by it once the bar
        // is up and the list laid out anew.
        const QString memoID = last->memo().id;
        QTest::mouseClick(last->playButton(), Qt::LeftButton);
        // Being visible is not enough: the bar must have finished rising and reached its full
        // height, or the positions below would be measured partway.
        ASSERT_TRUE(test::eventually([&] { return bar->isVisible() && bar->rise() == 1 && bar->height() == bar->sizeHint().height(); }));
        QCoreApplication::processEvents();

        MemoCard *played = list->cardFor(memoID);
        ASSERT_TRUE(played && played->isVisible());
        // This is the first y below the card, so a row ending at 600 may touch a bar whose top is
        // 600.
        const int rowBottom = played->mapTo(window(), QPoint(0, played->height())).y();
        const int barTop = bar->mapTo(window(), QPoint()).y();
        EXPECT_LE(rowBottom, barTop) << "the row played stands above the bar";
        // Both sides are read afresh. If the bar takes 80 from the view and the maximum goes from
        // 300 to 380, a list still at 300 has lost its end and fails.
        EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum()) << "the list keeps its end";
        const int listBottom = list->viewport()->mapTo(window(), QPoint(0, list->viewport()->height())).y();
        EXPECT_LE(listBottom, barTop) << "the list itself ends above the bar";

        // Unloaded again for the next size: the bar goes.
        app->player().unload();
        // The next size must find the bar gone, or it would not rise under the list again.
        ASSERT_TRUE(test::eventually([&] { return !bar->isVisible(); }));
    }
}

} // namespace
} // namespace vellory::testing
