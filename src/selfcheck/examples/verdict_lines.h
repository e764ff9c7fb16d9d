#pragma once
// The self-check verdicts: a claim holds, fails, or is skipped with a reason. Each is one
// line of the harness notes; this process keeps the count of each kind for its last line.
#include <QString>

namespace vellory {

// "Self test. " + claim + " hold: " + "true" or "false".
QString selfTestLine(const QString &claim, bool holds);
// "Self test skipped. " + claim + ": " + reason.
QString skippedLine(const QString &claim, const QString &reason);

// Writes the verdict line through exampleNote and counts it. Main thread.
void reportSelfTest(const QString &claim, bool holds);
// A claim that cannot be judged here (reasons from notAvailableHere), or whose verdict
// would be fixed with nothing computed (kNothingMeasured). Main thread.
void reportSkipped(const QString &claim, const QString &reason);

// The reason of a claim that would hold by fiat.
inline constexpr const char kNothingMeasured[] = "nothing is measured for it";
// The reason of a claim whose check this build does not hold.
inline constexpr const char kNotBuiltHere[] = "not built in this build";

struct VerdictTally
{
    int passed = 0;
    int failed = 0;
    int skipped = 0;
};
// The verdicts this process has reported so far.
VerdictTally verdictTally();
// "selftest: N passed, N failed, N skipped".
QString tallyLine(const VerdictTally &tally);

} // namespace vellory
