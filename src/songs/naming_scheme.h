#pragma once
// The three naming styles memo names are written in, stored by their raw text.
#include <QString>
#include <optional>

namespace vellory {

enum class NamingScheme { songPartKeyBPM, plainWords, lowercase };

// "songPartKeyBPM", "plainWords", "lowercase".
QString rawValue(NamingScheme scheme);
// The style a raw text names, or nothing for any other text.
std::optional<NamingScheme> namingSchemeFromRaw(const QString &raw);

} // namespace vellory
