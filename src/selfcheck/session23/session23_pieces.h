#pragma once
// Small pieces session 23's checks share: the waits' conditions on frame marks, the picker
// answer the drop box check puts in place, the size text of its report line, the name test
// of the names repair check, the audit rows' order, and the finish check's busy rule.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QHash>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace vellory {

class AppModel;
class SongsModel;
struct ListenProgress;

namespace Session23Tests {

// The frame mark of the tour's last-card row is registered.
bool keepTidyRowShows();
// The main test window has a sheet on it and the import sheet's drop box mark is registered.
bool dropBoxSheetShows();

// The picker answer: each call counts one more ask and gives `first`, then `second`.
QStringList testPickerChoice(const std::shared_ptr<int> &counter, const QString &first, const QString &second);

// "640 by 188": width and height, each cut toward zero.
QString sizeText(const QRectF &rect);

// The songs model gives the memo exactly this display name; false when it gives it none.
bool nameIsStill(const QString &name, const QString &memoID, const SongsModel &songs);

// The audit rows' order: higher score first (a row without a score counts 0), ties kept in
// their order. Rows are anything with an `id` text.
template <class Row>
bool byScoreDescending(const Row &a, const Row &b, const QHash<QString, int> &scores)
{
    if (scores.isEmpty())
        return false;
    return scores.value(a.id, 0) > scores.value(b.id, 0);
}
template <class Row>
void sortAuditRows(QList<Row> &rows, const QHash<QString, int> &scores)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [&scores](const Row &a, const Row &b) { return byScoreDescending(a, b, scores); });
}
// By the text, ascending, ties kept in their order.
void sortPairsByText(QList<std::pair<QString, int>> &pairs);

// Every memo of the heavy pass heard: a total above 0 and done at least that total.
bool everyMemoHeard(const ListenProgress &raw);
// The finish check's busy rule for the deep-pass gate: busy exactly when the model's listener
// has heard every memo of its heavy pass. Holds the model (by pointer; the model outlives
// the check).
std::function<bool()> finishForcedBusyRule(AppModel &model);

} // namespace Session23Tests
} // namespace vellory
