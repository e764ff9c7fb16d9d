/*
 * Words each verdict as one line, writes it to the harness notes and adds it to a tally for the
 * whole process.
 */
#include "selfcheck/examples/verdict_lines.h"

#include "platform/harness_note.h"

namespace vellory {
namespace {

// Changed without a lock, hence the main thread rule on the two report functions.
VerdictTally g_tally;

} // namespace

QString selfTestLine(const QString &claim, bool holds)
{
    return QStringLiteral("Self test. ") + claim + QStringLiteral(" hold: ") +
           (holds ? QStringLiteral("true") : QStringLiteral("false"));
}

QString skippedLine(const QString &claim, const QString &reason)
{
    return QStringLiteral("Self test skipped. ") + claim + QStringLiteral(": ") + reason;
}

void reportSelfTest(const QString &claim, bool holds)
{
    // The conditional picks the counter itself, not a copy, so exactly one of the two goes up.
    ++(holds ? g_tally.passed : g_tally.failed);
    exampleNote(selfTestLine(claim, holds));
}

void reportSkipped(const QString &claim, const QString &reason)
{
    ++g_tally.skipped;
    exampleNote(skippedLine(claim, reason));
}

// Returns a copy, so later verdicts don't alter it.
VerdictTally verdictTally() { return g_tally; }

QString tallyLine(const VerdictTally &tally)
{
    return QStringLiteral("selftest: %1 passed, %2 failed, %3 skipped").arg(tally.passed).arg(tally.failed).arg(tally.skipped);
}

} // namespace vellory
