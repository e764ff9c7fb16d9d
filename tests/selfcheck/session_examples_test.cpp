// The sessions' examples lists run in session order, whatever order the table gives them.
#include "model/model_fixture.h"
#include "selfcheck/examples/session_examples.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class SessionExamples : public ModelTest
{
};

TEST_F(SessionExamples, RunInSessionOrder)
{
    AppModel &model = make();
    QList<int> ran;
    QList<SessionExamplesList> lists;
    for (int session : {22, 15, 27, 16, 20})
        lists << SessionExamplesList{session, [&ran, session](AppModel &) { ran << session; }};
    lists << SessionExamplesList{17, {}}; // a row whose list is not there runs nothing
    runSessionExamples(model, lists);
    EXPECT_EQ(ran, QList<int>({15, 16, 20, 22, 27}));
}

} // namespace
} // namespace vellory::testing
