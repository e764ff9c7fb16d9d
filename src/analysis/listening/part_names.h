#pragma once
#include <QString>
#include <QStringList>

namespace vellory {

// "Intro", "Verse", "Pre chorus", "Chorus", "Hook", "Bridge", "Riff", "Melody", "Outro".
const QStringList &builtInPartNames();

// Shown for memos without a part; tidied like a built-in name but not one of them.
inline QString otherTakesName() { return QStringLiteral("Other takes"); }

// The built-in part names a memo or song name spells, each once, in the order of their
// first place in it ("Chorus idea" gives Chorus; "prechorus into chorus" gives Pre chorus,
// Chorus). A name inside a longer word counts ("introduction" gives Intro).
QStringList findPartNames(const QString &name);

// The same, through a process-wide cache; any thread.
QStringList findPartNamesCached(const QString &name);

// A typed part name tidied: blanks collapsed, at most 24 characters, and written exactly
// like a built-in name (or "Other takes") when it is one ignoring case.
QString cleanPartName(const QString &typed);

// A label made into a section's name: any capitals and blanks give the built-in spelling
// ("Pre chorus"), a name of the user's own keeps its letters ("Middle eight"), and one far
// too long is cut to 24 characters.
bool sectionsFromLabelsExamplesHold();

} // namespace vellory
