/*
 * Turns the classifier's identifiers into a lookup to app labels by running each through
 * soundLabel() and keeping those that get one. The whole input and the kept pairs are logged in
 * batches. soundClassMap() does this once and hands out a reference to the stored map.
 */
#include "analysis/listening/sound_class_map.h"

#include "analysis/listening/sound_label_rules.h"
#include "platform/classifier/sound_classifier.h"
#include "platform/logger.h"

namespace vellory {

namespace {

// 60 items in groups of 25 give lines of 25, 25 and 10. group must be above zero, or the loop
// would not advance.
void logInGroups(const char *format, const QStringList &items, qsizetype group)
{
    for (qsizetype at = 0; at < items.size(); at += group)
        appLogger().log(format, items.mid(at, group).join(QLatin1Char(' ')));
}

} // namespace

QMap<QString, QString> buildSoundClassMap(const QStringList &known)
{
    appLogger().log("Sound classifier has %{public}ld classes", long(known.size()));
    logInGroups("Sound classes: %{public}s", known, 25);
    QMap<QString, QString> map;
    for (const QString &identifier : known) {
        if (const std::optional<QString> label = soundLabel(identifier))
            map.insert(identifier, *label);
    }
    QStringList pairs; // QMap keeps identifiers sorted
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + it.value());
    logInGroups("Sound classes used: %{public}s", pairs, 15);
    return map;
}

const QMap<QString, QString> &soundClassMap()
{
    static const QMap<QString, QString> map = buildSoundClassMap(SoundClassifier::knownClassifications());
    return map;
}

} // namespace vellory
