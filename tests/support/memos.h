#pragma once
// Memos made up for tests, as the library would list them.
#include "library/memo.h"

#include <QDateTime>
#include <optional>

namespace vellory::test {

// 2024-01-01 00:00 UTC plus `minutes`: dates that order memos.
inline QDateTime minute(int minutes) { return QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addSecs(60LL * minutes); }

// A memo at /recordings/<id>.m4a titled `title` (its original title too), recorded
// `minutes` into 2024 and `seconds` long.
inline Memo memo(const QString &id, const QString &title, int minutes = 0, std::optional<double> seconds = 30.0)
{
    Memo m;
    m.id = id;
    m.url = QStringLiteral("/recordings/") + id + QStringLiteral(".m4a");
    m.title = title;
    m.originalTitle = title;
    m.date = minute(minutes);
    m.duration = seconds;
    return m;
}

} // namespace vellory::test
