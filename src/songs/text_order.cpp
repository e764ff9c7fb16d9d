#include "songs/text_order.h"

#include <QTextBoundaryFinder>

namespace vellory {

namespace {

// Code point order of two differing UTF-16 units: surrogates (D800-DFFF) stand for code
// points above FFFF, so they must sort after E000-FFFF.
int unitOrder(char16_t u)
{
    if (u >= 0xD800)
        return u >= 0xE000 ? u - 0x800 : u + 0x2000;
    return u;
}

int compareUnits(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *pa = reinterpret_cast<const char16_t *>(a.constData());
    const char16_t *pb = reinterpret_cast<const char16_t *>(b.constData());
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] != pb[i])
            return unitOrder(pa[i]) - unitOrder(pb[i]);
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

bool sameText(const QString &a, const QString &b)
{
    // Plain texts come back from canonicalText as they are, so unequal ones stay unequal.
    return a == b || canonicalText(a) == canonicalText(b);
}

int compareText(const QString &a, const QString &b)
{
    if (a == b)
        return 0;
    return compareUnits(canonicalText(a), canonicalText(b));
}

QStringList characters(const QString &text)
{
    QStringList out;
    out.reserve(text.size());
    bool simple = true;
    for (const QChar c : text) {
        // Below U+0300 every unit is a character of its own, but for CR LF.
        if (c.unicode() >= 0x300 || c.unicode() == u'\r') {
            simple = false;
            break;
        }
    }
    if (simple) {
        for (const QChar c : text)
            out.append(QString(c));
        return out;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

} // namespace vellory
