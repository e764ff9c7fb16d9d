#pragma once
// Self-check notes: a line for the log and for "eval/test-notes.txt" in the data folder,
// which the self-check harness and its reports read back.
#include <QString>

namespace vellory {

// Logs the text and appends the current time (ISO 8601), a blank, the text and a line
// feed to the notes file, making its folder when needed. Any thread: appends are
// serialised. Failures are silent.
void harnessNote(const QString &text);

// A launch example's note: logged in every build, appended to the notes file only in a
// self-check build, whose harness reads it back; the app's own examples leave its data folder
// as it was.
void exampleNote(const QString &text);

// Where the notes go: "eval/test-notes.txt" in the data folder.
QString harnessNotesPath();

} // namespace vellory
