#pragma once
// The three naming styles memo names are written in, stored by their raw text.
#include <QList>
#include <QString>
#include <optional>

namespace vellory {

class Defaults;

enum class NamingScheme { songPartKeyBPM, plainWords, lowercase };

// songPartKeyBPM (the recommended one and the default), plainWords, lowercase.
const QList<NamingScheme> &allNamingSchemes();

// "songPartKeyBPM", "plainWords", "lowercase".
QString rawValue(NamingScheme scheme);
// The style a raw text names, or nothing for any other text.
std::optional<NamingScheme> namingSchemeFromRaw(const QString &raw);
// The style a stored text reads as: any text that names none (a removed style, nonsense,
// nothing stored) reads as the recommended style.
NamingScheme namingSchemeFromStored(const std::optional<QString> &stored);

// "Song_Part_Key_BPM", "Plain words", "Lowercase".
QString title(NamingScheme scheme);
// The fixed example name of each style.
QString example(NamingScheme scheme);
// "_", " ", "-".
QString separator(NamingScheme scheme);

// The app-wide style under the `namingScheme` setting of `defaults`, read afresh on every call.
NamingScheme currentNamingScheme(const Defaults &defaults);

} // namespace vellory
