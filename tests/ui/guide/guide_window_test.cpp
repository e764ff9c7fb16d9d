// The guide window over the shipped guide: the first section on show, a search that finds
// nothing, counts only while searching, and saving the PDF (and failing to).
#include "ui/design_test_support.h"
#include "ui/design/controls/brand_button.h"
#include "ui/guide/guide_pdf.h"
#include "ui/guide/guide_window.h"
#include "ui/guide/guide_doc.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace vellory {
namespace {

// The search text and the chosen section live in the shared GuideState, which outlives each
// window. The fixture blanks both before and after a test, so no test starts with the search or
// choice of another.
class GuideWindowTest : public test::DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        GuideState::shared().setTyped(QString());
        GuideState::shared().setChosen(std::nullopt);
    }
    void TearDown() override
    {
        GuideState::shared().setTyped(QString());
        GuideState::shared().setChosen(std::nullopt);
        // The base class is torn down last, the reverse of SetUp, so the guide's state is reset
        // while the base fixture is still in place.
        DesignTest::TearDown();
    }
    // Counts the rows the search has left in the list. Filtering hides rows without removing them,
    // so w.rows() keeps its full length and the two numbers can be compared.
    int listed(GuideWindow &w)
    {
        int n = 0;
        // isVisibleTo asks whether a row would show if the window did, so the count does not
        // depend on the window really being on screen.
        for (GuideSectionRow *row : w.rows())
            n += row->isVisibleTo(&w) ? 1 : 0;
        return n;
    }
};

TEST_F(GuideWindowTest, SearchNarrowsTheListAndKeepsTheChoice)
{
    GuideWindow w;
    w.resize(980, 680);
    w.show();
    ASSERT_FALSE(w.rows().isEmpty());
    // Nothing has been chosen yet, so the first section is the one selected.
    EXPECT_TRUE(w.rows().first()->selected());
    EXPECT_FALSE(w.rows().first()->count().has_value()) << "no counts while the search is blank";
    const QImage first = test::render(&w);
    test::savePicture(first, QStringLiteral("guide-first-section.png"));

    QTest::mouseClick(w.rows().at(3), Qt::LeftButton);
    // The click has to reach the shared state as a section id, since the choice is read back from
    // there once the search is cleared.
    EXPECT_EQ(GuideState::shared().chosen(), w.rows().at(3)->sectionID());
    QTest::keyClicks(w.searchField(), QStringLiteral("privacy"));
    EXPECT_LT(listed(w), w.rows().size());
    const auto privacy = std::find_if(w.rows().cbegin(), w.rows().cend(),
                                      [](GuideSectionRow *r) { return r->sectionID() == QLatin1String("privacy"); });
    ASSERT_NE(privacy, w.rows().cend());
    EXPECT_TRUE((*privacy)->isVisibleTo(&w));
    // Counts appear on rows only while there is something to search for.
    EXPECT_TRUE((*privacy)->count().has_value());
    test::savePicture(test::render(&w), QStringLiteral("guide-search.png"));

    // These keys are added to the text already in the field, making "privacy qqzz". Every word has
    // to match, so the second one empties a list that the first had only narrowed.
    QTest::keyClicks(w.searchField(), QStringLiteral(" qqzz"));
    EXPECT_EQ(listed(w), 0);
    // The message is found by its object name inside the page, so renaming that label breaks this
    // lookup.
    auto *nothing = w.page()->findChild<QLabel *>(QStringLiteral("guide:nothing"));
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->text(), QStringLiteral("Nothing in the guide matches that."));

    // The field is cleared with a selection and a key press, so the change takes the same route as
    // a user's typing.
    w.searchField()->selectAll();
    QTest::keyClick(w.searchField(), Qt::Key_Backspace);
    EXPECT_EQ(listed(w), w.rows().size());
    // Searching changed which section was shown but did not overwrite the choice, so row 3 comes
    // back without another click.
    EXPECT_TRUE(w.rows().at(3)->selected()) << "clearing the search shows the chosen section again";
}

