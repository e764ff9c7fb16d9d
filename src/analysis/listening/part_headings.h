#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellory {

// The group headings of one song's memos by song part, or nothing when grouping is not
// worth it. `parts` holds one part per memo (nothing when it has none); `chosenByHand`
// tells whether the user set a part other than "Other takes" on any of them. Built-in
// parts come in their own order, then the user's own parts in name order (case set aside,
// digits by value), then "Other takes" when some memo has no part.
std::optional<QStringList> partHeadings(const std::vector<std::optional<QString>> &parts, bool chosenByHand);

// Neither a built-in part name nor "Other takes" (case counts).
bool isOwnPartName(const QString &name);

} // namespace vellory
