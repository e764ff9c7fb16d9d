#pragma once
// The developer tools' examples lists of the launch self-test (exportSelfTest): each logs
// one "Self test. … examples hold: true|false" line. Main thread, inside the library load.
#include <QList>
#include <QString>

namespace vellory {

class AppModel;

// Link outcome, name style, stem choice reset and wrapped four cards.
void runLinkAndWrappedExamples(AppModel &app);
// Connection glyph and join words, sure key and tempo, suggestion bars, parts not whole memos.
void runLaunchExamples(AppModel &app);

// The suggestion bars examples over a song's strays and a memo's nearest memos: they hold
// when a stray is found and an entry passes the cut-off exactly when the cut-off is 0.5 or
// more. The cut-off of the examples stays at its launch value, -1.
bool suggestionBarsExamplesHold(double cutoff = -1);

// "Self test. " + name + " examples hold: " + the answer, the line the log shows.
QString launchExampleLine(const QString &name, bool holds);

} // namespace vellory
