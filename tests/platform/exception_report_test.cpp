// An exception that nothing catches, as a self-check build tells it in the harness notes.
#include "platform/app_identity.h"
#include "platform/exception_report.h"
#include "platform/harness_note.h"

#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace vellory {
namespace {

// Each stack line is cut to its first three fields, with runs of spaces closed up, and put in
// quotes. A line with fewer fields, such as "a b", stays whole.
TEST(ExceptionReport, TheTextNamesTheExceptionItsReasonAndTheFirstStackLinesCut)
{
    QStringList long20;
    for (int i = 0; i < 20; ++i)
        long20.append(QStringLiteral("%1 vellory 0x%1 main + 12").arg(i));
    // Of the twenty lines only 0 to 15 may appear, each without its trailing "main + 12".
    QStringList first16;
    for (int i = 0; i < 16; ++i)
        first16.append(QStringLiteral("\"%1 vellory 0x%1\"").arg(i));
    struct Case
    {
        const char *what;
        QString reason;
        QStringList stack;
        QString expected;
    };
    const Case cases[] = {
        {"no reason", {}, {QStringLiteral("a b")},
         QStringLiteral("An exception reached the app. Holds: false. std::logic_error: no reason given. At: [\"a b\"]")},
        {"many spaces and fields", QStringLiteral("broken"), {QStringLiteral("3   vellory    0x10  run +  4")},
         QStringLiteral("An exception reached the app. Holds: false. std::logic_error: broken. At: [\"3 vellory 0x10\"]")},
        {"a long stack", QStringLiteral("deep"), long20,
         QStringLiteral("An exception reached the app. Holds: false. std::logic_error: deep. At: [") +
             first16.join(QStringLiteral(", ")) + QLatin1Char(']')},
        {"no stack", QStringLiteral("x"), {},
         QStringLiteral("An exception reached the app. Holds: false. std::logic_error: x. At: []")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(exceptionReportText(QStringLiteral("std::logic_error"), c.reason, c.stack), c.expected) << c.what;
}

TEST(ExceptionReportDeathTest, ASelfCheckBuildNotesAnUncaughtExceptionAndStillEnds)
{
    // Asked for while the build acts as a self-check one, as the child does when it writes. The
    // lambda ends that state before the death test starts.
    const QString notesPath = [] {
        ActAsSelfCheckBuild selfCheck;
        return harnessNotesPath();
    }();
    // A note from an earlier run would otherwise satisfy the checks below even if the child wrote
    // nothing.
    QFile::remove(notesPath);
    // The block runs in a child process, so the handler is never installed in the test process
    // itself. The file is what carries the result back, and the empty pattern accepts whatever the
    // child prints.
    EXPECT_DEATH(
        {
            ActAsSelfCheckBuild selfCheck;
            installExceptionReport();
            // Out of a thread's own function, as out of the event loop: nothing above catches it.
            std::thread([] { throw std::runtime_error("the take is gone"); }).join();
        },
        "");
    QFile notes(notesPath);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly)) << "nothing was noted";
    const QString text = QString::fromUtf8(notes.readAll());
    // The stack differs between runs and machines, so the text is compared only up to the first
    // quote, which still requires at least one stack line.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "An exception reached the app. Holds: false. std::runtime_error: the take is gone. At: [\"")))
        << text.toStdString();
}

} // namespace
} // namespace vellory
