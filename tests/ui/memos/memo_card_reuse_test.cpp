// A long memo list shows cards scrolled away again for the rows scrolled in: every card on
// screen must then speak for its own memo (title, song, tick, info button, marks), also after
// a removal moves the rows up. A double click on a card, or Return on the picked one, opens
// that memo full-window.
#include "ui/design_test_support.h"
#include "model/memolist/memo_list_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/model_fixture.h"
#include "model/navigation/navigation_model.h"
#include "ui/design/environment/film_mark.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_card_parts.h"
#include "ui/memos/memo_list.h"
#include "ui/memos/tick_box.h"
#include "ui/songs/song_link.h"
#include "support/fake_listener.h"
#include "support/fake_memo_list_host.h"
#include "support/fake_player.h"

#include <QGuiApplication>
#include <QScrollBar>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

namespace vellory::testing {
namespace {

// The lists' host here: lengths in plain seconds and one date for every memo.
class ReuseListHost final : public test::FakeMemoListHost
{
public:
    QString clockText(std::optional<double> s) const override
    {
        return s ? QString::number(*s) : QStringLiteral("\u2013");
    }
    QString dateTimeText(const QDateTime &) const override { return QStringLiteral("1 Mar"); }
};

// Sixty memos, half in each of two songs, give a list much longer than its window, so that cards
// have to be shown again for other rows. The tests build the list themselves, and expectCardsTrue
// then holds each built card against the model, using the id of the memo the card says it shows.
class MemoCardReuse : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        // State left on disk by an earlier test would mix with the songs written below, so the
        // folder is emptied before the model is made and again on the way out.
        QDir(dataFolder()).removeRecursively();
        SongNaming::resetSharedForTesting();
        QStringList night, summer;
        for (int i = 0; i < 60; ++i) {
            // Two digits with a leading zero: 7 becomes m07, which is the form the tests use when
            // they name m00, m31 and m59.
            const QString id = QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
            Memo m = memo(id, QStringLiteral("Memo %1").arg(i), 600 - i);
            // A file the player can open (it only looks that one is there).
            m.url = recordings.filePath(id + QStringLiteral(".m4a"));
            // Opening for writing creates an empty file, and the temporary QFile closes it again
            // at the end of the statement.
            QFile(m.url).open(QIODevice::WriteOnly);
            // Odd memos go to Night drive and even ones to Summer, so neighbouring rows belong to
            // different songs and a card that kept its former row's song is found out.
            all << m;
            (i % 2 ? night : summer) << id;
        }
        writeState(QStringLiteral("sort.json"), sortOf({song("Night drive", night), song("Summer", summer)}));
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary(all);
        app->setScreen(Screen::songs);
    }
    void TearDown() override
    {
        // The list refers to the model and goes before it. The colour saves are waited for before
        // the folder is deleted, since a save still running could write into it afterwards.
        list.reset();
        app.reset();
        SongsPageModel::waitForColourSaves();
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
        test::DesignTest::TearDown();
    }
    void setSections() { list->setSections({MemoListSection{QStringLiteral("all"), std::nullopt, app->songs().allMemos()}}); }
    // Every card on screen stands for its own memo.
    void expectCardsTrue(const char *when)
    {
        // An empty list of cards would let the loop pass without checking anything, so it counts
        // as a failure.
        const QList<MemoCard *> cards = list->builtCards();
        ASSERT_FALSE(cards.isEmpty()) << when;
        for (MemoCard *card : cards) {
            const Memo &memo = card->memo();
            const std::string id = memo.id.toStdString();
            EXPECT_EQ(card->shownTitle(), app->songs().memos().value(memo.id).title) << when << " " << id;
            EXPECT_EQ(card->property(filmMarkProperty()).toString(), QStringLiteral("memo:") + memo.id) << when;
            EXPECT_EQ(card->infoButton()->property(filmMarkProperty()).toString(), QStringLiteral("info:") + memo.id)
                << when;
            ASSERT_TRUE(card->songLink()) << when << " " << id;
            EXPECT_EQ(card->songLink()->memoID(), memo.id) << when;
            const std::optional<QUuid> song = app->songsPage().songAndPosition(memo.id).second;
            ASSERT_TRUE(card->songLink()->song() && song) << when << " " << id;
            EXPECT_EQ(card->songLink()->song()->first, *song) << when << " " << id;
            EXPECT_EQ(card->tickSlot()->box()->isOn(), app->songs().selectedMemoIDs().contains(memo.id)) << when << " " << id;
        }
    }

