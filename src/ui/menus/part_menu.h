#pragma once
#include "ui/menus/brand_menu_item.h"

#include <QStringList>
#include <functional>

namespace vellory {

class AppModel;

// The rows of a part menu: the built-in parts and "Other takes"; then, when the user has
// parts of their own to show, a divider, the "Your parts" heading and one row each with a
// trash button that takes it out of every menu; the caller's rows; and "Custom…", which
// adds what is typed to the user's parts and picks it as typed.
struct PartMenuSource
{
    QStringList fixedNames;                        // the built-in parts, then "Other takes"
    QStringList shownParts;                        // the user's own parts to offer
    std::function<void(const QString &)> add;      // keeps a typed name
    std::function<void(const QString &)> takeOut;  // takes a name out of every menu
};

BrandMenuItems yourPartsMenuItems(const BrandMenuItems &extraRows, std::function<void(const QString &)> pick,
                                  const PartMenuSource &source);

// A part menu's source over the app: the built-in names, the user's parts to show (with the
// part names set on memos as extras), "Custom…" adding to them and the trash button taking one out.
PartMenuSource partMenuSource(AppModel &model);

} // namespace vellory
