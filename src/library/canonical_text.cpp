#include "library/canonical_text.h"

namespace vellory {

namespace {

// Below U+0300 nothing composes or decomposes.
bool isPlain(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x300)
            return false;
    return true;
}

} // namespace

QString canonicalText(const QString &text)
{
    return isPlain(text) ? text : text.normalized(QString::NormalizationForm_C);
}

} // namespace vellory
