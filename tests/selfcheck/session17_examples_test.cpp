// Session 17's examples list as a table: the eight verdicts in order, each holding on the
// app's own wordings, and the song cards' verdict at an interface scale other than 1.
#include "platform/defaults.h"
#include "platform/logger.h"
#include "selfcheck/examples/session17_examples.h"
#include "ui/design/tokens/interface_scale.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(Session17Examples, EveryEntryHoldsAndIsReportedInOrder)
{
    // One list serves both halves: the order of the table's entries and the order of the logged
    // lines.
    const QStringList names{"home and tabs examples",   "song cards examples",      "sound colours examples",
                            "select many examples",     "first screens examples",   "building screen examples",
                            "show me pages examples",   "connections wording examples"};
    QStringList reported;
    for (const ExampleEntry &entry : session17ExampleEntries()) {
        reported << entry.name;
        EXPECT_TRUE(entry.holds()) << entry.name.toStdString();
    }
    EXPECT_EQ(reported, names);

    // The capture is made after the direct calls, so the lines compared are those of the full run.
    // Whole lists are compared, so a missing, extra or misplaced verdict fails too.
    LogCapture log;
    session17Examples();
    QStringList lines;
    for (const QString &name : names)
        lines << "Self test. " + name + " hold: true";
    EXPECT_EQ(log.lines().filter("Self test. "), lines);
}

TEST(Session17Examples, TheSongCardsDoNotHoldAtAnotherInterfaceScale)
{
    Defaults::shared().setValue(QStringLiteral("interfaceSize"), InterfaceScale::storedText(InterfaceScale::Choice::large));
    InterfaceScale::shared().settle();
    // If the scale did not take, the verdict below would say nothing about scaling, so the test
    // stops here.
    ASSERT_DOUBLE_EQ(InterfaceScale::shared().value(), 1.2);
    for (const ExampleEntry &entry : session17ExampleEntries())
        if (entry.name == QLatin1String("song cards examples"))
            EXPECT_FALSE(entry.holds());
    // The defaults and the scale are shared by the whole process. The standard size is stored and
    // settled before the defaults are reset, so later tests find a scale of 1.
    Defaults::shared().setValue(QStringLiteral("interfaceSize"), InterfaceScale::storedText(InterfaceScale::Choice::standard));
    InterfaceScale::shared().settle();
    Defaults::shared().resetForTests();
    EXPECT_DOUBLE_EQ(InterfaceScale::shared().value(), 1.0);
}

} // namespace
} // namespace vellory
