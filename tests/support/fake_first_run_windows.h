#pragma once
// The windows' answers for the first run from a flag, counting what was asked of them, in
// place on `model` for the fake's life.
#include "model/firstrun/first_run_model.h"

#include <QPointer>

namespace vellory::test {

class FakeFirstRunWindows final : public FirstRunWindows
{
public:
    explicit FakeFirstRunWindows(FirstRunModel &model) : m_model(&model) { model.setWindows(this); }
    ~FakeFirstRunWindows() override
    {
        if (m_model)
            m_model->setWindows(nullptr);
    }
    FakeFirstRunWindows(const FakeFirstRunWindows &) = delete;
    FakeFirstRunWindows &operator=(const FakeFirstRunWindows &) = delete;

    bool applicationActive() const override { return active; }
    void requestAttention() override { ++attention; }
    void closeWindows() override { ++closes; }

    bool active = true;
    int attention = 0;
    int closes = 0;

private:
    QPointer<FirstRunModel> m_model;
};

} // namespace vellory::test
