#pragma once
// A made app model whose launch arguments a test sets: the self-check sessions read their
// switches from them.
#include "model/model_fixture.h"
#include "platform/defaults.h"

#include <QStringList>

namespace vellory::testing {

class SelfCheckLaunchTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        make();
    }
    // Launches as vellory-selftest with each of `switches` set to YES.
    void arguments(const QStringList &switches)
    {
        QStringList args{"vellory-selftest"};
        for (const QString &key : switches)
            args << "-" + key << "YES";
        Defaults::shared().setLaunchArguments(args);
    }
};

} // namespace vellory::testing
