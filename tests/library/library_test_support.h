#pragma once
// Small helpers shared by the library tests.
#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace vellory::testing {

// Makes an SQLite database at `path` by running `sql` (several statements).
bool makeDatabase(const QString &path, const QString &sql);

// `folder` itself (as ".") and every entry under it with its bytes' hash, size, mode,
// modification and change times.
QMap<QString, QString> folderFingerprint(const QString &folder);

// Sets a file's modification time.
bool setModified(const QString &path, const QDateTime &when);

} // namespace vellory::testing
