#pragma once
// A made app model whose launch arguments a test sets: the self-check sessions read their
// switches from them.
#include "model/model_fixture.h"
#include "platform/defaults.h"

#include <QStringList>
#include <algorithm>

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
    // How many of the log's lines begin with `prefix`.
    int count(const QString &prefix) const
    {
        const QStringList lines = log.lines();
        return int(std::count_if(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.startsWith(prefix); }));
    }
};

} // namespace vellory::testing
