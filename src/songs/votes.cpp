/*
 * Counts values in a hash and picks the winner in one walk over the entries, with a tie rule that
 * makes the walking order irrelevant.
 */
#include "songs/votes.h"

namespace vellory {

namespace {

// One body serves both the hash and the sorted map.
template <typename Map>
std::optional<std::pair<QString, int>> topCountOfVotes(const Map &counts)
{
    std::optional<std::pair<QString, int>> best;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // An equal count wins with the smaller key: "b" 2 and "a" 2 give "a" whichever comes
        // first.
        if (!best || it.value() > best->second || (it.value() == best->second && it.key() < best->first))
            best = std::pair(it.key(), it.value());
    }
    return best;
}

} // namespace

std::optional<std::pair<QString, int>> topCount(const QHash<QString, int> &counts)
{
    return topCountOfVotes(counts);
}

std::optional<std::pair<QString, int>> topCount(const QMap<QString, int> &counts)
{
    return topCountOfVotes(counts);
}

std::optional<QString> mostCommonString(const QStringList &values)
{
    QHash<QString, int> counts;
    for (const QString &value : values)
        ++counts[value];
    const auto top = topCount(counts);
    if (!top)
        return std::nullopt;
    return top->first;
}

std::optional<int> mostCommonInt(const QList<int> &values)
{
    QHash<int, int> counts;
    for (int value : values)
        ++counts[value];
    // The same rule for numbers: 3, 1, 3, 1 gives 1.
    std::optional<std::pair<int, int>> best;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (!best || it.value() > best->second || (it.value() == best->second && it.key() < best->first))
            best = std::pair(it.key(), it.value());
    }
    if (!best)
        return std::nullopt;
    return best->first;
}

} // namespace vellory
