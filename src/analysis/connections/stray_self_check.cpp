// The built-in examples of the strays, run at launch when the self-test switch is on.
#include "analysis/connections/strays.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"

#include <QFile>
#include <cmath>

namespace vellory {

// Runs findStrays on a small hand-made map with a limit of 0.25 and compares the answers with the
// expected ones. Song ids are random on each call, so no expectation may depend on their order.
bool strayRuleExamplesHold()
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    const StrayFeatures features = {
        {QStringLiteral("a1"), {0.01, 0.01}}, {QStringLiteral("a2"), {0.2, 0}},    {QStringLiteral("a3"), {0, 0.2}},
        {QStringLiteral("b1"), {10, 10}},     {QStringLiteral("b2"), {10.2, 10}},  {QStringLiteral("b3"), {10, 10.2}},
        {QStringLiteral("c1"), {20, 0.1}},    {QStringLiteral("near"), {0.05, 0.05}},
        {QStringLiteral("far"), {5, 5.5}},    {QStringLiteral("x1"), {20, 0}},     {QStringLiteral("x2"), {20.1, 0}},
        {QStringLiteral("zero"), {0, 0}}};
    const QHash<QString, QUuid> songOf = {{QStringLiteral("a1"), a}, {QStringLiteral("a2"), a},
                                          {QStringLiteral("a3"), a}, {QStringLiteral("b1"), b},
                                          {QStringLiteral("b2"), b}, {QStringLiteral("b3"), b},
                                          {QStringLiteral("c1"), c}};
    const QSet<QString> candidates = {QStringLiteral("near"), QStringLiteral("far"), QStringLiteral("x1"),
                                      QStringLiteral("x2"), QStringLiteral("zero")};
    const QString near = QStringLiteral("near");

    const QList<Stray> found = findStrays(features, songOf, candidates, {}, 0.25, false);
    // The size test comes first because found[0] needs an entry. near is 0.04 from a1 on both
    // axes, and 0.04 * sqrt(2) is about 0.0566. The other candidates must stay out, even x1, which
    // lies only 0.1 from c1.
    bool holds = found.size() == 1 && found[0].memoID == near && found[0].songID == a
                 && std::abs(found[0].distance - 0.0566) < 0.001;
    holds = holds && findStrays(features, songOf, {}, {}, 0.25, false).isEmpty();
    // Dismissing song a for near must remove the result, while dismissing b must leave it exactly
    // as it was.
    holds = holds && findStrays(features, songOf, candidates, {{near, {a}}}, 0.25, false).isEmpty();
    holds = holds && findStrays(features, songOf, candidates, {{near, {b}}}, 0.25, false) == found;
    // l lies 0.1 from s, well within the limit, yet song a has just this one memo and no stray is
    // expected.
    const StrayFeatures two = {{QStringLiteral("s"), {1, 0}}, {QStringLiteral("l"), {1, 0.1}}};
    holds = holds && findStrays(two, {{QStringLiteral("s"), a}}, {QStringLiteral("l")}, {}, 0.25, false).isEmpty();
    return holds;
}

bool strayDismissalExamplesHold()
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    const QString location = tempItemPath(QStringLiteral("strays-selftest-")) + QStringLiteral(".json");
    StrayFile file;
    // The repeated dismissal must leave a single entry for m1, both in memory and after the round
    // trip through the file.
    file.dismiss(QStringLiteral("m1"), a);
    file.dismiss(QStringLiteral("m1"), a);
    file.dismiss(QStringLiteral("m2"), b);
    bool holds = file.dismissed.value(QStringLiteral("m1")) == QList<QUuid>{a};
    holds = holds && saveStrayFile(file, location);
    const StrayFile back = loadStrayFile(location);
    holds = holds && back.version == 1 && back.dismissed.value(QStringLiteral("m1")) == QList<QUuid>{a}
            && back.dismissed.value(QStringLiteral("m2")) == QList<QUuid>{b};
    // A file that does not exist must load as a default StrayFile.
    const StrayFile missing = loadStrayFile(location + QStringLiteral(".missing"));
    holds = holds && missing == StrayFile{};
    // Failed checks only clear `holds` and never return early, so the temporary file is removed on
    // those paths too.
    QFile::remove(location);
    return holds;
}

// Runs the three example sets one after another; a failed set shows up as a false value in the log
// and does not stop the next.
void straySelfChecks()
{
    appLogger().log("Self test. stray rule examples hold: %{bool,public}d", strayRuleExamplesHold());
    appLogger().log("Self test. what fits ranking examples hold: %{bool,public}d", whatFitsExamplesHold());
    appLogger().log("Self test. stray dismissal saving examples hold: %{bool,public}d", strayDismissalExamplesHold());
}

} // namespace vellory
