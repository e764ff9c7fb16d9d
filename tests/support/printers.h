#pragma once
// Readable Qt values in test failures. In the global namespace, where the types
// live, so the test framework finds them.
#include <QString>
#include <QUuid>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QUuid &id, std::ostream *os) { *os << id.toString().toStdString(); }
