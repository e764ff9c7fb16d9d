/*
 * Checks the rows yourPartsMenuItems builds from fixed names and the user's own parts, then opens
 * them in a real menu to see which callbacks run. Picks go to one callback, while adding and
 * taking out a part go to two others held in the source, so each list filled here shows one path.
 */
#include "menu_test_support.h"
#include "ui/menus/part_menu.h"

namespace vellory::test {
namespace {

const QStringList kFixed = {"Intro", "Verse", "Pre chorus", "Chorus", "Hook", "Bridge", "Riff", "Melody", "Outro", "Other takes"};

// Writes dividers as a dash, so one list comparison covers both the titles and where the dividers
// stand.
QStringList titles(const BrandMenuItems &rows)
{
    QStringList out;
    for (const BrandMenuItem &row : rows)
        out << (row.isDivider() ? QStringLiteral("—") : row.title);
    return out;
}

class PartMenu : public MenuTest
{
};

TEST_F(PartMenu, RowsWithAndWithoutOwnParts)
{
    // Without own parts there is no divider and no heading, and the extra row goes between the
    // fixed names and "Custom…".
    const BrandMenuItems none = yourPartsMenuItems({act("No part")}, {}, PartMenuSource{kFixed, {}, {}, {}});
    EXPECT_EQ(titles(none), kFixed + QStringList({"No part", "Custom…"}));

    QStringList picked, added, out;
    PartMenuSource source{kFixed, {"B section"}, [&](const QString &t) { added << t; }, [&](const QString &t) { out << t; }};
    const BrandMenuItems rows = yourPartsMenuItems({}, [&](const QString &t) { picked << t; }, source);
    EXPECT_EQ(titles(rows), kFixed + QStringList({"—", "Your parts", "B section", "Custom…"}));
    // The ten fixed names take rows 0 to 9 and the divider 10, so the heading is 11, the own part
    // 12 and "Custom…" 13.
    const BrandMenuItem &heading = rows[11];
    EXPECT_TRUE(heading.heading);
    EXPECT_FALSE(heading.enabled);
    ASSERT_TRUE(rows[12].trailing);
    EXPECT_EQ(rows[12].trailing->symbol, "trash");
    EXPECT_EQ(rows[12].trailing->help, "Take this part out of every menu");

    // The trash button takes the part out; picking the row picks it.
    QPointer<BrandMenuController> menu = BrandMenuController::open(rows, nullptr, std::nullopt, {400, 100});
    const QRectF row = *menu->rowFrame(12, false);
    menu->handle({MenuPointerEvent::Type::leftUp, QPointF(row.right() - 5, row.center().y())});
    EXPECT_EQ(out, QStringList{"B section"});
    EXPECT_TRUE(picked.isEmpty());

    // "Custom…" keeps what is typed (trimmed) and picks it as typed.
    menu = BrandMenuController::open(rows, nullptr, std::nullopt, {400, 100});
    // Picking the input row starts typing in it; the callbacks run on Return.
    menu->pick(13, false);
    for (const QString &c : menuCharacters("chorus"))
        menu->handleKey(MenuKey{Qt::Key_A, {}, c});
    menu->handleKey(MenuKey{Qt::Key_Return, {}, {}});
    EXPECT_EQ(added, QStringList{"chorus"});
    EXPECT_EQ(picked, QStringList{"chorus"});
    const auto *input = std::get_if<BrandMenuItem::Input>(&rows.last().kind);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->prompt, "Section name");
    EXPECT_EQ(input->limit, 24);
}

} // namespace
} // namespace vellory::test
