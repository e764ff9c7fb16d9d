#pragma once
// Session 25's update check test: the real daily and asked-for checks driven through a fake
// fetch that records every request and answers with a release record the test changes
// between steps, or fails on demand. The three update settings are put back at the end.
// Main thread.
#include "model/updates/update_rules.h"
#include "platform/https_fetch.h"
#include "ui/updates/update_check.h"

#include <QList>
#include <QNetworkRequest>
#include <memory>
#include <qcoro/qcorotask.h>

namespace vellory {

// The cells the fake fetch shares with the test.
struct FakeReleaseCells
{
    QList<QNetworkRequest> requests;
    bool failing = false;
    LatestRelease release;
};
// Records the request, then answers the release record, or fails when `failing` is set.
UpdateFetch fakeReleaseFetch(std::shared_ptr<FakeReleaseCells> cells);

// The request is the plain one: the release file's address, no cookies sent or kept, the
// "Vellory" user agent and a 5 s limit.
bool isPlainReleaseRequest(const QNetworkRequest &request);

QCoro::Task<bool> session25UpdateTest();

} // namespace vellory
