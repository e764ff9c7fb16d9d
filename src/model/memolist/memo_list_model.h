#pragma once
// The All page's list: the search, the filter chips and the order (kept in the settings), and
// tick selection under way. Main thread only; observed fields tell their signal only when the
// value really changed, and every one of them also tells changed().
#include "analysis/features/analysis_result.h"
#include "library/memo.h"
#include "model/app_enums.h"
#include "platform/observable.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellory {

class Defaults;
class SongsModel;

// What the area reads of the rest of the app; the app model answers.
class MemoListLinks
{
public:
    virtual ~MemoListLinks() = default;
    // A search naming a music style is answered by the style search alone, in its order.
    virtual std::optional<QList<Memo>> styleAnswer(const QString &search) = 0;
    // The library's memos, newest first, that fit the trimmed lower-case search `text`.
    virtual QList<Memo> matchingSearch(const QString &text) = 0;
    // The labels and parts a memo carries, for the filter chips.
    virtual QStringList labels(const Memo &memo) const = 0;
    virtual QStringList parts(const Memo &memo) const = 0;
    // The memo's analysis (tempo and key), when known.
    virtual std::optional<AnalysisResult> analysis(const Memo &memo) = 0;
};

class MemoListModel : public QObject
{
    Q_OBJECT

public:
    // Reads the order from the settings. Every argument must outlive the model.
    MemoListModel(Defaults &defaults, SongsModel &songs, MemoListLinks &links, QObject *parent = nullptr);

    // Any observed field below changed.
    VELLORY_TELLS_CHANGED
    Q_SIGNAL void changed();

    VELLORY_OBSERVED(bool, ticking, setTicking, false)
    VELLORY_OBSERVED(QString, search, setSearch)
    VELLORY_OBSERVED(QSet<QString>, activeFilters, setActiveFilters)
    VELLORY_OBSERVED_CUSTOM(MemoSort, memoSort, setMemoSort, MemoSort::date)
    VELLORY_OBSERVED_CUSTOM(bool, memoSortFlipped, setMemoSortFlipped, false)

public:
    // The memos the search and the chips keep, in the chosen order.
    QList<Memo> memoList();
    // Ends tick selection: no memo ticked, no anchor.
    void clearTicks();
    const std::optional<QString> &tickAnchor() const { return m_tickAnchor; }
    void setTickAnchor(const std::optional<QString> &id) { m_tickAnchor = id; }

private:
    Defaults &m_defaults;
    SongsModel &m_songs;
    MemoListLinks &m_links;
    std::optional<QString> m_tickAnchor;
    // The last order worked out: what it sorted by and where each memo went.
    struct SortedOrder
    {
        MemoSort sort = MemoSort::date;
        std::vector<qint64> values; // per memo, for the orders by a number
        QStringList names;          // per memo, for the order by name
        std::vector<qsizetype> order;
    };
    std::optional<SortedOrder> m_order;
};

} // namespace vellory
