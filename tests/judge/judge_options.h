#pragma once

#include <QString>
#include <QStringList>

namespace vellory::judge {

// The value after `name` among the tool's arguments, taken out of them with it; `otherwise`
// where the option is not given.
inline QString option(QStringList &args, const QString &name, const QString &otherwise)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size())
        return otherwise;
    const QString value = args[at + 1];
    args.remove(at, 2);
    return value;
}

} // namespace vellory::judge
