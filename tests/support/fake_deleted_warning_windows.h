#pragma once
// The windows' answers for the Recently Deleted warning, from two flags, in place on `model`
// for the fake's life.
#include "model/recentlydeleted/recently_deleted_model.h"

#include <QPointer>

namespace vellory::test {

class FakeDeletedWarningWindows final : public DeletedWarningWindows
{
public:
    explicit FakeDeletedWarningWindows(RecentlyDeletedModel &model) : m_model(&model) { model.setWarningWindows(this); }
    ~FakeDeletedWarningWindows() override
    {
        if (m_model)
            m_model->setWarningWindows(nullptr);
    }
    FakeDeletedWarningWindows(const FakeDeletedWarningWindows &) = delete;
    FakeDeletedWarningWindows &operator=(const FakeDeletedWarningWindows &) = delete;

    bool settingsWindowIsKey() const override { return settingsKey; }
    bool tourRunning() const override { return touring; }

    bool settingsKey = false;
    bool touring = false;

private:
    QPointer<RecentlyDeletedModel> m_model;
};

} // namespace vellory::test
