/*
 * Builds failures from errno values, chains them and searches or prints the chain. A chain runs
 * from the outermost failure inward through shared, constant links, so copies of a failure can
 * share the same causes.
 */
#include "platform/result.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vellory {

namespace {

ErrorKind kindOfErrno(int errnoValue)
{
    switch (errnoValue) {
    case ENOSPC:
    case EDQUOT:
        return ErrorKind::noSpace;
    case EROFS:
        return ErrorKind::readOnly;
    case EACCES:
        return ErrorKind::noPermission;
    case ENOENT:
        return ErrorKind::notFound;
    default:
        return ErrorKind::failed;
    }
}

} // namespace

Failure Failure::fromErrno(int errnoValue, QString message)
{
    if (message.isEmpty())
        message = QString::fromLocal8Bit(std::strerror(errnoValue));
    return of(kindOfErrno(errnoValue), std::move(message));
}

Failure Failure::wrapping(Failure inner) const
{
    // Works on a copy, so this failure is unchanged; an underlying failure it already had is
    // replaced in the copy.
    Failure outer = *this;
    outer.underlying = std::make_shared<const Failure>(std::move(inner));
    return outer;
}

bool Failure::anyOf(std::initializer_list<ErrorKind> kinds) const
{
    for (const Failure *f = this; f; f = f->underlying.get())
        if (std::find(kinds.begin(), kinds.end(), f->kind) != kinds.end())
            return true;
    return false;
}

QString Failure::text() const
{
    QString line = message.isEmpty() ? QStringLiteral("failed") : message;
    // Recursion puts the outermost message first: "save failed" wrapping "disk full" reads "save
    // failed: disk full".
    if (underlying)
        line += QStringLiteral(": ") + underlying->text();
    return line;
}

} // namespace vellory
