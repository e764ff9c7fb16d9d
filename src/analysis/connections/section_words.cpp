/*
 * Measures the wording two memos share in two independent ways: bestShared weighs the words common
 * to two sections whatever their order, while sharedWordOrder counts words that line up in
 * sequence.
 */
#include "analysis/connections/section_words.h"

#include "analysis/connections/alignment.h"

#include <algorithm>

namespace vellory::SectionMatch {

std::optional<Shared> bestShared(const std::vector<Section> &a, const std::vector<Section> &b)
{
    std::optional<Shared> best;
    for (const Section &x : a) {
        if (x.words.isEmpty())
            continue;
        for (const Section &y : b) {
            if (y.words.isEmpty())
                continue;
            int n = 0;
            double sum = 0;
            for (auto it = x.words.cbegin(); it != x.words.cend(); ++it) {
                const auto other = y.words.constFind(it.key());
                if (other == y.words.cend())
                    continue;
                ++n;
                sum += it.value() * other.value();
            }
            if (n < 3)
                continue;
            // The first candidate needs a positive sum and later ones a larger sum, so ties keep
            // the earlier pair. Weights 2, 1, 1 against 1, 1, 3 give 2 + 1 + 3 = 6.
            if (best ? sum > best->sum : sum > 0)
                best = Shared{sum, x.sung, y.sung};
        }
    }
    return best;
}

int sharedWordOrder(const QStringList &a, const QStringList &b)
{
    const qsizetype na = std::min<qsizetype>(a.size(), 400);
    const qsizetype nb = std::min<qsizetype>(b.size(), 400);
    if (na == 0 || nb == 0)
        return 0;
    // Words as small integers, so the alignment compares numbers.
    QHash<QString, int> codes;
    // Both lists share one numbering, counted from 0 in first-seen order, so equal words get equal
    // codes: "sun rain sun" becomes 0, 1, 0.
    auto code = [&](const QString &w) {
        auto it = codes.constFind(w);
        if (it == codes.cend())
            it = codes.insert(w, int(codes.size()));
        return *it;
    };
    std::vector<int> ca, cb;
    for (qsizetype k = 0; k < na; ++k)
        ca.push_back(code(a[k]));
    for (qsizetype k = 0; k < nb; ++k)
        cb.push_back(code(b[k]));
    const std::optional<Alignment> found = ConnectionEngine::alignChordSteps(ca, cb, 0.5, -1.0);
    return found ? found->matched : 0;
}

} // namespace vellory::SectionMatch
