#include "songs/naming_scheme.h"

namespace vellory {

QString rawValue(NamingScheme scheme)
{
    switch (scheme) {
    case NamingScheme::songPartKeyBPM:
        return QStringLiteral("songPartKeyBPM");
    case NamingScheme::plainWords:
        return QStringLiteral("plainWords");
    case NamingScheme::lowercase:
        return QStringLiteral("lowercase");
    }
    return QStringLiteral("songPartKeyBPM");
}

std::optional<NamingScheme> namingSchemeFromRaw(const QString &raw)
{
    for (const NamingScheme scheme : {NamingScheme::songPartKeyBPM, NamingScheme::plainWords, NamingScheme::lowercase})
        if (raw == rawValue(scheme))
            return scheme;
    return std::nullopt;
}

} // namespace vellory
