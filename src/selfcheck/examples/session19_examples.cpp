/*
 * Checks the building screen, move message, greeting and deleted-memo warning through named
 * entries, which session19Examples runs and reports in order.
 */
#include "selfcheck/examples/session19_examples.h"

#include "model/firstrun/building_figures.h"
#include "model/firstrun/first_run.h"
#include "model/home/greeting.h"
#include "model/recentlydeleted/deleted_warning.h"
#include "model/ticks/memo_ticks.h"
#include "selfcheck/examples/verdict_lines.h"

namespace vellory {

// Tries the plural and the singular, since only the count changes between the two calls.
bool shelfMoveExamplesHold()
{
    return movedToastText(3, QStringLiteral("Porch Light")) == QLatin1String("3 memos moved to Porch Light.") &&
           movedToastText(1, QStringLiteral("Porch Light")) == QLatin1String("1 memo moved to Porch Light.");
}

QList<ExampleEntry> session19ExampleEntries()
{
    // The first entry joins two checks that other lists also use, so one broken wording can show
    // up in several lists.
    return {
        {QStringLiteral("building screen only way in examples"),
         [] { return buildingScreenExamplesHold() && timeLeftExamplesHold(); }},
        {QStringLiteral("shelf examples"), shelfMoveExamplesHold},
        {QStringLiteral("greeting examples"), [] { return greetingSelfCheck(); }},
        {QStringLiteral("recently deleted warning examples"), [] { return deletedWarningExamplesHold(); }},
    };
}

void session19Examples()
{
    // Every entry needs a check here, because holds is called without being tested.
    for (const ExampleEntry &entry : session19ExampleEntries())
        reportSelfTest(entry.name, entry.holds());
}

} // namespace vellory
