/*
 * Compares names through one shared collator, set up on first use, so that direct comparison and
 * sort keys follow the same rules.
 */
#include "platform/name_order.h"

#include <QCollator>
#include <QLocale>

namespace vellory {

namespace {

const QCollator &nameCollator()
{
    static const QCollator collator = [] {
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator c(locale);
        // Runs of digits compare as numbers, so "track 2" comes before "track 10".
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

bool nameComesFirst(const QString &a, const QString &b) { return nameCollator().compare(a, b) < 0; }

QCollatorSortKey nameOrderKey(const QString &name) { return nameCollator().sortKey(name); }

} // namespace vellory
