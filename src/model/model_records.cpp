#include "model/model_records.h"

namespace vellory {

QString songKey(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

} // namespace vellory
