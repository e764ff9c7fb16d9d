#include "selfcheck/examples/session18_examples.h"

#include "model/app_model_wrapped.h"
#include "model/arrivals/arrival_tracker.h"
#include "model/wrapped/wrapped_stats.h"
#include "selfcheck/examples/verdict_lines.h"
#include "ui/design/motion/breathing_dots.h"
#include "ui/wrapped/wrapped_page.h"

#include <algorithm>

namespace vellory {

bool wrappedYearsExamplesHold(AppModel &app)
{
    if (!wrappedComparisonExamplesHold())
        return false;
    if (wrappedYearLabels({2025, 2026, 2024}) != QStringList{"All time", "2026", "2025", "2024"})
        return false;
    const WrappedStats allTime = wrappedStats(app, std::nullopt);
    if (allTime.compare.size() != 4 ||
        !std::all_of(allTime.compare.cbegin(), allTime.compare.cend(), [](const QString &l) { return l.isEmpty(); }))
        return false;
    return WrappedStats().cards().size() == 4;
}

QList<ExampleEntry> session18ExampleEntries(AppModel &app)
{
    AppModel *model = &app;
    return {
        {QStringLiteral("top bar examples"), {}},
        {QStringLiteral("connections in one song examples"), {}},
        {QStringLiteral("new recording examples"), {}},
        {QStringLiteral("wrapped years examples"), [model] { return wrappedYearsExamplesHold(*model); }},
        {QStringLiteral("search by style examples"), {}},
        {QStringLiteral("help menu examples"), {}},
        {QStringLiteral("breathing dots examples"), [] { return BreathingDotsView::breathingThirdHolds(); }},
    };
}

void session18Examples(AppModel &app)
{
    for (const ExampleEntry &entry : session18ExampleEntries(app)) {
        if (entry.holds)
            reportSelfTest(entry.name, entry.holds());
        else
            reportSkipped(entry.name, QString::fromLatin1(kNotBuiltHere));
    }
}

} // namespace vellory
