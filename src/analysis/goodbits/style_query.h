#pragma once
// Music styles named in the memo search: the fourteen styles, the words that name them,
// and a search text read into the style, the word typed for it and the rest.
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace vellory {

enum class MemoStyle { country, folk, rock, pop, soul, rnb, jazz, blues, hipHop, electronic, classical, funk, ballad, acoustic };

// The style's raw value, also the word shown for it ("R&B", "hip hop").
QString rawValue(MemoStyle style);
// Only the fourteen raw values, exactly (case-sensitive).
std::optional<MemoStyle> memoStyleFromRaw(const QString &raw);
// All fourteen, in their order.
const std::vector<MemoStyle> &allMemoStyles();
// Lower-case search word to style (twenty words), made once.
const QHash<QString, MemoStyle> &memoStyleAliases();

inline size_t qHash(MemoStyle s, size_t seed = 0) { return ::qHash(int(s), seed); }

struct StyleQuery
{
    MemoStyle style = MemoStyle::country;
    QString typed; // the style word as it stood ("hip hop", "r&b", "edm")
    QString rest;  // the other words, joined by single blanks

    bool operator==(const StyleQuery &) const = default;

    // Lower-cased, the written forms of hip hop and R&B folded to "hiphop" and "rnb".
    static QString normalized(const QString &text);
    // The first whole word that names a style; none when no word does.
    static std::optional<StyleQuery> read(const QString &text);
    static bool examplesHold();
};

} // namespace vellory
