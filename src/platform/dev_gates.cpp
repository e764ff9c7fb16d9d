/*
 * Decides from the defaults store whether developer film and frame marks are on; the film gate
 * follows the store at once, the marks gate keeps its first answer.
 */
#include "platform/dev_gates.h"

#include "platform/app_identity.h"
#include "platform/defaults.h"

#include <optional>

namespace vellory {
namespace {

// Empty means not asked yet, so a kept false is not worked out again.
std::optional<bool> g_devMarks;

} // namespace

bool devFilmIsOn()
{
    const Defaults &defaults = Defaults::shared();
    if (!defaults.boolValue(QStringLiteral("devTools")))
        return false;
    const QVariant film = defaults.value(QStringLiteral("devFilm"));
    return film.isValid() && film.canConvert<QString>();
}

bool devMarksOn()
{
    if (!g_devMarks)
        g_devMarks = devMarksAnswer(isSelfCheckBuild(), Defaults::shared());
    return *g_devMarks;
}

bool devMarksAnswer(bool selfCheckBuild, const Defaults &defaults)
{
    return selfCheckBuild && defaults.boolValue(QStringLiteral("devMarks"));
}

bool frameMarksOn() { return devFilmIsOn() || devMarksOn(); }

void forgetDevMarksForTests() { g_devMarks.reset(); }

} // namespace vellory
