/*
 * Remembers a chosen order per song and sorts memos by it. The constructor loads the stored map
 * once; from then on `sort` answers from memory, and `setSort` changes memory, tells listeners and
 * writes the map back. `ordered` is separate from that state: it takes a list and an order and
 * returns the sorted list.
 */
#include "model/song_memo_sorts.h"
#include "platform/name_order.h"

#include "model/app_model.h"
#include "model/model_records.h"
#include "platform/defaults.h"

#include <algorithm>

namespace vellory {

namespace {
const QString kKey = QStringLiteral("songMemoSorts");
} // namespace

const QList<SongMemoSort> &allSongMemoSorts()
{
    static const QList<SongMemoSort> all{SongMemoSort::myOrder, SongMemoSort::newest, SongMemoSort::oldest,
                                         SongMemoSort::name, SongMemoSort::longest};
    return all;
}

QString storedText(SongMemoSort sort)
{
    // There is no default case, so a compiler that checks enum switches can point out an order
    // added without a text.
    switch (sort) {
    case SongMemoSort::newest:
        return QStringLiteral("Newest");
    case SongMemoSort::oldest:
        return QStringLiteral("Oldest");
    case SongMemoSort::name:
        return QStringLiteral("Name");
    case SongMemoSort::longest:
        return QStringLiteral("Longest");
    case SongMemoSort::myOrder:
        break;
    }
    return QStringLiteral("My order");
}

// A stored value that is not a map of texts to texts starts the map empty.
SongMemoSorts::SongMemoSorts(Defaults &defaults, QObject *parent) : QObject(parent), m_defaults(defaults)
{
    const QVariant stored = m_defaults.value(kKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = stored.toMap();
    QMap<QString, QString> sorts;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // One value that isn't text discards the whole map, not just its own entry. That is why
        // the entries gather in a local map and reach `m_sorts` only after all have passed.
        if (it.value().typeId() != QMetaType::QString)
            return;
        sorts.insert(it.key(), it.value().toString());
    }
    m_sorts = sorts;
}

SongMemoSort SongMemoSorts::sort(const QUuid &songID) const
{
    // A song without an entry gives an empty text, which matches no order and so ends as My order.
    // An unknown text also reads as My order, but stays in `m_sorts` and is written back with the
    // rest.
    const QString text = m_sorts.value(songKey(songID));
    for (const SongMemoSort sort : allSongMemoSorts())
        if (sort != SongMemoSort::myOrder && storedText(sort) == text)
            return sort;
    return SongMemoSort::myOrder;
}

void SongMemoSorts::setSort(SongMemoSort sort, const QUuid &songID)
{
    const QString key = songKey(songID);
    if (sort == SongMemoSort::myOrder)
        m_sorts.remove(key);
    else
        m_sorts.insert(key, storedText(sort));
    // Sent once memory holds the new order but before the defaults are written: a directly
    // connected slot should ask `sort`, not read the defaults key.
    Q_EMIT sortsChanged();
    // Converted to a QVariantMap because the constructor accepts no other type when it reads the
    // key back.
    QVariantMap map;
    for (auto it = m_sorts.cbegin(); it != m_sorts.cend(); ++it)
        map.insert(it.key(), it.value());
    m_defaults.setValue(kKey, map);
}

QList<Memo> SongMemoSorts::ordered(QList<Memo> memos, SongMemoSort sort)
{
    // `std::sort` may swap equal elements, so ties on date or length are settled by id to give the
    // same result each time.
    const auto byID = [](const Memo &a, const Memo &b) { return a.id < b.id; };
    switch (sort) {
    case SongMemoSort::myOrder:
        break;
    case SongMemoSort::newest:
        std::sort(memos.begin(), memos.end(),
                  [&](const Memo &a, const Memo &b) { return a.date != b.date ? a.date > b.date : byID(a, b); });
        break;
    case SongMemoSort::oldest:
        std::sort(memos.begin(), memos.end(),
                  [&](const Memo &a, const Memo &b) { return a.date != b.date ? a.date < b.date : byID(a, b); });
        break;
    case SongMemoSort::name:
        // Has to be the stable sort, as there is no id tie-break here: memos whose names compare
        // equal stay in the order they came in.
        std::stable_sort(memos.begin(), memos.end(),
                         [](const Memo &a, const Memo &b) { return nameComesFirst(a.title, b.title); });
        break;
    case SongMemoSort::longest:
        std::sort(memos.begin(), memos.end(), [&](const Memo &a, const Memo &b) {
            // An unknown length counts as 0 and goes last: 30 s, unknown and 45 s come out as 45
            // s, 30 s, unknown.
            const double la = a.duration.value_or(0), lb = b.duration.value_or(0);
            return la != lb ? la > lb : byID(a, b);
        });
        break;
    }
    return memos;
}

} // namespace vellory
