// A tidy over the window as the root view shows it: the memos whose rows are on screen take
// their new names one after another, the rest at once; with reduced motion every name comes
// at once.
#include "app/root_view.h"
#include "app_under_test.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/connections/connections_model.h"
#include "model/ticks/memo_ticks.h"
#include "model/tidy/tidy_model.h"
#include "platform/desktop_settings.h"
#include "support/eventually.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class TidyInRoot : public AppUnderTest
{
protected:
    void TearDown() override
    {
        DesktopSettings::shared().setReader(nullptr);
        AppUnderTest::TearDown();
    }
};

TEST_F(TidyInRoot, ATidyRenamesTheRowsOnScreenOneByOneUnlessMotionIsReduced)
{
    Defaults::shared().setValue(QStringLiteral("namingScheme"), QStringLiteral("plainWords"));
    QList<Memo> memos;
    for (int i = 0; i < 6; ++i)
        memos.append(memo(QStringLiteral("m%1").arg(i), QStringLiteral("New Recording %1").arg(i + 1), i));
    make(memos);
    auto reader = std::make_unique<FixedSettingsReader>();
    FixedSettingsReader *desktop = reader.get();
    DesktopSettings::shared().setReader(std::move(reader));
    RootView &root = keep(new RootView(app.get()));
    root.resize(1280, 820);
    root.show();
    onPage(AppTab::all);
    const MemoTicks &ticks = MemoTicks::of(*app);
    ASSERT_TRUE(test::eventually([&] { return !ticks.rowsOnScreen().isEmpty(); })) << "the All page's rows are up";

    const struct
    {
        const char *motion;
        bool reduced;
    } cases[] = {{"motion", false}, {"reduced motion", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.motion);
        desktop->setReducedMotion(c.reduced);
        const QHash<QString, int> onScreen = ticks.rowsOnScreen();
        const int renamed = app->tidyModel().runTidy(true, false);
        ASSERT_GT(renamed, 0);
        QStringList waiting; // renamed rows on screen still showing their old names
        for (const Memo &m : app->songs().allMemos())
            if (onScreen.contains(m.id) && app->songs().names().contains(m.id) && m.title == m.originalTitle)
                waiting.append(m.id);
        const int oneByOne = c.reduced ? 0 : int(waiting.size());
        if (c.reduced)
            EXPECT_TRUE(waiting.isEmpty()) << "every name at once";
        else
            EXPECT_FALSE(waiting.isEmpty()) << "the rows on screen wait their turn";
        EXPECT_TRUE(log.contains(QStringLiteral("Tidy: renamed %1 memos, %2 one by one").arg(renamed).arg(oneByOne)))
            << log.lines().filter(QStringLiteral("Tidy:")).join(u'\n').toStdString();
        for (int step = 0; step < int(waiting.size()); ++step)
            clock.advance(20);
        for (const Memo &m : app->songs().allMemos())
            EXPECT_EQ(m.title, app->songs().names().value(m.id, m.originalTitle)) << m.id.toStdString();

        // The toast's Undo puts the old names back for the next case.
        ASSERT_TRUE(app->connectionsUI().toastAction() && app->connectionsUI().toastAction()->token);
        app->cornerCards().undoFromToast(*app->connectionsUI().toastAction()->token);
        ASSERT_TRUE(app->songs().names().isEmpty());
        log.clear();
    }
}

} // namespace
} // namespace vellory::testing
