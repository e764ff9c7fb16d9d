/*
 * Orders names by locale, ignoring case and reading digits as numbers, so "Take 2" precedes "Take
 * 10".
 */
#include "model/name_order.h"

#include <QCollator>
#include <QLocale>

namespace vellory {

bool nameComesFirst(const QString &a, const QString &b)
{
    static const QCollator collator = [] {
        QLocale locale;
        // The C locale is replaced by US English before the collator is built.
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator c(locale);
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b) < 0;
}

} // namespace vellory
