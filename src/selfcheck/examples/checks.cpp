/*
 * Collects a check's findings as texts and folds them into one report line. The three note forms
 * differ only in their marker and share one helper, which appends the text whatever the verdict.
 * That helper can lower the flag but never raise it, so a caller has to start with it true.
 */
#include "selfcheck/examples/checks.h"

#include "platform/harness_note.h"

namespace vellory {
namespace {

void noteWith(const QString &text, bool holds, const QString &marker, QStringList &notes, bool &allHold)
{
    notes.append(text + marker);
    if (!holds)
        allHold = false;
}

} // namespace

void noteCheck(const QString &text, bool holds, QStringList &notes, bool &allHold)
{
    noteWith(text, holds, holds ? QStringLiteral(" ok") : QStringLiteral(" FAILED"), notes, allHold);
}

void noteResult(const QString &text, bool holds, QStringList &notes, bool &allHold)
{
    noteWith(text, holds, holds ? QStringLiteral(": true") : QStringLiteral(": false"), notes, allHold);
}

void noteOutcome(const QString &text, bool holds, QStringList &notes, bool &allHold)
{
    noteWith(text, holds, holds ? QStringLiteral(" true") : QStringLiteral(" false"), notes, allHold);
}

QString resultLine(const QString &title, const QStringList &notes, bool holds)
{
    // Notes "a ok" and "b FAILED" under the title "Sort" give "Sort: a ok; b FAILED. Holds:
    // false"; with no notes the title is followed directly by ": . Holds: ".
    return title + QStringLiteral(": ") + notes.join(QStringLiteral("; ")) + QStringLiteral(". Holds: ") +
           (holds ? QStringLiteral("true") : QStringLiteral("false"));
}

namespace Session24Tests {

// The parameter is called `held` here because `holds` must name the member that noteCheck may
// clear.
void Checks::note(const QString &text, bool held) { noteCheck(text, held, notes, holds); }

void Checks::add(const QString &text) { notes.append(text); }

void Checks::skip(const QString &text, const QString &reason) { notes.append(text + QStringLiteral(" skipped: ") + reason); }

bool Checks::report(const QString &title) const
{
    exampleNote(resultLine(title, notes, holds));
    return holds;
}

} // namespace Session24Tests
} // namespace vellory
