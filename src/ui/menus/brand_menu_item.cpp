/*
 * Builds menu rows of each kind and answers how tall a row is and which rows it opens. The
 * factories start from a default row and put their data into the kind variant, so what a row can
 * do follows from that variant. A file name row is a heading row with one flag changed, and
 * headingText reads that flag to choose the letter case.
 */
#include "ui/menus/brand_menu_item.h"

#include "ui/design/tokens/interface_scale.h"

namespace vellory {

double BrandMenuItem::rowHeight() const { return rowHeight(interfaceScale()); }

double BrandMenuItem::rowHeight(double scale) const
{
    // The divider test comes first: a divider built as a heading is still a divider.
    const double base = isDivider() ? 9 : heading ? 24 : 32;
    return base * scale;
}

const QList<BrandMenuItem> &BrandMenuItem::submenuItems() const
{
    // The result is a reference, so a row that is no submenu needs an empty list that outlives the
    // call.
    static const QList<BrandMenuItem> none;
    if (const auto *sub = std::get_if<Submenu>(&kind))
        return sub->items;
    return none;
}

BrandMenuItem BrandMenuItem::action(const QString &title, const BrandIcon &icon, std::function<void()> run)
{
    BrandMenuItem item;
    item.title = title;
    item.icon = icon;
    item.kind = Action{std::move(run)};
    return item;
}

BrandMenuItem BrandMenuItem::submenu(const QString &title, const BrandIcon &icon, QList<BrandMenuItem> items)
{
    BrandMenuItem item;
    item.title = title;
    item.icon = icon;
    // Read before the move below empties items. With no selectable row inside, as in an empty
    // list, the submenu row itself is disabled.
    item.enabled = std::any_of(items.cbegin(), items.cend(), [](const BrandMenuItem &i) { return i.selectable(); });
    item.kind = Submenu{std::move(items)};
    return item;
}

BrandMenuItem BrandMenuItem::input(const QString &title, const BrandIcon &icon, const QString &prompt, int limit,
                                   std::function<void(const QString &)> save)
{
    BrandMenuItem item;
    item.title = title;
    item.icon = icon;
    item.kind = Input{prompt, limit, std::move(save)};
    return item;
}

BrandMenuItem BrandMenuItem::divider()
{
    BrandMenuItem item;
    item.kind = Divider{};
    return item;
}

BrandMenuItem BrandMenuItem::headingRow(const QString &title)
{
    BrandMenuItem item;
    item.title = title;
    item.enabled = false;
    item.heading = true;
    item.kind = Action{[] {}};
    return item;
}

BrandMenuItem BrandMenuItem::fileNameRow(const QString &fileName)
{
    BrandMenuItem item = headingRow(fileName);
    item.headingAsWritten = true;
    return item;
}

QString BrandMenuItem::headingText() const { return headingAsWritten ? title : title.toUpper(); }

} // namespace vellory
