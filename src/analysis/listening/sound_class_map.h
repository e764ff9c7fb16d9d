#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

namespace vellory {

// Classifier identifier to app label, for every identifier the classifier knows that
// counts as one of the app's sounds. Built once per process on first use, thread-safely,
// and written to the log in full so a log shows exactly which classes count.
const QMap<QString, QString> &soundClassMap();

// Builds such a map from a list of known identifiers, logging as it goes (the lists in
// groups of 25 identifiers and 15 pairs).
QMap<QString, QString> buildSoundClassMap(const QStringList &known);

} // namespace vellory
