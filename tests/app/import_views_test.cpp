// The import views as the running app wires them: a song card made a drop target lives in
// the drop registry and lights with its song.
#include "app/import_views.h"
#include "model/windows/windows_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "ui/import/outside_drop_card.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

namespace vellory {
namespace {

class ImportViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        Defaults::shared().resetForTests();
        model = std::make_unique<AppModel>(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    }
    void TearDown() override
    {
        model.reset();
        Defaults::shared().resetForTests();
        Clock::setShared(nullptr);
    }
    ManualClock clock;
    std::unique_ptr<AppModel> model;
};

TEST_F(ImportViewsTest, ASongCardIsInTheDropRegistryWhileShownAndLightsForItsSong)
{
    const QUuid song = QUuid::createUuid();
    QWidget page;
    page.resize(300, 200);
    auto *card = new QWidget(&page);
    card->setGeometry(10, 20, 100, 60);
    const AppModel::PageKey key = PageKey::songsGrid();
    OutsideDropCard *target = makeOutsideDropCard(model->windows().outsideDrop(), card, song, 12, key);
    page.show();
    ASSERT_TRUE(model->windows().outsideDrop().cards.contains(target->cardID()));
    const OutsideDrop::Card entry = model->windows().outsideDrop().cards.value(target->cardID());
    EXPECT_EQ(entry.song, song);
    EXPECT_EQ(entry.page, key);
    EXPECT_EQ(entry.frame.size(), QSizeF(100, 60));

    model->windows().outsideDrop().setEffect(OutsideDrop::Effect::onSong(song));
    EXPECT_TRUE(target->isTarget());
    model->windows().outsideDrop().setEffect(OutsideDrop::Effect::onSong(QUuid::createUuid()));
    EXPECT_FALSE(target->isTarget());
    const QUuid id = target->cardID();
    delete card;
    EXPECT_FALSE(model->windows().outsideDrop().cards.contains(id));
}

// A page that scrolls moves its cards in the window without a move of their own: the next
// step of a drag finds each card where it shows now.
TEST_F(ImportViewsTest, ACardOnAScrolledPageIsFoundWhereItShowsNow)
{
    const QUuid song = QUuid::createUuid();
    QScrollArea page;
    page.resize(300, 200);
    auto *content = new QWidget;
    content->resize(280, 800);
    auto *card = new QWidget(content);
    card->setGeometry(10, 500, 100, 60);
    page.setWidget(content);
    OutsideDropCard *target = makeOutsideDropCard(model->windows().outsideDrop(), card, song, 12, PageKey::home());
    page.show();
    const double before = model->windows().outsideDrop().cards.value(target->cardID()).frame.top();
    page.verticalScrollBar()->setValue(400);
    model->windows().outsideDragMoved(QPointF(20, 110));
    EXPECT_EQ(model->windows().outsideDrop().cards.value(target->cardID()).frame.top(), before - 400);
}

} // namespace
} // namespace vellory
