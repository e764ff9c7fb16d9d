// With the playback bar up, every page that scrolls, read to its end at every interface size,
// shows its last row whole and above the bar, never under it.
#include "songwriters_road.h"
#include "app/page_guard.h"
#include "model/playing/playing_model.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_list.h"
#include "ui/songpage/song_detail.h"
#include "ui/songs/song_card.h"
#include "ui/timeline/playback_bar.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace vellory::testing {
namespace main_road_last_rows_test {

class MainRoadLastRows : public SongwritersRoad
{
protected:
    // The size picked, then the keys given back to the main window.
    void pickSizeAndReturn(const QString &size)
    {
        ASSERT_NO_FATAL_FAILURE(pickSize(size));
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }
    // The page's own scrolling view: the widest and tallest one showing in it.
    static QScrollArea *pageScroll(QWidget *page)
    {
        QList<QScrollArea *> all = page->findChildren<QScrollArea *>();
        if (auto *self = qobject_cast<QScrollArea *>(page))
            all.prepend(self);
        QScrollArea *best = nullptr;
        const auto area = [](QScrollArea *s) { return s->viewport()->width() * s->viewport()->height(); };
        for (QScrollArea *s : all)
            if (s->isVisible() && s->widget() && (!best || area(s) > area(best)))
                best = s;
        return best;
    }
    // The wheel turned over the view until it stands at its end (a page coming in takes no
    // input until it stands).
    static bool wheelToTheEnd(QScrollArea *scroll)
    {
        QWidget *over = scroll->viewport();
        QScrollBar *bar = scroll->verticalScrollBar();
        return test::eventually([&] {
            const QPointF at(over->width() / 2.0, over->height() / 2.0);
            QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(over, &wheel);
            QCoreApplication::processEvents();
            return bar->value() == bar->maximum();
        });
    }
    // The lowest row showing in the view's content, in the window's terms: a row is anything
    // shown in it shorter than the view (not a column holding rows).
    QRect lastRow(QScrollArea *scroll) const
    {
        QWidget *content = scroll->widget();
        QRect last;
        for (QWidget *w : content->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->width() <= 0 || w->height() <= 0 || w->height() >= scroll->viewport()->height())
                continue;
            const QRect inWindow(w->mapTo(window(), QPoint()), w->size());
            if (last.isNull() || inWindow.bottom() > last.bottom())
                last = inWindow;
        }
        return last;
    }
};

