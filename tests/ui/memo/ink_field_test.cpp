// The ink field: one save or one cancel per edit, the character limit, a long stored text
// left whole when unchanged, and the memo title's two forms.
#include "../design_test_support.h"

#include "ui/design/environment/film_mark.h"
#include "ui/memo/ink_field.h"
#include "ui/memo/memo_title.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

namespace vellory {
namespace {

using InkFieldTest = test::DesignTest;

// Collects what the field's two callbacks deliver. Each saved text is appended, never overwritten,
// so a second save for one edit shows as a longer list when a test compares the whole of it.
struct InkFieldCalls
{
    QStringList saved;
    int cancelled = 0;
};

// A page with the field and a second field to take focus away.
struct InkFieldPage
{
    QWidget page;
    InkField *field = nullptr;
    QLineEdit *elsewhere = nullptr;
    InkFieldCalls calls;

    // Builds the page around the field and shows it. The callbacks capture this, so the struct has
    // to stay where it was made for as long as the field can still call back.
    InkFieldPage(const QString &start, int limit, bool tall)
    {
        auto *column = new QVBoxLayout(&page);
        field = new InkField(start, QStringLiteral("What to remember here"), limit, 15, tall,
                             [this](const QString &text) { calls.saved << text; }, [this] { ++calls.cancelled; });
        elsewhere = new QLineEdit;
        // Adding the two widgets to the page's layout makes them children of the page, which
        // deletes them; field and elsewhere are plain pointers that own nothing.
        column->addWidget(field);
        column->addWidget(elsewhere);
        page.resize(320, 160);
        page.show();
        // A widget has the keyboard focus only in the active window. Without this the focus check
        // and clickAway() would have no focus to see or move.
        QApplication::setActiveWindow(&page);
    }
    // Takes the focus off the field with the reason a real click would give. The field learns of
    // the click by losing focus.
    void clickAway() { elsewhere->setFocus(Qt::MouseFocusReason); }
};

// Each case types one character after "Chorus", so a save shows the edited text, and then ends the
// edit. Where a second step follows, it reaches a field that has already ended and must add
// neither a save nor a cancel.
TEST_F(InkFieldTest, EndsInExactlyOneSaveOrCancel)
{
    enum class Step { returnKey, escape, clickAway };
    const struct
    {
        const char *name;
        QList<Step> steps;
        QStringList saved;
        int cancelled;
    } cases[] = {
        {"Return, then a click elsewhere", {Step::returnKey, Step::clickAway}, {QStringLiteral("Chorus!")}, 0},
        {"Esc, then a click elsewhere", {Step::escape, Step::clickAway}, {}, 1},
        {"a click elsewhere commits", {Step::clickAway}, {QStringLiteral("Chorus!")}, 0},
        {"Return twice", {Step::returnKey, Step::returnKey}, {QStringLiteral("Chorus!")}, 0},
    };
    // The short form edits in a QLineEdit and the tall one in a QPlainTextEdit, where Return would
    // by default break the line, so both have to be shown to commit on it.
    for (bool tall : {false, true})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (tall ? " (tall)" : ""));
            InkFieldPage page(QStringLiteral("Chorus"), 48, tall);
            // Nothing in InkFieldPage gives the field the focus, so it must have taken it by
            // itself.
            ASSERT_TRUE(page.field->editor()->hasFocus()) << "the caret is in the field as it shows";
            QTest::keyClicks(page.field->editor(), QStringLiteral("!"));
            for (Step step : c.steps) {
                if (step == Step::returnKey)
                    QTest::keyClick(page.field->editor(), Qt::Key_Return);
                else if (step == Step::escape)
                    QTest::keyClick(page.field->editor(), Qt::Key_Escape);
                else
                    page.clickAway();
            }
            EXPECT_EQ(page.calls.saved, c.saved);
            EXPECT_EQ(page.calls.cancelled, c.cancelled);
        }
}

