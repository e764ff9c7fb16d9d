#include "platform/letter_edits.h"

namespace vellory {

int letterEdits(const QString &a, const QString &b)
{
    return sequenceEdits(a, b);
}

} // namespace vellory