TEST_F(GuideWindowTest, ASearchPictureInLightAndDarkAtTwoSizes)
{
    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(dark ? "dark" : "light").arg(scale).toStdString());
            // Scale and appearance are set before the window is built, so that it is laid out and
            // coloured with them from the start.
            useScale(scale);
            AppAppearance::shared().apply(dark);
            // The shared state outlives the window of the previous pass; with "song" left in it,
            // this pass could end up searching for "songsong".
            GuideState::shared().setTyped(QString());
            GuideWindow w;
            w.resize(int(980 * scale), int(680 * scale));
            w.show();
            QTest::keyClicks(w.searchField(), QStringLiteral("song"));
            // Lets pending layout and paint events run before the picture is taken.
            QCoreApplication::processEvents();
            const QImage picture = test::render(&w);
            test::savePicture(picture, QStringLiteral("guide-search-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            ASSERT_GT(listed(w), 0);
            // The picture covers the whole window, so the page area is mapped into window
            // coordinates before its pixels are read.
            const QRect page(w.pageArea()->mapTo(&w, QPoint(0, 0)), w.pageArea()->size());
            // The sample lies near the bottom right corner, 30 in and 10 up, where the page's
            // background is expected instead of text.
            EXPECT_TRUE(test::near(picture.pixelColor(page.right() - 30, page.bottom() - 10), Theme::paper.resolve(dark), 8))
                << "the page colour behind the text";
            int ink = 0;
            const QColor inkColour = Theme::ink.resolve(dark);
            // Every second pixel in both directions is enough, so the count below covers about a
            // quarter of the area.
            for (int y = page.top(); y < page.bottom(); y += 2)
                for (int x = page.left(); x < page.right(); x += 2)
                    ink += test::near(picture.pixelColor(x, y), inkColour, 40) ? 1 : 0;
            EXPECT_GT(ink, 300) << "the matching sections' text is drawn";
            EXPECT_GT(test::countNear(picture, Tint::shared().accentColour().resolve(dark), 10), 100)
                << "the title in the accent";
        }
    // The appearance is shared by the whole program, so light is put back for the tests that
    // follow.
    AppAppearance::shared().apply(false);
}

// The window's own drawing, in light and dark at Default and Large: a line of ink down the left
// column's trailing edge; the search field a rounded field edged in ink with its text inset;
// each picture as wide as the page's column, edged in ink with the hard shadow below it.
TEST_F(GuideWindowTest, TheSidebarEdgeTheSearchFieldAndThePicturesAreDrawnInTheWindowsColours)
{
    // Chosen before any window exists, so each one opens on Home, a section that has to contain a
    // picture for the last checks.
    GuideState::shared().setChosen(QStringLiteral("home"));
    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(dark ? "dark" : "light").arg(scale).toStdString());
            useScale(scale);
            AppAppearance::shared().apply(dark);
            const QColor ink = Theme::ink.resolve(dark);
            GuideWindow w;
            w.resize(int(980 * scale), int(680 * scale));
            w.show();
            QCoreApplication::processEvents();
            const QImage picture = test::render(&w);
            test::savePicture(picture, QStringLiteral("guide-drawn-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            const double dpr = picture.devicePixelRatio();
            // Takes a point in window coordinates and scales it to the picture's own pixels, so
            // the measurements below hold at any device pixel ratio.
            const auto at = [&](QPointF p) { return picture.pixelColor((p * dpr).toPoint()); };

            // The sidebar's trailing line of ink, 2 points wide, and the sidebar colour beside it.
            const double edge = 240 * scale;
            const double mid = picture.height() / dpr / 2;
            EXPECT_TRUE(test::near(at({edge - 1, mid}), ink, 8)) << "ink along the trailing edge";
            // With the sample above, this tests the line's width. At scale 1.2 the edge is at 288
            // and the line covers 285.6 to 288; the samples fall at 287 and 286.1, and the next
            // one, at 283.4, must already be sidebar.
            EXPECT_TRUE(test::near(at({edge - 2 * scale + 0.5, mid}), ink, 8));
            EXPECT_TRUE(test::near(at({edge - 3 * scale - 1, mid}), Theme::card.resolve(dark), 8)) << "the sidebar inside it";

            // The field: ink at its left edge half way down, its own fill inside, the text 10 in.
            QLineEdit *field = w.searchField();
            const QRectF box(field->mapTo(&w, QPoint(0, 0)), field->size());
            EXPECT_TRUE(test::near(at({box.left(), box.center().y()}), ink, 30)) << "the ink border";
            EXPECT_TRUE(test::near(at({box.left() + 4 * scale, box.center().y()}), Theme::buttonFill.resolve(dark), 8))
                << "the field colour inside it";
            // Half a point inside the corner a square border would be ink, so any other colour
            // there shows the rounding.
            EXPECT_FALSE(test::near(at(box.topLeft() + QPointF(0.5, 0.5)), ink, 30)) << "a rounded corner";
            // The field is empty, so its cursor stands where text would begin. The rectangle is in
            // the field's own coordinates and gives the inset directly: 10 at scale 1 and 12 at
            // 1.2.
            EXPECT_NEAR(field->inputMethodQuery(Qt::ImCursorRectangle).toRectF().center().x(), 10 * scale, 3) << "the text inset";

            // The picture fills the column less its trailing space, edged in ink over its shadow.
            QWidget *shown = nullptr;
            // Pictures are recognised by the prefix of their object name. The loop does not stop
            // at a match, so with several pictures the last one found is measured.
            for (QWidget *child : w.page()->findChildren<QWidget *>())
                if (child->objectName().startsWith(QLatin1String("guide:image:")))
                    shown = child;
            ASSERT_TRUE(shown) << "the Home section's picture";
            const QRectF frame(shown->mapTo(&w, QPoint(0, 0)), shown->size());
            EXPECT_NEAR(frame.width(), shown->parentWidget()->width(), 1) << "as wide as the page's column";
            // The widget's width includes a strip of 6 on its right for the shadow, so the
            // picture's face is that much narrower: 7.2 at scale 1.2.
            const double face = frame.width() - 6 * scale;
            EXPECT_TRUE(test::near(at({frame.left() + 1, frame.center().y()}), ink, 30)) << "the ink border";
            const QColor shadow = Theme::shadowInk.resolve(dark);
            // Sampled 2 past the face, inside the strip of 6 where only the shadow is drawn.
            EXPECT_TRUE(test::near(at({frame.left() + face + 2 * scale, frame.center().y()}), shadow, 8)) << "the hard shadow";
        }
    AppAppearance::shared().apply(false);
}

