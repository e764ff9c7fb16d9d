#include "selfcheck/session27/skip_relaunch_check.h"

#include "analysis/listening/listener.h"
#include "model/app_model.h"
#include "model/owned_listener.h"
#include "platform/defaults.h"
#include "selfcheck/examples/checks.h"
#include "songs/songs_model.h"

#include <algorithm>

namespace vellory {

QString optionalTruthText(std::optional<bool> value)
{
    if (!value)
        return QStringLiteral("nil");
    return *value ? QStringLiteral("Optional(true)") : QStringLiteral("Optional(false)");
}

QList<FlowNote> skipRelaunchNotes(const SkipRelaunchFacts &facts)
{
    QList<FlowNote> notes;
    const QStringList &skipped = facts.skippedLastTime;
    const bool allKept = !skipped.isEmpty() && std::all_of(skipped.cbegin(), skipped.cend(), [&facts](const QString &id) {
        return facts.skips.contains(id);
    });
    notes.append({QStringLiteral("the skips were kept across the relaunch (") + QString::number(facts.skips.size()) +
                      QStringLiteral(" memos; ") + QString::number(skipped.size()) +
                      QStringLiteral(" skipped last time)"),
                  allKept});
    notes.append({QStringLiteral("this launch found nothing heavy to do (found heavy work: ") +
                      optionalTruthText(facts.foundHeavyWork) + QLatin1Char(')'),
                  facts.foundHeavyWork == std::optional<bool>(false)});
    QStringList heavySkipped;
    for (auto it = facts.skips.cbegin(); it != facts.skips.cend(); ++it)
        if (it.value().contains(QStringLiteral("heavy listen")))
            heavySkipped << it.key();
    const bool noStems = std::none_of(heavySkipped.cbegin(), heavySkipped.cend(),
                                      [&facts](const QString &id) { return facts.withStems.contains(id); });
    notes.append({QStringLiteral("a memo skipped in its heavy listen still has no stems (") +
                      QString::number(heavySkipped.size()) + QLatin1Char(')'),
                  !heavySkipped.isEmpty() && noStems});
    notes.append({QStringLiteral("every skipped memo is still in the library"),
                  std::all_of(skipped.cbegin(), skipped.cend(),
                              [&facts](const QString &id) { return facts.library.contains(id); })});
    return notes;
}

SkipRelaunchFacts skipRelaunchFacts(const AppModel &app)
{
    SkipRelaunchFacts facts;
    facts.skippedLastTime = app.defaults().value(QStringLiteral("s27Skipped")).toStringList();
    if (const auto *owned = dynamic_cast<const OwnedListener *>(&app.listener()))
        facts.skips = owned->real().skips();
    facts.foundHeavyWork = app.listener().foundHeavyWork();
    for (auto it = app.listener().keptStems().cbegin(); it != app.listener().keptStems().cend(); ++it)
        facts.withStems.insert(it.key());
    for (auto it = app.songs().memos().cbegin(); it != app.songs().memos().cend(); ++it)
        facts.library.insert(it.key());
    return facts;
}

QCoro::Task<bool> skipRelaunchCheck(AppModel &app)
{
    Session24Tests::Checks checks;
    for (const FlowNote &note : skipRelaunchNotes(skipRelaunchFacts(app)))
        checks.note(note.text, note.holds);
    co_return checks.report(QStringLiteral("Skip relaunch test"));
}

} // namespace vellory
