// The two Recently Deleted sheets over the real app model: their counted lines, their
// buttons, their whole headings in the sheet window, and Escape and Return reaching the
// model's answers.
#include "design_test_support.h"

#include "app/sheet_window.h"

#include "library/recently_deleted_texts.h"
#include "model/app_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "platform/defaults.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/library/looks_empty_sheet.h"
#include "ui/library/recently_deleted_sheet.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

namespace vellory {
namespace {

using test::DesignTest;

// With no Recordings folder the answers store the choice and close the sheet, and the
// load they start ends at once.
class RecentlyDeletedSheetsTest : public DesignTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the model is built over the fixture's clock and the
        // shared settings. The listener and player are fakes, so no test here opens a real
        // microphone or speaker.
        DesignTest::SetUp();
        model = std::make_unique<AppModel>(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    }
    void TearDown() override
    {
        // The reverse of the set-up: the model goes while the clock and settings it was built over
        // are still in place, then the settings it wrote are cleared for the next test.
        model.reset();
        Defaults::shared().resetForTests();
        DesignTest::TearDown();
    }
    // Reads the raw stored answer. A key that was never written reads as false, so a false here
    // can mean either "no" or "not answered".
    static bool flag(const char *key) { return Defaults::shared().boolValue(QLatin1String(key)); }

