#pragma once
// The live update check: the app's own update check run against a release file put in the
// app's private temporary folder instead of the network, its offer, link and window
// compared with the release rules, the skip rule measured on the daily and the asked-for
// check; the release source and the skipped version put back. Main thread.
#include "model/updates/update_rules.h"
#include "selfcheck/examples/checks.h"
#include "ui/updates/update_check.h"

#include <functional>

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

inline constexpr const char *kLiveReleaseFileName = "live-latest.json";

// The flow's own offer rule (no system test): a newer version, or the same one with a
// higher build.
bool liveReleaseOffered(const LatestRelease &release, const QString &version, qint64 build);

// "live-latest.json" of the private temporary folder, read within the release file's size
// cap and decoded strictly; none when missing, unreadable or not a release.
std::optional<LatestRelease> readLiveRelease(QByteArray *bytes = nullptr);

// Sets the release source back, stores the skipped version again (removes the key for
// none) and closes any update window.
void restoreUpdateState(UpdateFetch fetch, const std::optional<QString> &skipped);

// Whether a shown update window offers the release (not the up-to-date answer).
bool updateWindowOffers(const LatestRelease &release);

// One update check awaited to its end, then 400 ms for its window to come up.
using UpdateCheckRun = std::function<QCoro::Task<>(bool manual)>;
QCoro::Task<> runUpdateCheck(bool manual);

// The skip rule, measured with `run`: with the release's version skipped the daily check
// shows no window and an asked-for one offers the release. A skip line when the release is
// not offered here at all. Leaves the version skipped and no update window open.
QCoro::Task<> noteSkipRule(Session24Tests::Checks &checks, LatestRelease release, bool offeredHere,
                           UpdateCheckRun run);

// Writes "Live update test: …" and gives whether every note holds.
QCoro::Task<bool> session26LiveUpdateTest(AppModel &app);

} // namespace vellory
