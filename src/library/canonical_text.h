#pragma once
// The one rule by which memo ids, file names and names compare: canonically equivalent
// texts are the same text.
#include <QString>

namespace vellory {

// The canonically composed form (NFC); text that cannot change comes back as it is, cheaply.
QString canonicalText(const QString &text);

} // namespace vellory
