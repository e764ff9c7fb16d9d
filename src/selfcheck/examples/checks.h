#pragma once
// A check's findings: one list of notes and one all-hold flag, in three marker forms kept
// by the sessions that write them, and the check's report line.
#include <QString>
#include <QStringList>

namespace vellory {

// text + " ok" or text + " FAILED"; a failure clears `holds` for good.
void noteCheck(const QString &text, bool holds, QStringList &notes, bool &allHold);
// text + ": true" or text + ": false".
void noteResult(const QString &text, bool holds, QStringList &notes, bool &allHold);
// text + " true" or text + " false".
void noteOutcome(const QString &text, bool holds, QStringList &notes, bool &allHold);

// title + ": " + the notes joined with "; " + ". Holds: " + "true" or "false". The notes
// are not escaped: a note holding "; " reads as two.
QString resultLine(const QString &title, const QStringList &notes, bool holds);

namespace Session24Tests {

// The collector one check makes when it starts; whoever it is handed to notes into it.
class Checks
{
public:
    bool holds = true;
    QStringList notes;

    // text + " ok" or text + " FAILED".
    void note(const QString &text, bool holds);
    // A remark, unmarked; `holds` stays as it is.
    void add(const QString &text);
    // A clause that cannot run here: text + " skipped: " + reason; `holds` stays as it is.
    void skip(const QString &text, const QString &reason);
    // Writes the report line through exampleNote and gives `holds`; the collector stays
    // as it is, so a second report repeats every note.
    bool report(const QString &title) const;
};

} // namespace Session24Tests
} // namespace vellory
