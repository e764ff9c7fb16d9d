// The live update check against a release file in the private folder: a missing or planted
// file stops it with one line and changes nothing; the skip rule is measured (a check that
// shows a skipped version on the daily check fails it); the release source and the skipped
// version are put back.
#include "model/model_fixture.h"
#include "platform/temp_folder.h"
#include "selfcheck/session26/live_update_check.h"
#include "ui/updates/update_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Runs the live update check to its end on the test clock and judges it by its log line and by
// what it leaves behind. A test puts kLive, or something that is no usable release, into the
// private folder; flow drives the coroutine and report picks out the newest result line. SkipRule
// needs no file: it hands noteSkipRule a small fake check instead. The runtime folder variable,
// the fetch override, the defaults and the top-level windows belong to the whole process, so the
// fixture puts back the variable, clears the override and deletes the update windows.
const LatestRelease kLive{QStringLiteral("1.0"), 3, QStringLiteral("13.0"),
                          QStringLiteral("https://download.example.invalid/Vellory-1.0.dmg"),
                          {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}};

class LiveUpdateCheck : public ModelTest
{
protected:
    // The runtime folder is pointed at this test's own directory before anything asks for a path.
    // The assert proves that privateTempRoot follows the variable; if it did not, the tests would
    // read and write in the user's real folder.
    void SetUp() override
    {
        ModelTest::SetUp();
        // qgetenv gives an empty array both for an unset variable and for one set to nothing.
        // Whether it was set is therefore kept apart, and TearDown uses it to choose between
        // restoring and unsetting.
        m_hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
        ASSERT_TRUE(privateTempRoot().startsWith(m_dir.path()));
    }
    void TearDown() override
    {
        updateFetchOverride() = {};
        // Every update window the check showed goes now, so no later test finds one up.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("updates"))
                delete window;
        // processEvents does not deliver deferred deletes when no event loop is running, so they
        // are asked for by type. What those deletes post in turn is handled by the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (m_hadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_runtime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        ModelTest::TearDown();
    }
    QString livePath() const { return QDir(privateTempRoot()).filePath(QStringLiteral("live-latest.json")); }
    // A failed assert in here leaves only this helper, so the calling test goes on without the
    // file and fails at its own expectations.
    void writeLive(const QByteArray &bytes) const
    {
        QFile file(livePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Runs the coroutine to its end on the test clock.
    template <typename Task> void runToEnd(Task task, const std::function<bool()> &ended)
    {
        // The call runs the coroutine up to its first wait; from there on only the clock steps
        // below can move it.
        task();
        // At most 2000 steps of 50 ms, which is 100 seconds of test time, so a check that hangs
        // ends in a failed assert and not in an endless loop.
        for (int i = 0; i < 2000 && !ended(); ++i)
            clock.advance(50);
        ASSERT_TRUE(ended());
    }
    bool flow(AppModel &model)
    {
        std::optional<bool> result;
        runToEnd([&] {
            // The result and the model are passed as parameters, which the coroutine frame keeps.
            // Captures would live in the lambda object, and that is gone after this statement
            // while the coroutine may still be waiting.
            [](std::optional<bool> &out, AppModel &m) -> QCoro::Task<> { out = co_await session26LiveUpdateTest(m); }(
                result, model);
        }, [&] { return result.has_value(); });
        // The assert in runToEnd returns from runToEnd alone, so an unfinished check still gets
        // here with no value and counts as false.
        return result.value_or(false);
    }
    QString report() const
    {
        const QStringList lines = log.lines().filter(QStringLiteral("Live update test: "));
        return lines.isEmpty() ? QString() : lines.last();
    }

    QTemporaryDir m_dir;
    bool m_hadRuntime = false;
    QByteArray m_runtime;
};

TEST_F(LiveUpdateCheck, NoFileOrAPlantedLinkIsTheOneLineAndNothingChanges)
{
    AppModel &model = make();
    // A known skipped version is set first, so the end of the test can tell "left alone" from
    // "never there".
    Defaults::shared().setValue(QStringLiteral("updatesSkippedVersion"), QStringLiteral("0.9"));
    const QString line = QStringLiteral("Live update test: no live-latest.json in the test app's temp folder, or it "
                                        "can't be read. Holds: false");

    EXPECT_FALSE(flow(model));
    EXPECT_TRUE(report().endsWith(line));

    // A link in the private folder is never followed, even to a good release file.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("release.json"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLive.toJson());
    file.close();
    ASSERT_TRUE(QFile::link(target, livePath()));
    EXPECT_FALSE(readLiveRelease());
    EXPECT_FALSE(flow(model));
    // One line from the run without a file and one from the run with the link: both causes give
    // the same text, once per run.
    EXPECT_EQ(log.lines().filter(line).size(), 2);

    // This takes away the link and not its target. With the link still in place, writeLive would
    // open through it and write into the file elsewhere.
    QFile::remove(livePath());
    writeLive("{\"version\": \"1.0\"}");
    EXPECT_FALSE(readLiveRelease()) << "not a release";
    EXPECT_FALSE(updateFetchOverride());
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("updatesSkippedVersion")), "0.9");
    // The time of the last check is stored under this key, so an invalid value shows that both
    // runs stopped before the app's own check.
    EXPECT_FALSE(Defaults::shared().value(QStringLiteral("updatesLastChecked")).isValid()) << "no check ran";
}

