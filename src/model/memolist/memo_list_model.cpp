// The All page's list: search, filter chips and order; ending tick selection.
#include "model/memolist/memo_list_model.h"

#include "analysis/features/musical_key.h"
#include "platform/name_order.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"

#include <QCollatorSortKey>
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

namespace {

// The names' order as the collator's sort keys: one key per name instead of two collations
// per comparison, the same order.
std::vector<QCollatorSortKey> nameKeys(const QStringList &names)
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(names.size()));
    for (const QString &name : names)
        keys.push_back(nameOrderKey(name));
    return keys;
}

} // namespace

QList<Memo> MemoListModel::memoList()
{
    if (std::optional<QList<Memo>> style = m_links.styleAnswer(m_search))
        return *style;
    QList<Memo> kept = m_links.matchingSearch(m_search.trimmed().toLower());
    if (!m_activeFilters.isEmpty()) {
        // In place: the search's list is the one kept. A memo stays when it carries every chip.
        // The parts are looked up only for chips the labels lack.
        kept.removeIf([this](const Memo &memo) {
            const QStringList labels = m_links.labels(memo);
            std::optional<QStringList> parts;
            for (const QString &chip : m_activeFilters) {
                if (labels.contains(chip))
                    continue;
                if (!parts)
                    parts = m_links.parts(memo);
                if (!parts->contains(chip))
                    return true;
            }
            return false;
        });
    }

    // Each order is stable: ties keep the newest-first base order. The order is a function of
    // the values it sorts by: while they are the same as last time, the last order stands.
    constexpr qint64 kNoValue = std::numeric_limits<qint64>::max();
    std::vector<qint64> values;
    QStringList names;
    const auto valuesBy = [&](const auto &value) {
        values.reserve(size_t(kept.size()));
        for (const Memo &memo : kept)
            values.push_back(value(memo));
    };
    switch (m_memoSort) {
    case MemoSort::date:
        break;
    case MemoSort::length:
        // Longest first: the negated length in milliseconds.
        valuesBy([](const Memo &m) { return -qint64(std::llround(trustedLength(m.duration).value_or(0) * 1000)); });
        break;
    case MemoSort::tempo:
        valuesBy([this](const Memo &m) -> qint64 {
            const std::optional<AnalysisResult> a = m_links.analysis(m);
            return a && a->bpm ? *a->bpm : kNoValue;
        });
        break;
    case MemoSort::key:
        valuesBy([this](const Memo &m) -> qint64 {
            const std::optional<AnalysisResult> a = m_links.analysis(m);
            if (!a || !a->key)
                return kNoValue;
            const std::optional<MusicalKey> key = MusicalKey::fromName(*a->key);
            return key ? key->pitchClass * 2 + (key->isMinor ? 1 : 0) : kNoValue;
        });
        break;
    case MemoSort::name:
        names.reserve(kept.size());
        for (const Memo &memo : kept)
            names.append(memo.title);
        break;
    }
    if (m_memoSort != MemoSort::date) {
        const bool same = m_order && m_order->sort == m_memoSort && m_order->values == values && m_order->names == names;
        if (!same) {
            std::vector<qsizetype> order(size_t(kept.size()));
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = qsizetype(i);
            if (m_memoSort == MemoSort::name) {
                const std::vector<QCollatorSortKey> keys = nameKeys(names);
                std::stable_sort(order.begin(), order.end(),
                                 [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
            } else {
                std::stable_sort(order.begin(), order.end(),
                                 [&values](qsizetype a, qsizetype b) { return values[size_t(a)] < values[size_t(b)]; });
            }
            m_order = SortedOrder{m_memoSort, std::move(values), std::move(names), std::move(order)};
        }
        QList<Memo> ordered;
        ordered.reserve(kept.size());
        for (const qsizetype i : m_order->order)
            ordered.append(kept[i]);
        kept = std::move(ordered);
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
