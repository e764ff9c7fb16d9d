#pragma once
// The update check: once a day at launch while the switch is on, and whenever the user
// asks. Fetches the release file, decides, records the outcome and shows the update
// window when there is something to show. Main thread only.
#include "model/updates/update_rules.h"
#include "platform/https_fetch.h"

#include <QString>
#include <functional>

namespace vellory {

// The "checkForUpdates" setting; anything but a stored false counts as on.
bool updateChecksOn();

// The launch check: when on and due, starts a daily check on a later turn; returns at once.
void checkForUpdatesIfDue();

// One check. Stores now in "updatesLastChecked" first; `done` (if given) runs once the
// outcome is recorded. Never fails to its caller.
void checkForUpdates(bool manual, std::function<void()> done = {});

// Stands in for the network fetch when set (the self-check harness installs one); its
// answer is taken as it is, with no status check.
using UpdateFetch = std::function<void(const QNetworkRequest &, std::function<void(FetchAnswer)>)>;
UpdateFetch &updateFetchOverride();

// The outcome of the most recent check that reached its end: one of the six texts of
// `updateOutcome`, empty before the first.
QString &lastUpdateOutcome();

} // namespace vellory
