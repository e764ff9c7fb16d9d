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
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class HomeInRoot : public AppUnderTest
{
protected:
    // Shows the root first and turns to Home afterwards, with events run after each step, so that
    // the page is in place when a test asks for currentPage().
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
    // Looks through the top-level widgets, as the sheet is a dialog with a window of its own.
    // Hidden dialogs are passed over, so one that has closed but not yet been deleted does not
    // count. Null when none matches.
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

// The IDs are set before the sheet is asked for, so it opens on a count of 2. Its first button
// must both close the sheet and empty the list of new memos.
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

// The preview's sheet is up when more memos come in: its title, its sentence and its buttons
// count them in while it stands; a button's answer then empties the lists and the sheet goes
// with the counts it was answered on.
TEST_F(HomeInRoot, TheNewMemosSheetCountsInMemosArrivingWhileItIsUp)
{
    // Only m3 shares its title with a song, Velvet Sky, which already holds v1. That one match is
    // what the sheet's sentence counts later.
    const QList<Memo> memos = {memo(QStringLiteral("m1"), QStringLiteral("New Recording 1"), 0),
                               memo(QStringLiteral("m2"), QStringLiteral("New Recording 2"), 1),
                               memo(QStringLiteral("m3"), QStringLiteral("Velvet Sky chorus"), 2),
                               memo(QStringLiteral("v1"), QStringLiteral("Velvet Sky"), 3)};
    make(memos, sortOf({song(QStringLiteral("Velvet Sky"), {QStringLiteral("v1")})},
                       {QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3")}));
    showRoot();
    ArrivalsModel &arrivals = app->arrivals();
    // Switched on before the first memo is taken in, since that arrival is what should bring the
    // sheet up.
    arrivals.setNewMemosPreview(true);
    arrivals.takeInNewMemos({QStringLiteral("m1")}, false);
    ASSERT_TRUE(test::eventually([] { return sheetNamed(QStringLiteral("NewMemosSheet")); }));
    auto *sheet = sheetNamed(QStringLiteral("NewMemosSheet"))->findChild<NewMemosSheet *>();
    ASSERT_TRUE(sheet);
    // Asks the sheet for its buttons at each call, because their number changes from one to two
    // while it stands.
    const auto buttons = [&] {
        QStringList texts;
        for (BrandButton *b : sheet->buttons())
            texts.append(b->text());
        return texts;
    };
    // m1 matches no song, so there is nothing to sort and a single button is enough.
    EXPECT_EQ(sheet->title(), QStringLiteral("1 new memo."));
    EXPECT_EQ(buttons(), QStringList{QStringLiteral("Got it")});

    arrivals.takeInNewMemos({QStringLiteral("m2"), QStringLiteral("m3")}, false);
    // One memo and two more make three. The pointer from before the arrival is still used, so the
    // sheet has to change in place and not be replaced by a new one.
    EXPECT_TRUE(test::eventually([&] { return sheet->title() == QStringLiteral("3 new memos."); })) << sheet->title().toStdString();
    EXPECT_EQ(sheet->body(), QStringLiteral("1 looks like it goes with songs you've got."));
    EXPECT_EQ(buttons(), (QStringList{QStringLiteral("Sort them"), QStringLiteral("Leave them loose")}));

    // Becomes null if the sheet is deleted while events run, which a plain pointer would not show.
    QPointer<NewMemosSheet> going(sheet);
    QTest::mouseClick(sheet->buttons().last(), Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return !app->arrivals().showingNewMemos(); }));
    QCoreApplication::processEvents();
    // A sheet already deleted passes. One still fading must keep the 3 it was answered on, though
    // the list behind it has been emptied.
    if (going)
        EXPECT_EQ(going->title(), QStringLiteral("3 new memos.")) << "it goes as it was answered";
}

} // namespace
} // namespace vellory::testing
