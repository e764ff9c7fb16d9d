/*
 * Turns a width switch and the machine's processor count into a worker count. The two keyed
 * overloads feed the last one, which touches no global state.
 */
#include "analysis/parallel_width.h"

#include "platform/defaults.h"

#include <QThread>
#include <algorithm>

namespace vellory {

int parallelWidth(const char *key, int wanted) { return parallelWidth(key, wanted, QThread::idealThreadCount()); }

int parallelWidth(const char *key, int wanted, int processors)
{
    const QVariant asked = Defaults::shared().switchValue(QString::fromLatin1(key));
    bool isNumber = false;
    const qint64 askedWidth = asked.toLongLong(&isNumber);
    return parallelWidth(wanted, processors, asked.isValid() && isNumber ? std::optional(askedWidth) : std::nullopt);
}

int parallelWidth(int wanted, int processors, std::optional<qint64> asked)
{
    const int cap = processors >= 4 ? processors - 2 : 1;
    // A switch value is held to 1048576 before it narrows to int; the processor cap still applies,
    // so 20 asked on 8 processors gives 6.
    if (asked && *asked >= 1)
        wanted = int(std::min<qint64>(*asked, 1 << 20));
    return wanted < 1 ? 1 : std::min(cap, wanted);
}

} // namespace vellory
