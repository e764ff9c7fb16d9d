#include "songs/safe_file_name.h"

#include "songs/text_order.h"

namespace vellory {

namespace {
constexpr qsizetype kMaxNameBytes = 200;
} // namespace

QString safeFileName(const QString &text)
{
    // Names are written composed: the file system keeps the bytes as given, and a decomposed
    // "é" would show as a different name from the same title typed here.
    QString t = text.normalized(QString::NormalizationForm_C);
    t.replace(QLatin1Char('/'), QLatin1Char(' ')).replace(QLatin1Char(':'), QLatin1Char(' '));
    t = t.simplified(); // runs of white space, line breaks included, become one blank

    QStringList chars = characters(t);
    if (chars.size() > 120)
        chars = chars.mid(0, 120);
    QString joined = chars.join(QString());
    while (!chars.isEmpty() && joined.normalized(QString::NormalizationForm_D).size() >= 248) {
        chars.removeLast();
        joined = chars.join(QString());
    }
    // Linux file systems allow 255 bytes per name: 120 characters of CJK or emoji exceed that,
    // so the name is cut to 200 UTF-8 bytes, whole characters only (room for " 12.wav").
    while (!chars.isEmpty() && joined.toUtf8().size() > kMaxNameBytes) {
        chars.removeLast();
        joined = chars.join(QString());
    }

    qsizetype first = 0, last = joined.size();
    auto trimmable = [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(' '); };
    while (first < last && trimmable(joined[first]))
        ++first;
    while (last > first && trimmable(joined[last - 1]))
        --last;
    joined = joined.mid(first, last - first);
    return joined.isEmpty() ? QStringLiteral("Untitled") : joined;
}

} // namespace vellory
