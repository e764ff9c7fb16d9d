/*
 * Answers small questions about marks, windows, names and listening progress for the session's
 * checks, reading the app's state afresh at each call.
 */
#include "selfcheck/session23/session23_pieces.h"

#include "analysis/listening/listen_progress.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "selfcheck/kit/lookups.h"
#include "selfcheck/kit/marks.h"
#include "songs/songs_model.h"

#include <cmath>

namespace vellory::Session23Tests {

bool keepTidyRowShows() { return markExists(QStringLiteral("tour:keeptidy")); }

bool dropBoxSheetShows() { return importSheetShowsDropBox(mainWindowForTests()); }

QStringList testPickerChoice(const std::shared_ptr<int> &counter, const QString &first, const QString &second)
{
    // Without a counter the answer is the same, the ask just isn't counted.
    if (counter)
        ++*counter;
    return {first, second};
}

QString sizeText(const QRectF &rect)
{
    return QString::number(qint64(std::trunc(rect.width()))) + QStringLiteral(" by ") +
           QString::number(qint64(std::trunc(rect.height())));
}

bool nameIsStill(const QString &name, const QString &memoID, const SongsModel &songs)
{
    const auto found = songs.names().constFind(memoID);
    // The end test keeps a memo with no given name apart from one whose given name is empty.
    return found != songs.names().constEnd() && *found == name;
}

void sortPairsByText(QList<std::pair<QString, int>> &pairs)
{
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
}

// The total must be above 0, or a pass that hasn't begun, 0 of 0, would count as fully heard.
bool everyMemoHeard(const ListenProgress &raw) { return raw.heavyTotal > 0 && raw.heavyDone >= raw.heavyTotal; }

std::function<bool()> finishForcedBusyRule(AppModel &model)
{
    AppModel *held = &model;
    // Progress is read each time the rule is asked, so its answer changes as the listen moves on.
    return [held] { return everyMemoHeard(held->listener().raw()); };
}

} // namespace vellory::Session23Tests
