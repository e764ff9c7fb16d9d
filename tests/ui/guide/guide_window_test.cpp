// The guide window over the shipped guide: the first section on show, a search that finds
// nothing, counts only while searching, and saving the PDF (and failing to).
#include "ui/design_test_support.h"
#include "ui/design/controls/brand_button.h"
#include "ui/guide/guide_pdf.h"
#include "ui/guide/guide_window.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace vellory {
namespace {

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
        DesignTest::TearDown();
    }
    int listed(GuideWindow &w)
    {
        int n = 0;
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
    EXPECT_TRUE(w.rows().first()->selected());
    EXPECT_FALSE(w.rows().first()->count().has_value()) << "no counts while the search is blank";
    const QImage first = test::render(&w);
    test::savePicture(first, QStringLiteral("guide-first-section.png"));

    QTest::mouseClick(w.rows().at(3), Qt::LeftButton);
    EXPECT_EQ(GuideState::shared().chosen(), w.rows().at(3)->sectionID());
    QTest::keyClicks(w.searchField(), QStringLiteral("privacy"));
    EXPECT_LT(listed(w), w.rows().size());
    const auto privacy = std::find_if(w.rows().cbegin(), w.rows().cend(),
                                      [](GuideSectionRow *r) { return r->sectionID() == QLatin1String("privacy"); });
    ASSERT_NE(privacy, w.rows().cend());
    EXPECT_TRUE((*privacy)->isVisibleTo(&w));
    EXPECT_TRUE((*privacy)->count().has_value());
    test::savePicture(test::render(&w), QStringLiteral("guide-search.png"));

    QTest::keyClicks(w.searchField(), QStringLiteral(" qqzz"));
    EXPECT_EQ(listed(w), 0);
    auto *nothing = w.page()->findChild<QLabel *>(QStringLiteral("guide:nothing"));
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->text(), QStringLiteral("Nothing in the guide matches that."));

    w.searchField()->selectAll();
    QTest::keyClick(w.searchField(), Qt::Key_Backspace);
    EXPECT_EQ(listed(w), w.rows().size());
    EXPECT_TRUE(w.rows().at(3)->selected()) << "clearing the search shows the chosen section again";
}

TEST_F(GuideWindowTest, SavingThePDF)
{
    QTemporaryDir dir;
    GuideWindow w;
    w.show();
    const QString good = dir.filePath(QStringLiteral("Vellory Guide.pdf"));
    w.setSaveChooser([good](QWidget *) { return std::optional<QString>(good); });
    QTest::mouseClick(w.pdfButton(), Qt::LeftButton);
    EXPECT_EQ(w.savedLine()->text(), QStringLiteral("Saved."));
    QFile saved(good);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_GT(guidePDFFacts(saved.readAll()).pages, 7);

    const QString bad = dir.filePath(QStringLiteral("no/such/folder/guide.pdf"));
    w.setSaveChooser([bad](QWidget *) { return std::optional<QString>(bad); });
    QTest::mouseClick(w.pdfButton(), Qt::LeftButton);
    EXPECT_EQ(w.savedLine()->text(), QStringLiteral("Couldn't save there."));
    EXPECT_FALSE(QFileInfo::exists(bad));

    // A cancelled panel changes nothing.
    w.setSaveChooser([](QWidget *) { return std::optional<QString>(); });
    QTest::mouseClick(w.pdfButton(), Qt::LeftButton);
    EXPECT_EQ(w.savedLine()->text(), QStringLiteral("Couldn't save there."));
}

} // namespace
} // namespace vellory
