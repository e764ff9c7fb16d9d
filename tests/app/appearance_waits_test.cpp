// Auto's switch in the running app: it waits while the user types into a field or has an app
// menu open, and switches once that is over.
#include "app/root_view.h"
#include "app_under_test.h"
#include "model/navigation/navigation_model.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/appearance.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class AppearanceWaits : public AppUnderTest
{
protected:
    void SetUp() override
    {
        AppUnderTest::SetUp();
        setSystemStyleSource([] { return SystemStyle{}; });
        setAppearanceClock([this] { return evening; });
    }
    void TearDown() override
    {
        setSystemStyleSource({});
        setAppearanceClock({});
        AppAppearance::shared().apply(false);
        AppUnderTest::TearDown();
    }
    QDateTime evening = QDateTime(QDate(2026, 3, 7), QTime(21, 0));
};

TEST_F(AppearanceWaits, AutoWaitsWhileAFieldIsTypedIntoOrAMenuIsOpen)
{
    RootView &root = keep(new RootView(app.get()));
    root.resize(1280, 820);
    root.show();
    onPage(AppTab::home);
    auto *field = new QLineEdit(&root);
    field->show();
    root.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    Defaults::shared().setValue(QStringLiteral("appearance"), QStringLiteral("auto"));

    struct Case
    {
        const char *what;
        bool typing, menu;
    };
    for (const Case &c : {Case{"typing into a field", true, false}, Case{"an app menu open", false, true}}) {
        AppAppearance::shared().apply(false);
        if (c.typing)
            field->setFocus();
        app->navigation().setMenuOpen(c.menu);
        ASSERT_EQ(field->hasFocus(), c.typing) << c.what;
        EXPECT_FALSE(recheckAutoAppearance()) << c.what;
        EXPECT_FALSE(AppAppearance::shared().isDark()) << c.what;
        field->clearFocus();
        app->navigation().setMenuOpen(false);
        clock.advance(2000);
        EXPECT_TRUE(AppAppearance::shared().isDark()) << c.what << ": the retry switches once it is over";
    }
    field->setReadOnly(true);
    field->setFocus();
    AppAppearance::shared().apply(false);
    EXPECT_TRUE(recheckAutoAppearance()) << "a read-only field takes no typing";
}

} // namespace
} // namespace vellory::testing
