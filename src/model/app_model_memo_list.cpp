// The All page's list: search, filter chips and order; ending tick selection; where a memo
// stands in its song.
#include "analysis/features/musical_key.h"
#include "model/app_model.h"
#include "model/takes/goodbits_model.h"
#include "songs/songs_model.h"

#include <algorithm>
#include <limits>

namespace vellory {

// Builds the list by narrowing all memos first and ordering what is left. A style answer returns
// at once, so filters, sort order and flipping do not touch it; when a styleResults service is set
// it is asked instead of the good-bits model, and if it has no answer the ordinary search goes on.
// Text and filters must both fit for a memo to stay. The rest of the code ends tick selection and
// finds a memo's place in its song.
QList<Memo> AppModel::memoList()
{
    // A search naming a music style is answered by the style search alone, in its order.
    if (m_services.styleResults) {
        if (std::optional<QList<Memo>> style = m_services.styleResults(m_search))
            return *style;
    } else if (std::optional<GoodBitsModel::StyleResults> style = goodBitsModel().styleResults()) {
        return style->soundsLike + style->mentions;
    }
    const QString text = m_search.trimmed().toLower();
    const DescribeQuery query = DescribeQuery::parse(text);
    const GoodBitsModel &described = goodBitsModel();
    QList<Memo> kept;
    for (const Memo &memo : m_songs->allMemos()) {
        if (!text.isEmpty()) {
            const bool fits = m_services.matchesSearch ? m_services.matchesSearch(memo, text)
                                                       : described.matches(memo, query, text);
            if (!fits)
                continue;
        }
        if (!m_activeFilters.isEmpty()) {
            // Labels and parts go into one set, so a filter can be met by either kind.
            QSet<QString> carried;
            for (const QString &label : labels(memo))
                carried.insert(label);
            for (const QString &part : parts(memo))
                carried.insert(part);
            if (!carried.contains(m_activeFilters))
                continue;
        }
        kept.append(memo);
    }

    // Each order is stable: ties keep the newest-first base order.
    constexpr qint64 kNoValue = std::numeric_limits<qint64>::max();
    // Works out each memo's value once, sorts pairs of value and index, then rebuilds the list
    // from the indexes. The comparison looks at the value alone, which is what leaves ties in
    // place.
    const auto orderBy = [&kept](const auto &value) {
        QList<std::pair<qint64, qsizetype>> keys;
        keys.reserve(kept.size());
        for (qsizetype i = 0; i < kept.size(); ++i)
            keys.append({value(kept[i]), i});
        std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<Memo> ordered;
        ordered.reserve(kept.size());
        for (const auto &key : keys)
            ordered.append(kept[key.second]);
        kept = ordered;
    };
    switch (m_memoSort) {
    case MemoSort::date:
        break;
    case MemoSort::length:
        // Longest first: the negated length in milliseconds.
        orderBy([](const Memo &m) { return -qint64(std::llround(trustedLength(m.duration).value_or(0) * 1000)); });
        break;
    case MemoSort::tempo:
        orderBy([this](const Memo &m) -> qint64 {
            const std::optional<AnalysisResult> a = analysis(m);
            // Memos without a tempo get the largest possible value and gather at the end.
            return a && a->bpm ? *a->bpm : kNoValue;
        });
        break;
    case MemoSort::key:
        orderBy([this](const Memo &m) -> qint64 {
            const std::optional<AnalysisResult> a = analysis(m);
            if (!a || !a->key)
                return kNoValue;
            const std::optional<MusicalKey> key = MusicalKey::fromName(*a->key);
            // Doubling leaves room for the mode, so major comes right before minor on the same
            // pitch class: class 9 gives 18 for major and 19 for minor. A key name that can't be
            // read sorts with the memos that have none.
            return key ? key->pitchClass * 2 + (key->isMinor ? 1 : 0) : kNoValue;
        });
        break;
    case MemoSort::name:
        std::stable_sort(kept.begin(), kept.end(), [](const Memo &a, const Memo &b) { return nameComesFirst(a.title, b.title); });
        break;
    }
    // The whole list is turned round, ties included, so memos without a tempo or key then come
    // first.
    if (m_memoSortFlipped)
        std::reverse(kept.begin(), kept.end());
    return kept;
}

// Leaves tick mode completely: the selection is emptied, ticking ends, and the anchor is forgotten
// so that it can't outlive the selection it belonged to.
void AppModel::clearTicks()
{
    if (!m_songs->selectedMemoIDs().isEmpty())
        m_songs->setSelectedMemoIDs({});
    setTicking(false);
    m_tickAnchor.reset();
}

std::pair<int, std::optional<QUuid>> AppModel::songAndPosition(const QString &memoID) const
{
    const auto placeIn = [this, &memoID](const QUuid &songID) {
        const QList<Memo> memos = m_songs->memosOfSong(songID);
        for (qsizetype i = 0; i < memos.size(); ++i)
            if (memos[i].id == memoID)
                return int(i) + 1;
        return 1;
    };
    for (const Song &song : m_songs->state().songs)
        if (song.memoIDs.contains(memoID))
            return {placeIn(song.id), song.id};
    return {placeIn(SongsModel::looseIdeasID()), std::nullopt};
}

} // namespace vellory