// A list holding one empty string is not an empty list: the comparison asks for a save that really
// came, carrying no text.
TEST_F(InkFieldTest, ReturnOnAnEmptyFieldSavesAnEmptyTextAsTyped)
{
    InkFieldPage page(QString(), 500, true);
    QTest::keyClick(page.field->editor(), Qt::Key_Return);
    EXPECT_EQ(page.calls.saved, QStringList{QString()});
    InkFieldPage spaced(QString(), 60, false);
    QTest::keyClicks(spaced.field->editor(), QStringLiteral("  x  "));
    QTest::keyClick(spaced.field->editor(), Qt::Key_Return);
    EXPECT_EQ(spaced.calls.saved, QStringList{QStringLiteral("  x  ")}) << "the field trims nothing";
}

// Covers the cut both as the text changes and as it is saved. For the first case, 47 letters plus
// "bc" make 49 against a limit of 48, so "b" stays and "c" goes.
TEST_F(InkFieldTest, HoldsTypingAndPastingToTheLimitInUserPerceivedCharacters)
{
    // A 49th character typed into a chapter name; 70 pasted into a snippet name; a 700-character
    // paste into a note; a flag (two code points) counting as one.
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");
    // In the last case a count by QString::size() would give four units for each flag and cut
    // inside the first one at a limit of 3; counted as perceived characters, three whole flags
    // stay.
    const struct
    {
        const char *name;
        QString start;
        int limit;
        bool tall;
        QString typed;
        QString expected;
    } cases[] = {
        {"49th character", QString(47, QLatin1Char('a')), 48, false, QStringLiteral("bc"), QString(47, QLatin1Char('a')) + QLatin1Char('b')},
        {"70 pasted", QString(), 60, false, QString(70, QLatin1Char('p')), QString(60, QLatin1Char('p'))},
        {"700 pasted into a note", QString(), 500, true, QString(700, QLatin1Char('n')), QString(500, QLatin1Char('n'))},
        {"flags count as one", QString(), 3, false, flag + flag + flag + flag, flag + flag + flag},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InkFieldPage page(c.start, c.limit, c.tall);
        if (auto *line = qobject_cast<QLineEdit *>(page.field->editor())) {
            // Puts the caret at the end without selecting, so the new text follows the starting
            // text instead of replacing it.
            line->end(false);
            line->insert(c.typed); // as a paste does
            Q_EMIT line->textEdited(line->text());
        } else {
            auto *plain = qobject_cast<QPlainTextEdit *>(page.field->editor());
            plain->moveCursor(QTextCursor::End);
            plain->insertPlainText(c.typed);
        }
        // Read before Return is pressed, which shows that the limit is applied to the text in the
        // field and not just on the way to the save.
        EXPECT_EQ(page.field->text(), c.expected);
        QTest::keyClick(page.field->editor(), Qt::Key_Return);
        EXPECT_EQ(page.calls.saved, QStringList{c.expected});
    }
}

// The limit is 500 and the stored note has 600 characters. Left alone it is saved at 600; one
// typed "x" makes it an edit, and the same note is then saved at 500.
TEST_F(InkFieldTest, AStoredTextOverTheLimitComesBackWholeWhenLeftUnchanged)
{
    // Opening a 600-character note and clicking away must not shorten it.
    const QString note(600, QLatin1Char('w'));
    InkFieldPage page(note, 500, true);
    EXPECT_EQ(page.field->text(), note);
    page.clickAway();
    ASSERT_EQ(page.calls.saved.size(), 1);
    EXPECT_EQ(page.calls.saved.first(), note);
    // Once the user types, the limit holds.
    InkFieldPage typed(note, 500, true);
    QTest::keyClicks(typed.field->editor(), QStringLiteral("x"));
    QTest::keyClick(typed.field->editor(), Qt::Key_Return);
    ASSERT_EQ(typed.calls.saved.size(), 1);
    EXPECT_EQ(typed.calls.saved.first().size(), 500);
}

