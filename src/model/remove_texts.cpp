/*
 * Builds the question and the toast shown around a removal, choosing singular or plural by the
 * count, and reads from the defaults whether the question is asked at all.
 */
#include "model/remove_texts.h"

#include "platform/defaults.h"

#include <QVariant>

namespace vellory {

QString removeConfirmTitle(int count, const std::optional<QString> &title)
{
    // The title is used for a single memo only; with a count of 3 it is ignored even when given.
    if (count == 1 && title)
        return QStringLiteral("Remove \u201C%1\u201D from Vellory?").arg(*title);
    if (count == 1)
        return QStringLiteral("Remove 1 memo from Vellory?");
    return QStringLiteral("Remove %1 memos from Vellory?").arg(count);
}

QString removedToastText(int count)
{
    return count == 1 ? QStringLiteral("Removed 1 memo.") : QStringLiteral("Removed %1 memos.").arg(count);
}

bool askBeforeRemovingSetting(const Defaults &defaults)
{
    // The type is checked first because a stored value can come back as a boolean or as text. Only
    // the exact text "false" turns the question off; a missing value or another type leaves it on.
    const QVariant value = defaults.value(QStringLiteral("askBeforeRemoving"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // The settings file keeps booleans as text.
    if (value.typeId() == QMetaType::QString)
        return value.toString() != u"false";
    return true;
}

bool removeTextsSelfCheck()
{
    const QString title = QStringLiteral("Demo");
    return removeConfirmTitle(1, title) == QStringLiteral("Remove \u201C") + title + QStringLiteral("\u201D from Vellory?")
           && removeConfirmTitle(3, std::nullopt) == QStringLiteral("Remove 3 memos from Vellory?")
           && removedToastText(4) == QStringLiteral("Removed 4 memos.");
}

} // namespace vellory
