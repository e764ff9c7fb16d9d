/*
 * Builds the rows of a part menu from a source of names and callbacks, and builds that source from
 * the app's model. The names are read once, when the source is made, so a later change to the
 * user's parts shows up in the next source built. The rows carry copies of the callbacks and
 * names, so they stay valid after the source is gone.
 */
#include "ui/menus/part_menu.h"

#include "analysis/listening/part_names.h"
#include "model/app_model.h"
#include "model/parts/parts_model.h"
#include "model/your_parts.h"

#include <QPointer>

namespace vellory {

BrandMenuItems yourPartsMenuItems(const BrandMenuItems &extraRows, std::function<void(const QString &)> pick,
                                  const PartMenuSource &source)
{
    BrandMenuItems rows;
    for (const QString &name : source.fixedNames)
        rows.append(BrandMenuItem::action(name, BrandIcon::none(), [pick, name] { if (pick) pick(name); }));
    if (!source.shownParts.isEmpty()) {
        rows.append(BrandMenuItem::divider());
        rows.append(BrandMenuItem::headingRow(QStringLiteral("Your parts")));
        for (const QString &name : source.shownParts) {
            BrandMenuItem row = BrandMenuItem::action(name, BrandIcon::none(), [pick, name] { if (pick) pick(name); });
            // Copied out because the row's closure can run after the source reference has ended.
            const auto takeOut = source.takeOut;
            row.trailing = BrandMenuItem::Trailing{QStringLiteral("trash"), QStringLiteral("Take this part out of every menu"),
                                                   [takeOut, name] { if (takeOut) takeOut(name); }};
            rows.append(row);
        }
    }
    rows.append(extraRows);
    const auto add = source.add;
    rows.append(BrandMenuItem::input(QStringLiteral("Custom…"), BrandIcon::symbol(QStringLiteral("pencil"), IconMove::wiggle),
                                     QStringLiteral("Section name"), 24, [add, pick](const QString &typed) {
                                         // The typed name is kept before it is picked, so the pick
                                         // callback runs when the add callback has already
                                         // finished. Either callback may be empty and is then
                                         // skipped.
                                         if (add)
                                             add(typed);
                                         if (pick)
                                             pick(typed);
                                     }));
    return rows;
}

PartMenuSource partMenuSource(AppModel &model)
{
    PartMenuSource source;
    source.fixedNames = fixedPartChoices();
    source.shownParts = YourParts::shared().shownParts(model.songParts().partOverrides().values());
    source.add = [](const QString &typed) { YourParts::shared().add(typed); };
    // The callback may outlive the model; the guarded pointer turns a late click on the trash
    // button into nothing.
    QPointer<AppModel> weak(&model);
    source.takeOut = [weak](const QString &name) {
        if (weak)
            weak->songParts().takePartOut(name);
    };
    return source;
}

} // namespace vellory
