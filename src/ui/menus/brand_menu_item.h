#pragma once
#include "ui/design/motion/brand_icon.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <variant>

namespace vellory {

// One row of the app's own menus: a plain value a view builds on the spot and hands to
// the menu controller. Nothing stores it beyond the open menu.
struct BrandMenuItem
{
    // A small icon button at the row's end; a release on its last 34 × s points runs it.
    struct Trailing
    {
        QString symbol;
        QString help;
        std::function<void()> run;
    };

    struct Action
    {
        std::function<void()> run;
    };
    struct Submenu
    {
        QList<BrandMenuItem> items;
    };
    struct Input
    {
        QString prompt;
        int limit = 1; // the most characters the text may hold
        std::function<void(const QString &)> save;
    };
    struct Divider
    {
    };
    using Kind = std::variant<Action, Submenu, Input, Divider>;

    QUuid id = QUuid::createUuid(); // new for every build of a row
    QString title;
    BrandIcon icon = BrandIcon::none();
    std::optional<QString> shortcut;
    bool enabled = true;
    bool destructive = false;
    bool celebrates = false;
    bool heading = false;
    // A heading shows its title upper-case, unless it names a file: file names here tell
    // letter case apart, so they show as they stand.
    bool headingAsWritten = false;
    std::optional<Trailing> trailing;
    Kind kind = Action{};

    bool isDivider() const { return std::holds_alternative<Divider>(kind); }
    bool isSubmenu() const { return std::holds_alternative<Submenu>(kind); }
    bool isInput() const { return std::holds_alternative<Input>(kind); }
    bool isAction() const { return std::holds_alternative<Action>(kind); }
    // Enabled and not a divider: may light, be picked and count as a reason to open.
    bool selectable() const { return enabled && !isDivider(); }
    // 9 × s for a divider, 24 × s for a heading, 32 × s for any other row.
    double rowHeight() const;
    double rowHeight(double scale) const;
    const QList<BrandMenuItem> &submenuItems() const;

    // The row kinds as callers build them.
    static BrandMenuItem action(const QString &title, const BrandIcon &icon, std::function<void()> run);
    static BrandMenuItem submenu(const QString &title, const BrandIcon &icon, QList<BrandMenuItem> items);
    static BrandMenuItem input(const QString &title, const BrandIcon &icon, const QString &prompt, int limit,
                               std::function<void(const QString &)> save);
    static BrandMenuItem divider();
    static BrandMenuItem headingRow(const QString &title);
    // A heading row naming a file, shown as it stands.
    static BrandMenuItem fileNameRow(const QString &fileName);
    // The heading's text as drawn.
    QString headingText() const;
};

using BrandMenuItems = QList<BrandMenuItem>;

} // namespace vellory