// The shortcut keys' digits are of one width: the 1 of "Ctrl+1" stands where the 4 of "Ctrl+4" does.
TEST_F(GuideWindowTest, ShortcutKeysDrawDigitsOfOneWidth)
{
    GuideState::shared().setChosen(QStringLiteral("keyboard-shortcuts"));
    GuideWindow w;
    w.resize(980, 680);
    w.show();
    QCoreApplication::processEvents();
    // Finds a shortcut row by its accessible name and returns its first direct child, the widget
    // that draws the keys. The result is null if the row or the child is not there.
    const auto keysOf = [&](const QString &row) -> QWidget * {
        for (QWidget *line : w.findChildren<QWidget *>())
            if (line->accessibleName() == row)
                return line->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).value(0);
        return nullptr;
    };
    // The middle of the last glyph's ink: digits centred in cells of one width put it in one place.
    const auto lastGlyphMiddle = [](QWidget *keys) {
        // Only the keys widget is drawn, so positions count from its own left edge and can be
        // compared between rows.
        const QImage face = keys->grab().toImage();
        const QColor accent = Tint::shared().accentColour().in(keys);
        QList<bool> inked(face.width(), false);
        // Marks each column that has at least one pixel near the accent colour, and leaves a
        // column as soon as one is found.
        for (int x = 0; x < face.width(); ++x)
            for (int y = 0; y < face.height() && !inked[x]; ++y)
                inked[x] = test::near(face.pixelColor(x, y), accent, 60);
        // Walks in from the right to the last inked column, then left until a blank column ends
        // the glyph. Ink in columns 40 to 46 gives a middle of 43 at a pixel ratio of 1.
        int right = face.width() - 1;
        while (right >= 0 && !inked[right])
            --right;
        int left = right;
        while (left > 0 && inked[left - 1])
            --left;
        return (left + right) / 2.0 / face.devicePixelRatio();
    };
    QWidget *one = keysOf(QStringLiteral("Ctrl+1: Home"));
    QWidget *four = keysOf(QStringLiteral("Ctrl+4: Sounds"));
    ASSERT_TRUE(one && four);
    // Without any ink both ends stop at -1 and the middle is negative. This check keeps two blank
    // widgets from passing as equal below.
    EXPECT_GT(lastGlyphMiddle(one), 0);
    // "Ctrl+" is the same in both rows, so only the digit can move the middle. A 1 in a narrower
    // cell than the 4 would be centred further left.
    EXPECT_NEAR(lastGlyphMiddle(one), lastGlyphMiddle(four), 1) << "the digits take cells of one width";
}

TEST_F(GuideWindowTest, SavingThePDF)
{
    QTemporaryDir dir;
    GuideWindow w;
    w.show();
    const QString good = dir.filePath(QStringLiteral("Vellory Guide.pdf"));
    // The chooser stands in for the save panel and returns the path at once, so the click runs the
    // whole save without a dialog.
    w.setSaveChooser([good](QWidget *) { return std::optional<QString>(good); });
    QTest::mouseClick(w.pdfButton(), Qt::LeftButton);
    EXPECT_EQ(w.savedLine()->text(), QStringLiteral("Saved."));
    QFile saved(good);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file is read back and parsed, so "Saved." has to mean a complete guide on disk and not
    // just a changed label.
    EXPECT_GT(guidePDFFacts(saved.readAll()).pages, 7);

    const QString bad = dir.filePath(QStringLiteral("no/such/folder/guide.pdf"));
    w.setSaveChooser([bad](QWidget *) { return std::optional<QString>(bad); });
    QTest::mouseClick(w.pdfButton(), Qt::LeftButton);
    // The failure replaces the "Saved." of the first attempt, so the line tells the result of the
    // latest save.
    EXPECT_EQ(w.savedLine()->text(), QStringLiteral("Couldn't save there."));
    EXPECT_FALSE(QFileInfo::exists(bad));

    // A cancelled panel changes nothing.
    w.setSaveChooser([](QWidget *) { return std::optional<QString>(); });
    QTest::mouseClick(w.pdfButton(), Qt::LeftButton);
    // An empty path from the chooser means cancel. The line keeps what the last attempt left
    // there, neither cleared nor turned into "Saved."
    EXPECT_EQ(w.savedLine()->text(), QStringLiteral("Couldn't save there."));
}

} // namespace
} // namespace vellory
