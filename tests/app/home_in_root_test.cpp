// The Home page and the new-memos sheet as the root view places them.
#include "app/root_view.h"
#include "app_under_test.h"
#include "model/arrivals/arrivals_model.h"
#include "support/eventually.h"
#include "ui/design/controls/brand_button.h"
#include "ui/home/home_view.h"
#include "ui/newmemos/new_memos_sheet.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class HomeInRoot : public AppUnderTest
{
protected:
    RootView &showRoot()
    {
        RootView &root = keep(new RootView(app.get()));
        root.resize(1280, 820);
        root.show();
        QCoreApplication::processEvents();
        onPage(AppTab::home);
        QCoreApplication::processEvents();
        return root;
    }
    static QDialog *sheetNamed(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->objectName() == name)
                return d;
        return nullptr;
    }
};

TEST_F(HomeInRoot, TheHomeTabShowsTheHomePage)
{
    withMemos({QStringLiteral("m1")});
    RootView &root = showRoot();
    auto *home = qobject_cast<HomeView *>(root.currentPage());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->form(), HomeView::Form::full);
    EXPECT_EQ(home->latestRows().size(), 1);
}

TEST_F(HomeInRoot, TheNewMemosSheetCountsTheNewMemosAndSortThemClosesIt)
{
    withMemos({QStringLiteral("m1"), QStringLiteral("m2")});
    showRoot();
    app->arrivals().setNewMemoIDs({QStringLiteral("m1"), QStringLiteral("m2")});
    app->arrivals().setShowingNewMemos(true);
    ASSERT_TRUE(test::eventually([] { return sheetNamed(QStringLiteral("NewMemosSheet")); }));
    auto *sheet = sheetNamed(QStringLiteral("NewMemosSheet"))->findChild<NewMemosSheet *>();
    ASSERT_TRUE(sheet) << "the built sheet, not a placeholder";
    EXPECT_EQ(sheet->title(), NewMemosSheet::titleText(2));
    ASSERT_FALSE(sheet->buttons().isEmpty());
    QTest::mouseClick(sheet->buttons().first(), Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return !app->arrivals().showingNewMemos(); }));
    EXPECT_TRUE(app->arrivals().newMemoIDs().isEmpty());
}

} // namespace
} // namespace vellory::testing
