// The All page's list: search, filter chips and order; ending tick selection.
#include "model/memolist/memo_list_model.h"

#include "analysis/features/musical_key.h"
#include "model/name_order.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellory {

MemoListModel::MemoListModel(Defaults &defaults, SongsModel &songs, MemoListLinks &links, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_songs(songs), m_links(links)
{
    m_memoSort = memoSortFromStoredText(m_defaults.stringValue(QStringLiteral("memoSort"))).value_or(MemoSort::date);
    m_memoSortFlipped = m_defaults.boolValue(QStringLiteral("memoSortFlipped"));
}

void MemoListModel::setMemoSort(const MemoSort &value)
{
    setIfChanged(this, m_memoSort, value, &MemoListModel::memoSortChanged);
    m_defaults.setValue(QStringLiteral("memoSort"), storedText(value));
}

void MemoListModel::setMemoSortFlipped(const bool &value)
{
    setIfChanged(this, m_memoSortFlipped, value, &MemoListModel::memoSortFlippedChanged);
    m_defaults.setValue(QStringLiteral("memoSortFlipped"), value);
}

QList<Memo> MemoListModel::memoList()
{
    if (std::optional<QList<Memo>> style = m_links.styleAnswer(m_search))
        return *style;
    QList<Memo> kept = m_links.matchingSearch(m_search.trimmed().toLower());
    if (!m_activeFilters.isEmpty()) {
        // In place: the search's list is the one kept.
        kept.removeIf([this](const Memo &memo) {
            QSet<QString> carried;
            for (const QString &label : m_links.labels(memo))
                carried.insert(label);
            for (const QString &part : m_links.parts(memo))
                carried.insert(part);
            return !carried.contains(m_activeFilters);
        });
    }

    // Each order is stable: ties keep the newest-first base order.
    constexpr qint64 kNoValue = std::numeric_limits<qint64>::max();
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
            const std::optional<AnalysisResult> a = m_links.analysis(m);
            return a && a->bpm ? *a->bpm : kNoValue;
        });
        break;
    case MemoSort::key:
        orderBy([this](const Memo &m) -> qint64 {
            const std::optional<AnalysisResult> a = m_links.analysis(m);
            if (!a || !a->key)
                return kNoValue;
            const std::optional<MusicalKey> key = MusicalKey::fromName(*a->key);
            return key ? key->pitchClass * 2 + (key->isMinor ? 1 : 0) : kNoValue;
        });
        break;
    case MemoSort::name:
        std::stable_sort(kept.begin(), kept.end(), [](const Memo &a, const Memo &b) { return nameComesFirst(a.title, b.title); });
        break;
    }
    if (m_memoSortFlipped)
        std::reverse(kept.begin(), kept.end());
    return kept;
}

void MemoListModel::clearTicks()
{
    if (!m_songs.selectedMemoIDs().isEmpty())
        m_songs.setSelectedMemoIDs({});
    setTicking(false);
    m_tickAnchor.reset();
}

} // namespace vellory
