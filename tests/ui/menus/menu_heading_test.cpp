// What a menu's heading row draws: the menus' headings upper-case, a file's name as it
// stands, since names here tell letter case apart.
#include "menu_test_support.h"

#include "ui/panels/share_button.h"

#include <QImage>
#include <QPainter>

namespace vellory::test {
namespace {

class MenuHeadings : public MenuTest
{
protected:
    // The menu's card with `heading` over one row wide enough to fix the card's width.
    QImage drawn(const BrandMenuItem &heading)
    {
        QPointer<BrandMenuController> menu = BrandMenuController::open(
            {heading, act(QStringLiteral("A row wider than any heading drawn here"))}, nullptr, std::nullopt, {400, 300});
        EXPECT_TRUE(menu);
        if (!menu)
            return {};
        // The card comes in a turn after its panel shows.
        settle();
        BrandMenuPanel *panel = menu->rootPanel();
        panel->finishMotion();
        QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        panel->paintCard(painter);
        painter.end();
        menu->close(false, QStringLiteral("drawn"));
        settle();
        return image;
    }
};

TEST_F(MenuHeadings, AFileNameShowsAsItStandsOtherHeadingsUpperCase)
{
    const QString name = QStringLiteral("20250312 102000.m4a");
    const QImage asWritten = drawn(BrandMenuItem::fileNameRow(name));
    const QImage upper = drawn(BrandMenuItem::fileNameRow(name.toUpper()));
    ASSERT_FALSE(asWritten.isNull());
    EXPECT_NE(asWritten, upper) << "the file's own letters are drawn";
    EXPECT_EQ(drawn(BrandMenuItem::headingRow(name)), upper) << "a plain heading is drawn upper-case";

    // The share menu names its copies as files, and screen readers hear the same name.
    const BrandMenuItems share = shareMenuItems({QStringLiteral("/tmp/share/") + name});
    ASSERT_TRUE(share.first().heading);
    EXPECT_EQ(share.first().headingText(), name);
    EXPECT_EQ(share.first().title, name);
    EXPECT_EQ(BrandMenuItem::headingRow(QStringLiteral("Your parts")).headingText(), QStringLiteral("YOUR PARTS"));
}

} // namespace
} // namespace vellory::test
