// Loose ideas split while arrivals wait.
#include "model/parts/parts_model.h"

namespace vellory {

std::optional<QList<MemoSection>> PartsModel::looseIdeasSections(const QList<Memo> &memos) const
{
    // New recordings wait in `arrivals` until their listening lets them be filed.
    const QSet<QString> &waiting = m_links.arrivals();
    QList<Memo> notSorted;
    QList<Memo> rest;
    for (const Memo &memo : memos)
        (waiting.contains(memo.id) ? notSorted : rest).append(memo);
    if (notSorted.isEmpty())
        return std::nullopt;
    QList<MemoSection> sections{
        MemoSection{QStringLiteral("notsorted"), std::nullopt, notSorted, QStringLiteral("Not sorted yet"), std::nullopt}};
    if (!rest.isEmpty())
        sections.append(MemoSection{QStringLiteral("loose"), std::nullopt, rest, QStringLiteral("Loose ideas"), std::nullopt});
    return sections;
}

} // namespace vellory
