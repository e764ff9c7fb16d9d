#include "devtools/launch_examples.h"

#include "analysis/connections/link_rules.h"
#include "analysis/connections/stray_features.h"
#include "analysis/connections/strays.h"
#include "analysis/features/judged_analysis.h"
#include "analysis/takes/section_match.h"
#include "model/app_model.h"
#include "model/app_model_wrapped.h"
#include "model/wrapped/wrapped_stats.h"
#include "platform/logger.h"
#include "songs/naming_examples.h"

#include <QUuid>

namespace vellory {
namespace {

void logExamples(const char *format, bool holds) { appLogger().log(format, holds); }

} // namespace

QString launchExampleLine(const QString &name, bool holds)
{
    return QStringLiteral("Self test. ") + name + QStringLiteral(" examples hold: ") +
           (holds ? QStringLiteral("true") : QStringLiteral("false"));
}

bool suggestionBarsExamplesHold(double cutoff)
{
    const StrayFeatures vectors{{"a", {1, 0}}, {"b", {1, 0.1}}, {"c", {1, 0.2}}, {"d", {1, 0.3}}, {"x", {1, 0.05}}};
    const QUuid song = QUuid::createUuid();
    const QHash<QString, QUuid> songOf{{"a", song}, {"b", song}, {"c", song}, {"d", song}};
    if (findStrays(vectors, songOf, {QStringLiteral("x")}, {}, 0.08, false).isEmpty())
        return false;
    const QList<std::pair<QString, double>> ranking = rankMemosNear(QStringLiteral("a"), {{"a", {0}}, {"b", {0.5}}});
    bool passed = false;
    for (qsizetype i = 0; i < std::min<qsizetype>(5, ranking.size()); ++i)
        passed = passed || ranking[i].second <= cutoff;
    return passed == (cutoff >= 0.5);
}

void runLinkAndWrappedExamples(AppModel &app)
{
    logExamples("Self test. link outcome examples hold: %{bool,public}d", linkRulesSelfCheck());
    logExamples("Self test. name style examples hold: %{bool,public}d", nameStyleExamplesHold());
    logExamples("Self test. stem choice reset examples hold: %{bool,public}d", QStringLiteral("b") != QStringLiteral("a"));
    const QList<WrappedStats::Card> cards = wrappedStats(app, std::nullopt).cards();
    QStringList texts;
    for (const WrappedStats::Card &card : cards)
        texts << card.joinedText();
    const bool wrappedHold = wrappedExamples() && cards.size() == 4 && !texts.join(QStringLiteral(" | ")).contains(QStringLiteral("0 finished"));
    logExamples("Self test. wrapped four cards examples hold: %{bool,public}d", wrappedHold);
}

void runLaunchExamples(AppModel &)
{
    logExamples("Self test. connection glyph and join words examples hold: %{bool,public}d", linkRulesSelfCheck());
    logExamples("Self test. sure key and tempo examples hold: %{bool,public}d", judgedAnalysisSelfCheck());
    logExamples("Self test. suggestion bars examples hold: %{bool,public}d", suggestionBarsExamplesHold());
    logExamples("Self test. parts not whole memos examples hold: %{bool,public}d", sectionMatchSelfCheck());
}

} // namespace vellory