    FakeLibrary library;
    QTemporaryDir recordings;
    QList<Memo> all;
    std::unique_ptr<AppModel> app;
    ReuseListHost host;
    std::unique_ptr<MemoList> list;
};

TEST_F(MemoCardReuse, CardsShownAgainSpeakForTheirNewMemo)
{
    list = std::make_unique<MemoList>(*app, host, true, std::nullopt);
    setSections();
    list->resize(1000, 500);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    // Tick mode with picks at the start, the middle and the end of the list makes a stale tick
    // visible: a card that showed m00 has to lose its tick when it takes over an unpicked row.
    app->memoListArea().setTicking(true);
    app->songs().setSelectedMemoIDs({"m00", "m31", "m59"});
    QCoreApplication::processEvents();
    expectCardsTrue("at the top");
    // These pointers are kept for comparison and are not followed later; finding one among the
    // cards built further down shows that a card was used again.
    const QList<MemoCard *> first = list->builtCards();

    QScrollBar *bar = list->verticalScrollBar();
    bool reused = false;
    while (bar->value() < bar->maximum()) {
        // A step of 170 is well within the view's height of 500, so successive positions overlap
        // and no row is jumped over. The scroll bar caps the value at its maximum, which ends the
        // loop.
        bar->setValue(bar->value() + 170);
        QCoreApplication::processEvents();
        for (MemoCard *card : list->builtCards())
            reused = reused || first.contains(card);
        expectCardsTrue("scrolling down");
        // An ASSERT inside expectCardsTrue leaves that helper alone, so the loop has to ask for
        // failures itself; otherwise one stale card would be reported again at each step.
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_TRUE(reused) << "cards scrolled away show the rows coming in";
    EXPECT_TRUE(list->cardFor("m59")) << "the last memo has its card";

    // A removal moves every row below it up: the cards follow their memos.
    app->songsPage().removeFromApp({list->builtCards().first()->memo().id});
    // The sections hold the memos as they were handed over, so the shortened list is handed in
    // anew.
    setSections();
    QCoreApplication::processEvents();
    expectCardsTrue("after a removal");
    bar->setValue(0);
    QCoreApplication::processEvents();
    expectCardsTrue("back at the top");
}

TEST_F(MemoCardReuse, ADoubleClickOrReturnOpensTheMemoFullWindow)
{
    app->setFolder(recordings.path());
    list = std::make_unique<MemoList>(*app, host, true, std::nullopt);
    setSections();
    list->resize(1000, 500);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    // The date is a spot on the card away from its title, where a double click means open and not
    // rename. A card without a date gives a null point.
    const auto dateOf = [](MemoCard *card) {
        for (CardText *text : card->findChildren<CardText *>())
            if (text->text() == QStringLiteral("1 Mar"))
                return text->geometry().center();
        return QPoint();
    };

    MemoCard *second = list->builtCards().at(1);
    const QPoint date = dateOf(second);
    ASSERT_FALSE(date.isNull());
    QTest::mouseClick(second, Qt::LeftButton, {}, date);
    QTest::mouseDClick(second, Qt::LeftButton, {}, date);
    QTest::mouseRelease(second, Qt::LeftButton, {}, date);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->showingBigPlayer(); }, 2000)) << "a double click opens it";
    EXPECT_EQ(app->player().currentID(), second->memo().id);
    EXPECT_FALSE(app->songs().renamingMemoID()) << "away from the title a double click does not rename";
    app->navigation().closeMemoScreen();
    ASSERT_FALSE(app->showingBigPlayer());

    MemoCard *first = list->builtCards().first();
    QTest::mouseClick(first, Qt::LeftButton, {}, dateOf(first));
    // Waiting past the desktop's double-click interval, with 50 ms to spare, rules out that the
    // player is merely slow to open after the single click.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    EXPECT_FALSE(app->showingBigPlayer()) << "one click only picks it";
    QTest::keyClick(list.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->showingBigPlayer(); }, 2000)) << "Return opens the picked memo";
    EXPECT_EQ(app->player().currentID(), first->memo().id);
}

} // namespace
} // namespace vellory::testing
