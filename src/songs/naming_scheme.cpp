/*
 * Ties each naming style to its fixed texts and reads a style back from its stored text. Reading
 * compares the text with rawValue() for each listed style, so writing and reading share one
 * spelling. A missing or unknown setting falls back to songPartKeyBPM, so callers of
 * currentNamingScheme() need no error path. Nothing is cached but the constant list of styles.
 */
#include "songs/naming_scheme.h"

#include "platform/defaults.h"

namespace vellory {

const QList<NamingScheme> &allNamingSchemes()
{
    static const QList<NamingScheme> all{NamingScheme::songPartKeyBPM, NamingScheme::plainWords, NamingScheme::lowercase};
    return all;
}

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
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new style lacks its case.
    return QStringLiteral("songPartKeyBPM");
}

std::optional<NamingScheme> namingSchemeFromRaw(const QString &raw)
{
    // The match is exact and case-sensitive: "lowercase" is found, the display text "Lowercase" is
    // not. A style left out of allNamingSchemes() could be written by rawValue() but not read
    // back.
    for (const NamingScheme scheme : allNamingSchemes())
        if (raw == rawValue(scheme))
            return scheme;
    return std::nullopt;
}

NamingScheme namingSchemeFromStored(const std::optional<QString> &stored)
{
    if (!stored)
        return NamingScheme::songPartKeyBPM;
    return namingSchemeFromRaw(*stored).value_or(NamingScheme::songPartKeyBPM);
}

QString title(NamingScheme scheme)
{
    switch (scheme) {
    case NamingScheme::songPartKeyBPM:
        return QStringLiteral("Song_Part_Key_BPM");
    case NamingScheme::plainWords:
        return QStringLiteral("Plain words");
    case NamingScheme::lowercase:
        return QStringLiteral("Lowercase");
    }
    return {};
}

QString example(NamingScheme scheme)
{
    switch (scheme) {
    case NamingScheme::songPartKeyBPM:
        return QStringLiteral("VelvetSky_Chorus_Fmin_92");
    case NamingScheme::plainWords:
        return QStringLiteral("Velvet Sky Chorus 3");
    case NamingScheme::lowercase:
        return QStringLiteral("velvet-sky-chorus-03");
    }
    return {};
}

QString separator(NamingScheme scheme)
{
    switch (scheme) {
    case NamingScheme::songPartKeyBPM:
        return QStringLiteral("_");
    case NamingScheme::plainWords:
        return QStringLiteral(" ");
    case NamingScheme::lowercase:
        return QStringLiteral("-");
    }
    return QStringLiteral("_");
}

NamingScheme currentNamingScheme(const Defaults &defaults)
{
    const QString key = QStringLiteral("namingScheme");
    if (!defaults.contains(key))
        return NamingScheme::songPartKeyBPM;
    return namingSchemeFromStored(defaults.stringValue(key));
}

} // namespace vellory
