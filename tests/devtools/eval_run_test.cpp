// How the evaluation run ends: "Eval done" after the run, and with `evalQuit` the ending a
// second later on the model's clock, only where the self-check build reads the switch.
#include "devtools/eval/eval_report.h"
#include "devtools/eval/eval_run.h"
#include "model/model_fixture.h"
#include "platform/app_identity.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using namespace vellory::testing;

class EvalRunTest : public ModelTest
{
};

TEST_F(EvalRunTest, EvalQuitEndsASecondAfterEvalDoneOnlyInTheSelfCheckBuild)
{
    struct Case
    {
        const char *what;
        bool selfCheckBuild;
        bool evalQuit;
        bool ends;
    };
    const Case cases[] = {
        {"self-check build, evalQuit on", true, true, true},
        {"self-check build, evalQuit off", true, false, false},
        {"plain build: evalQuit is not read", false, true, false},
    };
    for (const Case &c : cases) {
        std::optional<ActAsSelfCheckBuild> acting;
        if (c.selfCheckBuild)
            acting.emplace();
        Defaults::shared().resetForTests();
        log.clear();
        if (c.evalQuit)
            Defaults::shared().setValue(QStringLiteral("evalQuit"), true);
        AppModel &model = make();
        bool ended = false;
        EvalReport::startEvalRun(model, EvalReport::EvalEnding{[&ended] { ended = true; }});
        EXPECT_TRUE(log.contains(QStringLiteral("Eval: no answer key at ") + EvalReport::answerKeyPath())) << c.what;
        EXPECT_TRUE(log.contains(QStringLiteral("Eval done"))) << c.what;
        clock.advance(999);
        EXPECT_FALSE(ended) << c.what << ": not before the second is out";
        clock.advance(1);
        EXPECT_EQ(ended, c.ends) << c.what;
        clock.advance(60 * 1000); // a run that does not end leaves nothing waiting
        app.reset();
    }
}

// Acting as the self-check build from before the fixture's set-up to after its tear-down,
// so the data folder it clears is that build's.
class EvalRunSelfCheckTest : public ModelTest
{
protected:
    ActAsSelfCheckBuild acting;
};

// The report carries the label the self-check build was launched with, the empty text
// without one; a key whose memos the library does not hold still gives its report.
TEST_F(EvalRunSelfCheckTest, TheReportCarriesEvalLabel)
{
    QDir().mkpath(QFileInfo(EvalReport::answerKeyPath()).path());
    QFile key(EvalReport::answerKeyPath());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write(R"({"songs": [{"id": "S1", "name": "Porch", "memos": ["a"]}], "loose": [], "memos": {"a": {"song": "S1"}},
                  "joins": [], "notThis": {}, "strayDismissals": {}, "removed": []})");
    key.close();
    for (const std::optional<QString> &label : {std::optional<QString>(QStringLiteral("ci")), std::optional<QString>()}) {
        log.clear();
        Defaults::shared().setValue(QStringLiteral("evalLabel"), label ? QVariant(*label) : QVariant());
        AppModel &model = make();
        EvalReport::startEvalRun(model, EvalReport::EvalEnding{[] {}});
        for (int step = 0; step < 200 && !log.contains(QStringLiteral("Eval done")); ++step)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(log.contains(QStringLiteral("Eval done"))) << log.lines().join('\n').toStdString();
        QFile report(QFileInfo(EvalReport::answerKeyPath()).path() + QStringLiteral("/report-latest.json"));
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        const QJsonObject written = QJsonDocument::fromJson(report.readAll()).object();
        EXPECT_EQ(written.value("label").toString(), label.value_or(QString()));
        EXPECT_EQ(written.value("memos").toInt(-1), 0) << "the library holds none of the key's memos";
        app.reset();
    }
}

} // namespace
} // namespace vellory
