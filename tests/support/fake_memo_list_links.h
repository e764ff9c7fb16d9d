/*
 * Answers the memo list from fields, with a simple title search over library in place of the app's
 * own. Labels, parts and analyses are looked up by memo id, and each search text is logged before
 * matching.
 */
#pragma once
// The rest of the app as the All page's list sees it, answered from fields, with the searches
// it asked for.
#include "model/memolist/memo_list_model.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>

namespace vellory::test {

struct FakeMemoListLinks final : MemoListLinks
{
    std::optional<QList<Memo>> styled;
    QList<Memo> library;
    QHash<QString, QStringList> memoLabels;
    QHash<QString, QStringList> memoParts;
    QHash<QString, AnalysisResult> analyses;

    QStringList searchesAsked;

    std::optional<QList<Memo>> styleAnswer(const QString &) override { return styled; }
    QList<Memo> matchingSearch(const QString &text) override
    {
        searchesAsked << text;
        QList<Memo> kept;
        // The title is lowered but the text is not, so the caller passes lower case: "rain" finds
        // "Rainy Day", "Rain" does not. Empty text keeps the whole library, in its order.
        for (const Memo &memo : library)
            if (memo.title.toLower().contains(text))
                kept << memo;
        return kept;
    }
    QStringList labels(const Memo &memo) const override { return memoLabels.value(memo.id); }
    QStringList parts(const Memo &memo) const override { return memoParts.value(memo.id); }
    std::optional<AnalysisResult> analysis(const Memo &memo) override
    {
        // Keeps a memo without an analysis apart from one whose analysis is all defaults.
        if (!analyses.contains(memo.id))
            return std::nullopt;
        return analyses.value(memo.id);
    }
};

} // namespace vellory::test
