// The Names page: picking a style only stores it, the preview shows the renames it would
// make, and renaming everything asks first and says how it went.
#include "design_test_support.h"
#include "fake_names_source.h"

#include "platform/defaults.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/chip.h"
#include "ui/memos/confirm_sheet.h"
#include "ui/names/naming_settings.h"
#include "ui/names/scheme_row.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QTest>

namespace vellory {
namespace {

using test::DesignTest;
using test::FakeNamesSource;

// Runs the page on a fake source of names and a question the test can answer. The tests reach the
// buttons of the question through `confirmSheet`, which confirm() fills each time the page asks.
class NamesPageTest : public DesignTest
{
protected:
    // One flag for each row in page order, so {true, false, false} means that the first style is
    // selected and no other.
    QList<bool> marks(const NamingSettings &page) const
    {
        QList<bool> out;
        for (SchemeRow *row : page.rows())
            out << row->selected();
        return out;
    }
    // The question as a dialog holding the app's confirm sheet; the last one made.
    RenameConfirm confirm()
    {
        // The page calls this each time it wants to ask, and gets a new dialog whose parent is the
        // window it passes. The answer callback moves into the sheet, so pressing a button there
        // is what reports back.
        return [this](QWidget *window, std::function<void(bool)> answer) -> QDialog * {
            auto *dialog = new QDialog(window);
            // Closing the dialog also deletes it, and with it the sheet, which the layout makes
            // its child.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            auto *layout = new QVBoxLayout(dialog);
            confirmSheet = new ConfirmSheet(QStringLiteral("Rename every memo?"), QStringLiteral("line"),
                                            QStringLiteral("Rename"), QStringLiteral("Cancel"), false, std::move(answer));
            layout->addWidget(confirmSheet);
            return dialog;
        };
    }
    FakeNamesSource source;
    // Turns null when its dialog is destroyed, so the tests assert it before clicking.
    QPointer<ConfirmSheet> confirmSheet;
};

TEST_F(NamesPageTest, StyleRowsInOrderWithTheirExamplesAndOneChip)
{
    NamingSettings page(source, confirm());
    ASSERT_EQ(page.rows().size(), 3);
    QStringList examples;
    for (SchemeRow *row : page.rows()) {
        examples << row->example();
        const auto chips = row->findChildren<Chip *>();
        // The chip belongs to songPartKeyBPM alone; a chip on another row, or a second one on this
        // row, fails.
        EXPECT_EQ(chips.size(), row->option() == NamingScheme::songPartKeyBPM ? 1 : 0);
        if (!chips.isEmpty()) {
            EXPECT_EQ(chips.first()->text(), "Recommended");
        }
    }
    EXPECT_EQ(examples, (QStringList{"VelvetSky_Chorus_Fmin_92", "Velvet Sky Chorus 3", "velvet-sky-chorus-03"}));
    // The test has picked nothing, so the selection on the first row is the default.
    EXPECT_EQ(marks(page), (QList<bool>{true, false, false}));
    EXPECT_EQ(page.rows()[0]->toolTip(), "Name files like this");
}

TEST_F(NamesPageTest, AnUnknownStoredStyleShowsTheRecommendedOneSelected)
{
    for (const char *stored : {"", "songPartTake", "nonsense"}) {
        // Stored before the page is built, with a new page for each value, so the selection comes
        // from reading the stored value and not from an earlier page.
        Defaults::shared().setValue("namingScheme", stored);
        NamingSettings page(source, confirm());
        EXPECT_EQ(marks(page), (QList<bool>{true, false, false})) << stored;
    }
}

TEST_F(NamesPageTest, PickingAStyleStoresItAndRenamesNothing)
{
    NamingSettings page(source, confirm());
    source.renamed = 3;
    // Asks and then answers yes directly, without the sheet's button, so that there is a result
    // line to keep. Otherwise the comparison below could pass with nothing shown before or after.
    page.askRenameAll();
    page.renameAll(true);
    const auto before = page.result();

    QTest::mouseClick(page.rows()[1], Qt::LeftButton);
    EXPECT_EQ(Defaults::shared().stringValue("namingScheme"), "plainWords");
    EXPECT_EQ(marks(page), (QList<bool>{false, true, false}));
    EXPECT_EQ(source.styleChanges, 1);
    // The one call is the rename made above; the pick adds none.
    EXPECT_EQ(source.renameCalls, 1);
    EXPECT_EQ(page.result(), before) << "picking keeps the result line";

    // Picking the selected style again is not skipped: the source is told a second time, while the
    // stored value stays the same.
    page.pick(NamingScheme::plainWords); // the row already selected
    EXPECT_EQ(source.styleChanges, 2);
    EXPECT_EQ(Defaults::shared().stringValue("namingScheme"), "plainWords");
}

TEST_F(NamesPageTest, PreviewShowsAtMostFiveRenamesAsOneElementEach)
{
    // Seven are offered, two more than the page shows, so the cap is really put to the test.
    for (int i = 0; i < 7; ++i)
        source.previews.append({QString::number(i), QStringLiteral("New Recording %1").arg(i), QStringLiteral("Keys_Idea_%1").arg(i)});
    {
        NamingSettings page(source, confirm());
        // The page passes its cap to the source, so it does not ask for more names than it will
        // show.
        EXPECT_EQ(source.limitAsked, 5);
        EXPECT_EQ(page.previewLines().size(), 5);
        EXPECT_EQ(page.previewLines().first(), "New Recording 0 becomes Keys_Idea_0");
    }
    // Each page lives in its own scope and a new one is built after the previews change, so every
    // count comes from a fresh page.
    source.previews = source.previews.mid(0, 3);
    {
        NamingSettings page(source, confirm());
        EXPECT_EQ(page.previewLines().size(), 3);
    }
    source.previews.clear();
    NamingSettings page(source, confirm());
    page.resize(600, 700);
    page.show();
    EXPECT_TRUE(page.previewLines().isEmpty());
    // With nothing to preview, the page must still be built and shown with its other contents.
    EXPECT_FALSE(page.findChildren<QWidget *>().isEmpty());
}

TEST_F(NamesPageTest, RenamingEverythingAsksFirstAndSaysHowItWent)
{
    NamingSettings page(source, confirm());
    page.resize(600, 700);
    page.show();
    EXPECT_FALSE(page.confirming());
    QTest::mouseClick(page.renameButton(), Qt::LeftButton);
    ASSERT_TRUE(page.confirming());
    ASSERT_TRUE(page.sheet() && page.sheet()->isVisible()) << "the question is a sheet of its own";
    ASSERT_TRUE(confirmSheet);
    EXPECT_EQ(page.sheet()->parentWidget(), page.window()) << "over the page's window";
    page.askRenameAll();
    // The page has no parent, so it is its own window and the dialog is among its children. A
    // second question would make this 2.
    EXPECT_EQ(page.findChildren<QDialog *>().size(), 1)
        << "asking again while asking opens no second sheet";

    // Cancel and Escape close the sheet and rename nothing.
    QTest::mouseClick(confirmSheet->cancelButton(), Qt::LeftButton);
    // The page's state must be clear as soon as the click returns, with no events run in between.
    EXPECT_FALSE(page.confirming());
    EXPECT_FALSE(page.sheet());
    page.askRenameAll();
    ASSERT_TRUE(page.sheet());
    // The key goes to the dialog itself and presses neither button of the sheet, so the page has
    // to end its question on this path too.
    QTest::keyClick(page.sheet(), Qt::Key_Escape);
    EXPECT_FALSE(page.confirming());
    EXPECT_FALSE(page.sheet());
    EXPECT_EQ(source.renameCalls, 0);
    // No line appears until a rename has been carried out; a cancelled question leaves none.
    EXPECT_FALSE(page.result());

    // Covers the singular, the plural and a run that changed nothing, which has its own sentence
    // and no undo hint.
    const std::pair<int, QString> cases[] = {{1, "Renamed 1 memo. Ctrl+Z undoes it."},
                                             {12, "Renamed 12 memos. Ctrl+Z undoes it."},
                                             {0, "Every name already fits this style."}};
    for (const auto &[count, line] : cases) {
        source.renamed = count;
        // Asking again in each round also shows that an answered question does not block the next
        // one.
        page.askRenameAll();
        ASSERT_TRUE(confirmSheet);
        QTest::mouseClick(confirmSheet->actionButton(), Qt::LeftButton);
        EXPECT_FALSE(page.confirming());
        EXPECT_FALSE(page.sheet());
        EXPECT_EQ(page.result(), line);
    }
    // One call for each of the three confirmed rounds, the one that renamed nothing included; the
    // two cancelled questions added none.
    EXPECT_EQ(source.renameCalls, 3);

    // A later cancel keeps the last line.
    page.askRenameAll();
    // Passes the answer no directly. The line kept is from the last case, where the count was 0.
    page.renameAll(false);
    EXPECT_EQ(page.result(), QString("Every name already fits this style."));
}

TEST_F(NamesPageTest, ALongExampleStaysOnOneLineShortenedInTheMiddle)
{
    // 12 × 20 characters and "End" make 243, far too many for a page 420 wide. The ending is
    // unlike the rest, so a name cut at the end instead of in the middle would fail.
    source.examples[NamingScheme::plainWords] = QString("Very Long Song Name ").repeated(12) + "End";
    NamingSettings page(source, confirm());
    page.resize(420, 700);
    page.show();
    // The shortened text depends on the row's width, so the layout has to run before it is read.
    QCoreApplication::processEvents();
    const QString shown = page.rows()[1]->shownExample();
    EXPECT_LT(shown.size(), page.rows()[1]->example().size());
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_TRUE(shown.endsWith("End"));
}

TEST_F(NamesPageTest, PreviewNamesShortenOnlyWhenTheyDoNotFit)
{
    // Short names with room to spare stand whole; a new name longer than the page is cut
    // in the middle and keeps its end.
    const QString longName = QString("Very Long Song Name ").repeated(12) + "End";
    // Five previews are just what the page shows, so the long one, placed last, still appears. It
    // shares the page with the short names to show that it does not cause them to be cut.
    source.previews = {{"a", "Vocal Idea 2", "Vocal_Idea_2"},
                       {"b", "New Recording 14", "Keys_Verse_Fmin_92_2"},
                       {"d", "Hum 7", "Vocal_Idea_Bridge_Amaj_104"},
                       {"e", "New Recording 3", "Velvet_Sky_Outro_Dmin_88_3"},
                       {"c", "New Recording 15", longName}};
    NamingSettings page(source, confirm());
    page.resize(560, 700);
    page.show();
    QCoreApplication::processEvents();
    const auto shownTexts = [&page](const char *memo) {
        QStringList texts;
        // A preview line is found by its object name, which is the memo's id. A missing line gives
        // an empty list, so the comparisons below fail instead of crashing.
        QWidget *line = page.findChild<QWidget *>(memo);
        if (line)
            for (const QLabel *label : line->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
                texts << label->text();
        return texts;
    };
    EXPECT_EQ(shownTexts("a"), (QStringList{"Vocal Idea 2", QString(QChar(0x2192)), "Vocal_Idea_2"}));
    EXPECT_EQ(shownTexts("b"), (QStringList{"New Recording 14", QString(QChar(0x2192)), "Keys_Verse_Fmin_92_2"}));
    EXPECT_EQ(shownTexts("d"), (QStringList{"Hum 7", QString(QChar(0x2192)), "Vocal_Idea_Bridge_Amaj_104"}));
    EXPECT_EQ(shownTexts("e"), (QStringList{"New Recording 3", QString(QChar(0x2192)), "Velvet_Sky_Outro_Dmin_88_3"}));
    const QStringList cut = shownTexts("c");
    // Has to stop the test on failure, since the next lines read the third text.
    ASSERT_EQ(cut.size(), 3);
    EXPECT_TRUE(cut[2].contains(QChar(0x2026)));
    EXPECT_TRUE(cut[2].endsWith("End"));
}

} // namespace
} // namespace vellory