// Calls the filter directly, with limits far above the text's length, so whatever is missing was
// dropped for its kind. The tab and the control character go in both forms; the line break goes in
// the short form.
TEST_F(InkFieldTest, DropsControlCharactersAndKeepsLineBreaksOnlyInATallField)
{
    const QString typed = QStringLiteral("a\tb\nc") + QChar(0x07);
    EXPECT_EQ(inkFieldLimited(typed, 60, false), QStringLiteral("abc"));
    EXPECT_EQ(inkFieldLimited(typed, 500, true), QStringLiteral("ab\nc"));
}

TEST_F(InkFieldTest, ATallFieldGrowsToFourLinesAndAShortOneStaysOne)
{
    InkFieldPage tall(QStringLiteral("one"), 500, true);
    // Measured while the text is one line, as the height the three-line text must exceed.
    const int oneLine = tall.field->height();
    EXPECT_EQ(tall.field->shownLines(), 1);
    auto *plain = qobject_cast<QPlainTextEdit *>(tall.field->editor());
    plain->setPlainText(QStringLiteral("1\n2\n3"));
    EXPECT_EQ(tall.field->shownLines(), 3);
    EXPECT_GT(tall.field->height(), oneLine);
    // Seven lines of text, yet four shown: beyond four the field stops growing.
    plain->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
    EXPECT_EQ(tall.field->shownLines(), 4);
    InkFieldPage shortField(QStringLiteral("one"), 60, false);
    EXPECT_EQ(shortField.field->shownLines(), 1);
}

using MemoTitleTest = test::DesignTest;

TEST_F(MemoTitleTest, PlainOrActionFormWithTheirTextsAndFonts)
{
    Memo memo;
    memo.id = QStringLiteral("m1");
    memo.title = QStringLiteral("Late night chorus idea with a very long title that will not fit");
    QWidget page;
    page.resize(400, 80);
    int clicks = 0;
    // The empty callback is what makes this the plain form; the link below gets one that counts.
    // Both are 120 wide, too narrow for the title, so each has to cut it.
    auto *plain = new MemoTitle(memo, 26, BodyWeight::bold, QStringLiteral("screen"), {}, &page);
    auto *link = new MemoTitle(memo, 14, BodyWeight::semibold, QStringLiteral("bar"), [&] { ++clicks; }, &page);
    plain->setGeometry(0, 0, 120, 40);
    link->setGeometry(0, 40, 120, 20);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (MemoTitle *title : {plain, link}) {
        EXPECT_TRUE(title->shownText().endsWith(QChar(0x2026))) << "one line, cut at the tail";
    }
    EXPECT_EQ(plain->toolTip(), QString());
    EXPECT_EQ(plain->property(filmMarkProperty()).toString(), QStringLiteral("memotitle:screen"));
    EXPECT_EQ(link->property(filmMarkProperty()).toString(), QStringLiteral("memotitle:bar"));
    // The plain title is clicked first. The count of 1 after the link's own click shows that this
    // one ran nothing.
    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_EQ(link->toolTip(), QStringLiteral("Show this memo where it lives"));
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(link->accessibleName(), memo.title + QStringLiteral(". Show it where it lives"));
    // The accessible name is the title with a fixed ending, so an empty title leaves just the
    // ending, full stop included.
    memo.title.clear();
    link->setMemo(memo);
    EXPECT_EQ(link->accessibleName(), QStringLiteral(". Show it where it lives"));

    // The size is used as given, whatever the interface scale.
    useScale(1.2);
    // Made after the scale is set to 1.2. Its font must match the one for 15, not for 15 times
    // 1.2, which is 18.
    MemoTitle medium(memo, 15, BodyWeight::medium, QStringLiteral("bar"));
    EXPECT_DOUBLE_EQ(medium.titleFont().pointSizeF(), appFont(Face::instrumentSansMedium, 15).pointSizeF());
    EXPECT_EQ(medium.titleFont().family(), appFont(Face::instrumentSansMedium, 15).family());
}

} // namespace
} // namespace vellory
