#pragma once
// An unordered pair of memos, the key of every table of pair scores.
#include <QString>

namespace vellory {

// The lesser id in code-point order first. Ids may hold "|", so pairs stay typed; the joined
// text is only for what is written or shown.
struct MemoPair
{
    QString a;
    QString b;
    static MemoPair of(const QString &x, const QString &y);
    QString key() const { return a + QLatin1Char('|') + b; }
    bool operator==(const MemoPair &) const = default;
};
size_t qHash(const MemoPair &pair, size_t seed = 0) noexcept;

} // namespace vellory
