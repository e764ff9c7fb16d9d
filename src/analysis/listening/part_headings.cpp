/*
 * Decides whether a song's memos are worth grouping by part and puts the headings in order. Parts
 * are first reduced to distinct names, with "Other takes" and no part treated alike, then listed
 * built-in first.
 */
#include "analysis/listening/part_headings.h"

#include "analysis/listening/part_names.h"
#include "platform/name_order.h"

#include <algorithm>

namespace vellory {

bool isOwnPartName(const QString &name)
{
    return name != otherTakesName() && !builtInPartNames().contains(name);
}

std::optional<QStringList> partHeadings(const std::vector<std::optional<QString>> &parts, bool chosenByHand)
{
    QStringList distinct;
    bool someWithout = false;
    for (const std::optional<QString> &part : parts) {
        if (!part || *part == otherTakesName()) {
            someWithout = true;
            continue;
        }
        if (!distinct.contains(*part))
            distinct.append(*part);
    }
    // One part needs a choice by hand: a lone "Chorus" gives nothing without it. "Other takes" is
    // not in `distinct`, so it cannot make up the second part.
    if (!(distinct.size() >= 2 || (distinct.size() == 1 && chosenByHand)))
        return std::nullopt;

    QStringList headings;
    // Walking the built-in list, not `distinct`, gives its order whatever order the memos came in.
    for (const QString &name : builtInPartNames())
        if (distinct.contains(name))
            headings.append(name);
    QStringList own;
    for (const QString &name : distinct)
        if (isOwnPartName(name))
            own.append(name);
    // The user's own names as the song's part menu lists them: case set aside, digits by value.
    std::sort(own.begin(), own.end(), nameComesFirst);
    headings += own;
    if (someWithout)
        headings.append(otherTakesName());
    return headings;
}

} // namespace vellory