TEST_F(LiveUpdateCheck, TheAppsOwnCheckOnTheFileAndEverythingPutBack)
{
    AppModel &model = make();
    writeLive(kLive.toJson());
    // Two rounds, because putting back has two forms: with no skipped version the key must be
    // absent again, and with "0.5" it must hold "0.5" again.
    for (const std::optional<QString> &skipped : {std::optional<QString>(), std::optional<QString>("0.5")}) {
        if (skipped)
            Defaults::shared().setValue(QStringLiteral("updatesSkippedVersion"), *skipped);
        else
            Defaults::shared().remove(QStringLiteral("updatesSkippedVersion"));
        EXPECT_TRUE(flow(model)) << report().toStdString();
        const QString line = report();
        // kLive is build 3 of 1.0, so build 2 is the near case that must be offered it and build 3
        // the one that must not.
        EXPECT_TRUE(line.contains("build 2 is offered it (true); build 3 itself is not (true) ok"));
        EXPECT_TRUE(line.contains("a window shows true (wanted true); it came to \"newer\" ok"));
        EXPECT_TRUE(line.contains("a skipped version stays hidden on the daily check (true) and shows on a check that "
                                  "is asked for (true); skipping is by version (1.0) ok"))
            << line.toStdString();
        // The raw value is read because a string alone could not tell a removed key from one left
        // behind empty.
        const QVariant now = Defaults::shared().value(QStringLiteral("updatesSkippedVersion"));
        EXPECT_EQ(now.isValid(), skipped.has_value());
        if (skipped) {
            EXPECT_EQ(now.toString(), *skipped);
        }
        EXPECT_FALSE(updateFetchOverride());
        EXPECT_FALSE(updateWindow() && updateWindow()->isVisible());
    }
}

class SkipRule : public LiveUpdateCheck
{
protected:
    // A stand-in for the app's check: `daily` and `asked` say whether each shows the release.
    QString noteWith(bool offered, bool daily, bool asked)
    {
        Session24Tests::Checks checks;
        bool ended = false;
        // The flag is true for a check the user asked for and false for the daily one, so each
        // kind of check can be made to show or hide the release separately.
        UpdateCheckRun run = [daily, asked](bool manual) -> QCoro::Task<> {
            if (manual ? asked : daily)
                showUpdateWindow(kLive, manual);
            co_return;
        };
        [](Session24Tests::Checks &c, bool o, UpdateCheckRun r, bool &done) -> QCoro::Task<> {
            co_await noteSkipRule(c, kLive, o, std::move(r));
            done = true;
        }(checks, offered, run, ended);
        // Nothing advances the clock here, so noteSkipRule has to finish within the call above;
        // with this fake check it has nothing to wait for.
        EXPECT_TRUE(ended);
        EXPECT_EQ(checks.notes.size(), 1);
        // value(0) gives an empty string for an empty list, so a missing note fails the
        // expectations and does not crash the test.
        return checks.notes.value(0);
    }
};

TEST_F(SkipRule, MeasuredOnTheDailyAndTheAskedForCheck)
{
    make();
    const struct
    {
        const char *what;
        bool offered, daily, asked;
        const char *ending;
    } cases[] = {
        {"quiet daily, shown when asked", true, false, true, " ok"},
        {"a daily check that shows the skipped version", true, true, true, " FAILED"},
        {"an asked-for check that shows nothing", true, false, false, " FAILED"},
        {"a release not offered here", false, false, false,
         " skipped: this build is not offered the live file, so it has nothing to skip"},
    };
    for (const auto &c : cases) {
        const QString note = noteWith(c.offered, c.daily, c.asked);
        EXPECT_TRUE(note.startsWith("a skipped version stays hidden on the daily check")) << c.what;
        EXPECT_TRUE(note.endsWith(QString::fromLatin1(c.ending))) << c.what << ": " << note.toStdString();
        // Checked after each case, since a window left up by one case would make the next one look
        // as if its check had shown the release.
        EXPECT_FALSE(updateWindow() && updateWindow()->isVisible()) << c.what;
    }
}

} // namespace
} // namespace vellory::testing
