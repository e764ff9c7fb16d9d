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

// The part menu's fixed rows: the built-in parts, then "Other takes"; a song's own parts
// come after them.
const QStringList &fixedPartChoices();

// Section names from labels: tidied names (blanks collapsed, built-in spellings, a name of the
// user's own keeping its letters, cut at 24 characters), own names told from built-in ones,
// and a song's headings by part.
bool sectionsFromLabelsExamplesHold();

} // namespace vellory
