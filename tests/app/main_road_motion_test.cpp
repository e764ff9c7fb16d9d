// How the lists, cards, bars and the memo screen come and go in the running app, driven by
// the user's keys and clicks: each change read as it starts (which view fades, in or out, and
// for how long), once with motion and once with the desktop asking for less, when every one of
// them is drawn at once.
#include "songwriters_road.h"

#include "model/memolist/memo_list_model.h"
#include "platform/desktop_settings.h"
#include "support/fade_recorder.h"
#include "ui/memos/all_memos_view.h"
#include "ui/memos/confirm_sheet.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_list.h"

#include <QLineEdit>
#include <functional>

namespace vellory::testing {
namespace {

// With less motion asked for by the desktop, or not.
class MainRoadMotion : public SongwritersRoad, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        SongwritersRoad::SetUp();
        auto reader = std::make_unique<FixedSettingsReader>();
        desktop = reader.get();
        desktop->setReducedMotion(GetParam());
        DesktopSettings::shared().setReader(std::move(reader));
    }
    void TearDown() override
    {
        SongwritersRoad::TearDown();
        DesktopSettings::shared().setReader(nullptr);
    }

    AllMemosView *allPage() const { return qobject_cast<AllMemosView *>(root()->currentPage()); }
    MemoCard *anyCard() const
    {
        AllMemosView *page = allPage();
        const QList<MemoCard *> cards = page ? page->list()->builtCards() : QList<MemoCard *>();
        return cards.isEmpty() ? nullptr : cards.first();
    }
    void typeSearch(const QString &text)
    {
        QLineEdit *field = allPage()->searchField();
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::keyClicks(field, text);
    }

    FixedSettingsReader *desktop = nullptr; // owned by DesktopSettings
    test::FadeRecorder fades;
};

// One change a user makes, the view that comes or goes with it, and how long its fade runs
// with motion (0: at once).
struct Change
{
    const char *what;
    std::function<void()> make;
    std::function<bool()> done;
    QString of;
    bool in;
    int ms;
};

TEST_P(MainRoadMotion, ListsBarsAndTheMemoScreenComeAndGoAsTheyShould)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    const int total = int(app->songs().allMemos().size());
    ASSERT_TRUE(test::eventually([&] { return allPage()->list()->builtCards().size() == total; }));
    QString picked;
    const auto builtCards = [&] { return int(allPage()->list()->builtCards().size()); };
    const auto tickPicked = [&] {
        MemoCard *card = allPage()->list()->cardFor(picked);
        ASSERT_TRUE(card);
        QTest::mouseClick(card, Qt::LeftButton, Qt::ControlModifier, QPoint(card->width() / 2, card->height() / 2 - 2));
    };
    // A click picks the memo's card; Return opens it full-window.
    const auto pickPicked = [&] {
        MemoCard *card = allPage()->list()->cardFor(picked);
        ASSERT_TRUE(card);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2 - 2));
    };
    const auto openPicked = [&] {
        ASSERT_NO_FATAL_FAILURE(pickPicked());
        QTest::keyClick(allPage()->list(), Qt::Key_Return);
    };
    QWidget *selectionBar = root()->layer(QStringLiteral("SelectionBar"));
    QWidget *toast = root()->layer(QStringLiteral("ToastView"));
    const std::vector<Change> changes{
        {"a search leaves memos out of the All list: their cards fade out",
         [&] { typeSearch(QStringLiteral("Night")); }, [&] { return builtCards() == 2; }, QStringLiteral("leavingCard"), false, 250},
        {"clearing it brings them back: their cards fade in",
         [&] { typeSearch(QString()); }, [&] { return builtCards() == total; }, QStringLiteral("vellory::MemoCard"), true, 250},
        {"ticking a memo brings the selection bar up",
         [&] {
             picked = anyCard()->memo().id;
             tickPicked();
         },
         [&] { return selectionBar->isVisible(); }, QStringLiteral("SelectionBar"), true, 160},
        {"taking the tick off takes it down",
         [&] { tickPicked(); }, [&] { return !selectionBar->isVisible(); }, QStringLiteral("SelectionBar"), false, 160},
        {"Space on a picked memo plays it and the playback bar comes up",
         [&] {
             ASSERT_NO_FATAL_FAILURE(pickPicked());
             QTest::keyClick(allPage()->list(), Qt::Key_Space);
         },
         [&] { QWidget *bar = root()->layer(QStringLiteral("PlaybackBar")); return bar && bar->isVisible(); },
         QStringLiteral("PlaybackBar"), true, 150},
        {"Return opens the memo screen",
         [&] { openPicked(); }, [&] { return root()->memoScreenUp(); },
         QStringLiteral("BigPlayerView"), true, 200},
        {"Escape closes it with its fade",
         [&] { QTest::keyClick(window(), Qt::Key_Escape); }, [&] { return !root()->memoScreenUp(); },
         QStringLiteral("BigPlayerView"), false, 200},
        {"choosing its own page's tab over it leaves it at once",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openPicked());
             ASSERT_TRUE(test::eventually([&] { return root()->memoScreenUp(); }));
             QTest::mouseClick(button(root()->topBar(), QStringLiteral("All")), Qt::LeftButton);
         },
         [&] { return !root()->memoScreenUp(); }, QStringLiteral("BigPlayerView"), false, 0},
        {"a tab clicked over it cuts it away at once",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openPicked());
             ASSERT_TRUE(test::eventually([&] { return root()->memoScreenUp(); }));
             QTest::mouseClick(button(root()->topBar(), QStringLiteral("Songs")), Qt::LeftButton);
         },
         [&] { return !root()->memoScreenUp(); }, QStringLiteral("BigPlayerView"), false, 0},
        {"removing a ticked memo tells so in the toast",
         [&] {
             QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
             ASSERT_TRUE(test::eventually([&] { return allPage() && allPage()->isVisible() && allPage()->list()->cardFor(picked); }));
             ASSERT_NO_FATAL_FAILURE(tickPicked());
             QTest::keyClick(allPage()->list(), Qt::Key_Backspace, Qt::ControlModifier);
             QDialog *ask = nullptr;
             ASSERT_TRUE(test::eventually([&] { return (ask = sheet(QStringLiteral("RemoveConfirmSheet"))) != nullptr; }));
             QTest::keyClick(ask->findChild<RemoveConfirmSheet *>(), Qt::Key_Return);
         },
         [&] { return toast->isVisible() && button(toast, QStringLiteral("Undo")); }, QStringLiteral("ToastView"), true, 200},
        {"its Undo brings the memo back and the toast goes",
         [&] {
             ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("RemoveConfirmSheet")); }));
             click(toast, QStringLiteral("Undo"));
         },
         [&] { return !toast->isVisible() && allPage()->list()->cardFor(picked); }, QStringLiteral("ToastView"), false, 200},
    };

    const bool less = GetParam();
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        fades.clear();
        ASSERT_NO_FATAL_FAILURE(change.make());
        ASSERT_TRUE(test::eventually(change.done));
        const std::optional<int> ms = fades.lengthOf(change.of, change.in);
        if (less || change.ms == 0)
            EXPECT_FALSE(ms) << "at once, yet a fade of " << ms.value_or(0) << " ms";
        else
            EXPECT_EQ(ms, std::optional<int>(change.ms)) << (ms ? "another length" : "no fade");
    }
}

INSTANTIATE_TEST_SUITE_P(Motion, MainRoadMotion, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "LessMotion" : "WithMotion"; });

} // namespace
} // namespace vellory::testing