    // Made anew for every test, since googletest builds a fresh fixture each time; no flag or
    // count raised in one test reaches another.
    std::unique_ptr<AppModel> model;
};

// Both sheets are built once, before the loop, and read again after each change of count. That
// proves an open sheet follows the model, not just that a new one starts with the right words.
TEST_F(RecentlyDeletedSheetsTest, TheLinesCountTheMemosInRecentlyDeleted)
{
    RecentlyDeletedSheet question(model->recentlyDeleted());
    LooksEmptySheet empty(model->recentlyDeleted());
    EXPECT_EQ(question.heading(), "Want me to check Recently Deleted too?");
    EXPECT_EQ(empty.heading(), "Your Voice Memos looks empty.");
    struct Case
    {
        int count;
        QString question;
        QString empty;
    };
    // One memo takes the singular all the way through: "1 memo is" and "clear it". Both 245 and 0
    // take the plural, "memos are" and "clear them". Zero comes last, so the line also has to go
    // back down from a larger count.
    const Case cases[] = {
        {1, "You've got 1 memo in there. You might find some gold.",
         "But 1 memo is sitting in Recently Deleted, and Voice Memos may clear it soon."},
        {245, "You've got 245 memos in there. You might find some gold.",
         "But 245 memos are sitting in Recently Deleted, and Voice Memos may clear them soon."},
        {0, "You've got 0 memos in there. You might find some gold.",
         "But 0 memos are sitting in Recently Deleted, and Voice Memos may clear them soon."},
    };
    for (const Case &c : cases) {
        model->recentlyDeleted().setRecentlyDeletedCount(c.count); // the sheets follow the model
        EXPECT_EQ(question.line(), c.question) << c.count;
        EXPECT_EQ(empty.line(), c.empty) << c.count;
    }
}

TEST_F(RecentlyDeletedSheetsTest, TheButtonsSayWhatTheyDo)
{
    RecentlyDeletedSheet question(model->recentlyDeleted());
    LooksEmptySheet empty(model->recentlyDeleted());
    struct Case
    {
        BrandButton *button;
        QString title;
        QString help;
        BrandButton::Style style;
    };
    // The answer that changes nothing is secondary and the one that goes ahead is primary, on both
    // sheets. The spoken name has to equal the visible title, while the longer explanation lives
    // in the tooltip.
    const Case cases[] = {
        {question.noButton(), "Skip them", "Leave Recently Deleted out of the sort", BrandButton::Style::secondary},
        {question.yesButton(), "Dig through them", "Sort Recently Deleted memos too", BrandButton::Style::primary},
        {empty.noButton(), "Not now", "Leave them where they are. I'll ask again next time.",
         BrandButton::Style::secondary},
        {empty.yesButton(), "Dig for gold", "Sort the memos in Recently Deleted into songs",
         BrandButton::Style::primary},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(c.button->text(), c.title);
        EXPECT_EQ(c.button->accessibleName(), c.title);
        EXPECT_EQ(c.button->toolTip(), c.help);
        EXPECT_EQ(c.button->style(), c.style);
        EXPECT_TRUE(c.button->compact());
    }
    // The places below mean something only after the sheet is shown, since that is when its layout
    // gives the buttons their positions.
    question.show();
    EXPECT_EQ(question.width(), 480);
    // A button's own position is relative to its direct parent, so both are mapped into the
    // sheet's coordinates before they are compared with each other and with the sheet's width.
    const QRect no(question.noButton()->mapTo(&question, QPoint()), question.noButton()->size());
    const QRect yes(question.yesButton()->mapTo(&question, QPoint()), question.yesButton()->size());
    EXPECT_LT(no.right(), yes.left()) << "the answer that goes ahead comes last";
    // QRect::right() is the last pixel inside, one less than the edge, hence the added 1. At 480
    // wide with an inset of 30 the edge falls at 450, so right() has to be 449.
    EXPECT_EQ(yes.right() + 1, question.width() - 30) << "pushed to the trailing edge, inside the inset";
}

// The heading wraps at the sheet's width and every line of it shows, above the line under it,
// in the sheet window as the main window presents it.
TEST_F(RecentlyDeletedSheetsTest, EachHeadingShowsWholeInItsSheetWindow)
{
    for (double scale : {1.0, 1.2}) {
        useScale(scale);
        for (bool question : {true, false}) {
            SCOPED_TRACE(::testing::Message() << (question ? "question" : "looks empty") << " at " << scale);
            // Declared before the sheet window that takes it as parent, so it is destroyed after
            // it. Turned round, the parent would try to delete a child that lives on the stack.
            QWidget window;
            window.resize(1200, 800);
            window.show();
            // The two branches make unrelated pointer types, so each is cast to the shared base
            // for the conditional to have one type.
            AnswerSheet *content = question ? static_cast<AnswerSheet *>(new RecentlyDeletedSheet(model->recentlyDeleted()))
                                            : static_cast<AnswerSheet *>(new LooksEmptySheet(model->recentlyDeleted()));
            SheetWindow sheet(QStringLiteral("AnswerSheet"), content, false, &window);
            sheet.show();
            // Layout requests are posted events. Running them here lets the heading settle at its
            // final width before its height is measured.
            QCoreApplication::processEvents();
            auto *heading = content->findChild<PixelHeading *>();
            ASSERT_TRUE(heading);
            // A heading squeezed by the layout would be shorter than the height its wrapped text
            // needs at this width, and its last line would be cut off.
            EXPECT_EQ(heading->height(), heading->heightForWidth(heading->width())) << "every line shows";
            // The inset grows with the interface and is rounded to whole pixels: 30 a side at
            // scale 1.0, so 60 in all, and 36 a side at 1.2, so 72.
            EXPECT_LE(heading->width(), content->width() - 2 * std::lround(30 * scale)) << "inside the inset";
            if (question) {
                // Only the question is held to exactly two lines. It proves that the height check
                // above was made on a heading that really wraps.
                EXPECT_EQ(heading->linesAt(heading->width()).size(), 2) << "the question wraps onto a second line";
            }
            QLabel *line = nullptr;
            // The line's label is found by its text, so the check fails at the assertion below if
            // the sheet shows other words than line() gives.
            for (QLabel *label : content->findChildren<QLabel *>())
                if (label->text() == content->line())
                    line = label;
            ASSERT_TRUE(line);
            EXPECT_LE(heading->geometry().bottom(), line->geometry().top()) << "the line starts under the heading";
            EXPECT_LE(content->geometry().bottom(), sheet.height()) << "the sheet holds all of it";
        }
    }
}

TEST_F(RecentlyDeletedSheetsTest, EscapeAnswersNoAndReturnYes)
{
    enum class Sheet { question, looksEmpty };
    struct Case
    {
        const char *name;
        Sheet sheet;
        std::function<void(AnswerSheet &)> press;
        bool include, asked;
    };
    // Returns a function that presses the key later, on whichever sheet the case builds. The key
    // is captured by value because the outer call has ended by then.
    const auto key = [](Qt::Key k) { return [k](AnswerSheet &s) { QTest::keyClick(&s, k); }; };
    // Sends the key to the No button itself, as happens when it has the focus. Enter must still
    // mean yes there, and must not press the button it lands on.
    const auto keyOnNo = [](Qt::Key k) { return [k](AnswerSheet &s) { QTest::keyClick(s.noButton(), k); }; };
    const auto click = [](bool yes) {
        return [yes](AnswerSheet &s) { QTest::mouseClick(yes ? s.yesButton() : s.noButton(), Qt::LeftButton); };
    };
    // The two sheets differ in what No stores. On the question it counts as an answer, so asked
    // becomes true; on the looks-empty sheet asked stays false, in keeping with its promise to ask
    // again next time. Yes stores both flags on either sheet.
    const Case cases[] = {
        {"question, Escape", Sheet::question, key(Qt::Key_Escape), false, true},
        {"question, Return", Sheet::question, key(Qt::Key_Return), true, true},
        {"question, Enter on the focused Skip button", Sheet::question, keyOnNo(Qt::Key_Enter), true, true},
        {"question, Skip them clicked", Sheet::question, click(false), false, true},
        {"question, Dig through them clicked", Sheet::question, click(true), true, true},
        {"looks empty, Escape", Sheet::looksEmpty, key(Qt::Key_Escape), false, false},
        {"looks empty, Return", Sheet::looksEmpty, key(Qt::Key_Return), true, true},
        {"looks empty, Not now clicked", Sheet::looksEmpty, click(false), false, false},
        {"looks empty, Dig for gold clicked", Sheet::looksEmpty, click(true), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, an include or asked flag stored by the case before would still be set, and
        // a case that expects false would fail for the wrong reason.
        Defaults::shared().resetForTests();
        // Exactly one flag is raised, the one for the sheet under test. A sheet whose flag is down
        // has its answer ignored, as the last test here shows.
        model->recentlyDeleted().setShowingRecentlyDeleted(c.sheet == Sheet::question);
        model->recentlyDeleted().setShowingLooksEmpty(c.sheet == Sheet::looksEmpty);
        std::unique_ptr<AnswerSheet> sheet;
        if (c.sheet == Sheet::question)
            sheet = std::make_unique<RecentlyDeletedSheet>(model->recentlyDeleted());
        else
            sheet = std::make_unique<LooksEmptySheet>(model->recentlyDeleted());
        sheet->show();
        c.press(*sheet);
        // Both flags are read, so an answer that closed one sheet by raising the other would fail
        // too.
        EXPECT_FALSE(model->recentlyDeleted().showingRecentlyDeleted() || model->recentlyDeleted().showingLooksEmpty())
            << "the model's flag closes it";
        EXPECT_EQ(flag(RecentlyDeleted::kIncludeKey), c.include);
        EXPECT_EQ(flag(RecentlyDeleted::kAskedKey), c.asked);
    }
}

// No flag is raised before the keys are pressed, which is the state a sheet is in once it has been
// answered but is still on screen. Return would store asked as true if either answer got through,
// so a false proves that both were dropped.
TEST_F(RecentlyDeletedSheetsTest, ASheetOnItsWayOutAnswersNothingMore)
{
    RecentlyDeletedSheet question(model->recentlyDeleted());
    LooksEmptySheet empty(model->recentlyDeleted());
    QTest::keyClick(&question, Qt::Key_Return);
    QTest::keyClick(&empty, Qt::Key_Return);
    EXPECT_FALSE(flag(RecentlyDeleted::kAskedKey)) << "neither flag was up";
}

} // namespace
} // namespace vellory
