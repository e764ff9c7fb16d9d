#pragma once
// parts.json: the song parts chosen for memos, written from outside the app model by a
// put-back that set the model's parts itself (the model writes it on its own changes).
#include <QMap>
#include <QString>

namespace vellory {

// Writes `overrides` (memo id -> chosen part) as parts.json.
void savePartsFile(const QMap<QString, QString> &overrides);

} // namespace vellory
