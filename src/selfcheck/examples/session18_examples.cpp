/*
 * Groups checks on the year review, connections, new recordings, search, the help menu and the
 * breathing dots into named entries. session18Examples runs them in order and reports an entry
 * without a check as skipped instead of failed. The year review needs the AppModel, which must
 * outlive the list of entries.
 */
#include "selfcheck/examples/session18_examples.h"

#include "analysis/goodbits/style_query.h"
#include "analysis/goodbits/style_scoring.h"
#include "model/app_model_wrapped.h"
#include "model/arrivals/arrival_texts.h"
#include "model/connections/connections_model.h"
#include "model/takes/style_search_examples.h"
#include "model/arrivals/arrival_tracker.h"
#include "model/firstrun/first_run.h"
#include "model/wrapped/wrapped_stats.h"
#include "selfcheck/examples/verdict_lines.h"
#include "ui/design/motion/breathing_dots.h"
#include "ui/building/what_happened_sheet.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/wrapped/wrapped_page.h"

#include <algorithm>

namespace vellory {

bool wrappedYearsExamplesHold(AppModel &app)
{
    if (!wrappedComparisonExamplesHold())
        return false;
    // The years go in unsorted and must come out newest first, behind "All time".
    if (wrappedYearLabels({2025, 2026, 2024}) != QStringList{"All time", "2026", "2025", "2024"})
        return false;
    // No year means the all-time review. The size is tested as well as the contents, because
    // all_of is also true for an empty list.
    const WrappedStats allTime = wrappedStats(app, std::nullopt);
    if (allTime.compare.size() != 4 ||
        !std::all_of(allTime.compare.cbegin(), allTime.compare.cend(), [](const QString &l) { return l.isEmpty(); }))
        return false;
    // The cards are counted on default-built stats, so their number must be four even without any
    // memos.
    return WrappedStats().cards().size() == 4;
}

bool connectionsInOneSongExamplesHold(double interfaceScale)
{
    // The product equals 440 only at a scale of exactly 1.
    return ConnectionsModel::inOneSongExamplesHold() && 440 * interfaceScale == 440;
}

bool newRecordingExamplesHold()
{
    return settleAgeExamplesHold() && arrivalTrackerExamplesHold() && newRecordingTextExamplesHold();
}

bool helpMenuExamplesHold()
{
    return recentFirstListenExamplesHold() &&
           WhatHappenedSheet::barTitles(true, 0, false) == QStringList{QStringLiteral("Done")};
}

QList<ExampleEntry> session18ExampleEntries(AppModel &app)
{
    // The checks run after this function has returned, so the lambda copies a pointer to the
    // model.
    AppModel *model = &app;
    return {
        {QStringLiteral("top bar examples"), {}, true, QString::fromLatin1(kNoSharedPointerRegistry)},
        {QStringLiteral("connections in one song examples"),
         [] { return connectionsInOneSongExamplesHold(InterfaceScale::shared().value()); }},
        {QStringLiteral("new recording examples"), [] { return newRecordingExamplesHold(); }},
        {QStringLiteral("wrapped years examples"), [model] { return wrappedYearsExamplesHold(*model); }},
        {QStringLiteral("search by style examples"),
         [] {
             return StyleQuery::examplesHold() && styleMatchExamplesHold() && styleSearchExamplesHold();
         }},
        {QStringLiteral("help menu examples"), [] { return helpMenuExamplesHold(); }},
        {QStringLiteral("breathing dots examples"), [] { return BreathingDotsView::breathingThirdHolds(); }},
    };
}

void session18Examples(AppModel &app)
{
    for (const ExampleEntry &entry : session18ExampleEntries(app)) {
        // An entry with an empty check must not be called, so it goes to reportSkipped with its
        // reason.
        if (entry.holds)
            reportSelfTest(entry.name, entry.holds());
        else
            reportSkipped(entry.name, skipReason(entry));
    }
}

} // namespace vellory
