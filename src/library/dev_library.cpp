/*
 * Turns a launch switch into a saved recordings bookmark, in self-check builds only.
 */
#include "library/dev_library.h"

#include "library/recordings_folder.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/logger.h"

namespace vellory {

void applyDevLibrary()
{
    if (!isSelfCheckBuild())
        return;
    const Defaults &defaults = Defaults::shared();
    // A bookmark already saved wins over the switch, so later launches with the same switch leave
    // it alone and log nothing.
    if (!defaults.contains(QStringLiteral("devLibrary")) || hasRecordingsBookmark())
        return;
    const QString text = defaults.stringValue(QStringLiteral("devLibrary"));
    const Result<QByteArray> saved = saveRecordingsBookmark(text);
    if (saved)
        appLogger().log("Dev library: %{public}s", text);
    else
        appLogger().error("Dev library failed: %{public}s", saved.error());
}

} // namespace vellory