TEST_F(MainRoadLastRows, EveryPageReadToItsEndWithThePlaybackBarUpShowsItsLastRowAboveTheBar)
{
    // A song of many takes (its page scrolls), and songs enough for the grid to scroll.
    memos.add(QStringLiteral("Harbour lights"), QStringLiteral("summer.wav"));
    for (int take = 2; take <= 9; ++take)
        memos.add(QStringLiteral("Harbour lights %1").arg(take), take % 2 ? QStringLiteral("summer.wav") : QStringLiteral("night.wav"));
    for (const char *song : {"Paper boats", "Porch light", "Cold water", "Long road", "Red kite", "Salt flats",
                             "Winter coat", "Low tide", "Glass house", "Iron gate"}) {
        memos.add(QString::fromLatin1(song), QStringLiteral("summer.wav"));
        memos.add(QString::fromLatin1(song) + QStringLiteral(" 2"), QStringLiteral("night.wav"));
    }
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    // The first build's recap comes up over the window: put away.
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("WhatHappenedSheet")) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
    ASSERT_NO_FATAL_FAILURE(resizeWindow(1280, 720));
    auto *bar = qobject_cast<PlaybackBar *>(root()->layer(QStringLiteral("PlaybackBar")));
    ASSERT_TRUE(bar);

    // A row picked on All and Space: the bar comes up, and stays up from here on.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    {
        auto *list = root()->currentPage()->findChild<MemoList *>();
        ASSERT_TRUE(list);
        MemoCard *card = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            for (MemoCard *built : list->builtCards())
                if (built->isVisible() && !card)
                    card = built;
            return card != nullptr;
        }));
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2));
        ASSERT_TRUE(test::eventually([&] { return app->songs().selectedMemoIDs() == QSet<QString>{card->memo().id}; }));
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Space);
        ASSERT_TRUE(test::eventually([&] { return bool(app->playing().playingMemo()); })) << "Space plays the row";
    }

    struct Page
    {
        const char *name;
        Qt::Key key; // Ctrl and this key; none for a song's page, opened from Songs
        const char *objectName;
        bool intro; // its first visit brings its intro, answered with "Got it"
        bool lists = true; // false: it lists only what the listening linked, here maybe nothing
    };
    const Page pages[] = {{"Home", Qt::Key_1, "HomeView", false},
                          {"Songs", Qt::Key_2, "SongsPage", false},
                          {"Connections", Qt::Key_3, "ConnectionsPage", true, false},
                          {"Sounds", Qt::Key_4, "SoundsPage", true},
                          {"All", Qt::Key_5, "AllPage", false},
                          {"a song's page", Qt::Key_unknown, "SongDetail", false}};
    bool firstVisits = true;
    for (const QString &size : {QStringLiteral("Auto"), QStringLiteral("Small"), QStringLiteral("Default"), QStringLiteral("Large")}) {
        SCOPED_TRACE(size.toStdString());
        ASSERT_NO_FATAL_FAILURE(pickSizeAndReturn(size));
        for (const Page &page : pages) {
            SCOPED_TRACE(page.name);
            window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
            if (page.key != Qt::Key_unknown) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), page.key, Qt::ControlModifier);
            } else {
                // The song of many takes, opened by a click on its card in Songs.
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_2, Qt::ControlModifier);
                expectInsideOn(QStringLiteral("SongsPage"));
                SongCard *card = nullptr;
                ASSERT_TRUE(test::eventually([&] {
                    for (SongCard *c : root()->currentPage()->findChildren<SongCard *>())
                        if (c->isVisible() && app->songs().memosOfSong(c->songID()).size() >= 9)
                            card = c;
                    return card != nullptr;
                })) << "the song of nine takes on Songs";
                QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2));
            }
            expectInsideOn(QString::fromLatin1(page.objectName));
            if (page.intro && firstVisits) {
                ASSERT_TRUE(test::eventually([&] { return button(root()->currentPage(), QStringLiteral("Got it")); }));
                QTest::keyClick(window(), Qt::Key_Return); // Return answers the intro as "Got it" does
                ASSERT_TRUE(test::eventually([&] { return !app->navigation().introUp() && !inputBlocked(*app); }));
            }
            ASSERT_TRUE(test::eventually([&] { return bar->isVisible() && bar->rise() == 1 && bar->height() == bar->sizeHint().height(); }))
                << "the bar stands up";
            QScrollArea *scroll = nullptr;
            const bool rows = test::eventually([&] {
                scroll = pageScroll(root()->currentPage());
                return scroll && !lastRow(scroll).isNull();
            }, page.lists ? 5000 : 500);
            ASSERT_TRUE(rows || !page.lists) << "the page shows rows";
            if (!rows)
                continue;
            ASSERT_TRUE(wheelToTheEnd(scroll)) << "the wheel reads the page to its end, at " << scroll->verticalScrollBar()->value()
                                               << " of " << scroll->verticalScrollBar()->maximum();

            const int barTop = bar->mapTo(window(), QPoint()).y();
            const int viewBottom = scroll->viewport()->mapTo(window(), QPoint(0, scroll->viewport()->height())).y();
            const QRect row = lastRow(scroll);
            EXPECT_LE(row.bottom() + 1, barTop) << "the last row (ends at " << row.bottom() + 1 << ") above the bar (" << barTop << ")";
            EXPECT_LE(row.bottom() + 1, viewBottom) << "the last row whole in its view";
            if (page.key == Qt::Key_unknown) {
                // Back to Songs for the next size.
                QTest::keyClick(window(), Qt::Key_Escape);
                expectInsideOn(QStringLiteral("SongsPage"));
            }
        }
        firstVisits = false;
    }
}

} // namespace main_road_last_rows_test
} // namespace vellory::testing
