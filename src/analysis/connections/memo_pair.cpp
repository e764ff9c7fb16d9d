/*
 * Puts two memo ids into one fixed order, so (x, y) and (y, x) build equal pairs that hash alike.
 */
#include "analysis/connections/memo_pair.h"

#include "songs/text_order.h"

#include <QHashFunctions>

namespace vellory {

MemoPair MemoPair::of(const QString &x, const QString &y)
{
    if (compareText(y, x) < 0)
        return {y, x};
    return {x, y};
}

size_t qHash(const MemoPair &pair, size_t seed) noexcept
{
    return qHashMulti(seed, pair.a, pair.b);
}

} // namespace vellory
