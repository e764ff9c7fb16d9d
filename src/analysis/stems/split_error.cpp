/*
 * Builds the stem code's error values: each factory fixes the domain and starts with no underlying
 * error, wrapping chains one onto a copy, and text joins the chain into one line.
 */
#include "analysis/stems/split_error.h"

#include <cstring>

namespace vellory {

SplitError SplitError::app(Code code, QString description)
{
    return SplitError{Domain::App, int(code), std::move(description), nullptr};
}

SplitError SplitError::posix(int errnoValue, QString description)
{
    // A caller's own description wins over the system's text for the errno.
    if (description.isEmpty())
        description = QString::fromLocal8Bit(std::strerror(errnoValue));
    return SplitError{Domain::Posix, errnoValue, std::move(description), nullptr};
}

SplitError SplitError::media(int code, QString description)
{
    return SplitError{Domain::Media, code, std::move(description), nullptr};
}

SplitError SplitError::cancelled()
{
    return SplitError{Domain::Cancelled, 0, QStringLiteral("cancelled"), nullptr};
}

SplitError SplitError::wrapping(SplitError inner) const
{
    SplitError outer = *this;
    outer.underlying = std::make_shared<const SplitError>(std::move(inner));
    return outer;
}

QString SplitError::text() const
{
    // Code 5 without a description, wrapped in an error described as "Write failed", reads "Write
    // failed: error 5".
    QString line = description.isEmpty() ? QStringLiteral("error %1").arg(code) : description;
    if (underlying)
        line += QStringLiteral(": ") + underlying->text();
    return line;
}

} // namespace vellory
