#pragma once
#include <QString>
#include <QStringList>

namespace vellory {

// Text rules of the menus' one-line editor and find field. The editor counts
// user-perceived characters (grapheme clusters), never UTF-16 units.
QStringList menuCharacters(const QString &text);

// A control or format character (categories Cc and Cf) or one of the private function-key
// range U+F700–U+F8FF: typed text holding one is refused.
bool hasControlCharacters(const QString &text);
// Anything but letters, marks, digits, punctuation, spaces and tabs (symbols, emoji):
// such keys add nothing to a find text.
bool hasUnsearchableCharacters(const QString &text);

// Clipboard text as the editor takes it: every line-break character becomes one space,
// then control and format characters are dropped, so a paste can never smuggle in what a
// key press could not (NUL, tabs, bidi overrides end up in song and part names).
QString pastedMenuText(const QString &clipboard);

// Spaces and tabs trimmed from both ends (line breaks stay).
QString trimSpacesAndTabs(const QString &text);

} // namespace vellory
