// Light, Dark and Auto: the stored choice, the hour rule, changes with their crossfade,
// the automatic watch and the window dressing.
#include "design_test_support.h"

#include "platform/defaults.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/readable_colour.h"
#include "ui/design/tokens/theme.h"

#include <QSignalSpy>
#include <QWidget>
#include <memory>

namespace vellory {
namespace {

using test::DesignTest;

// The tests feed three inputs, the stored text, the hour and the desktop's style, and read back
// the decision, the applied appearance, window palettes and fade overlays. The rule itself takes
// its inputs as arguments, while the rest works through process-wide state, so the fixture
// installs its own sources and removes them afterwards. Two clocks are in play: `now` sets the
// hour that Auto judges by, and `clock.advance` runs the retry timer. The date is fixed, so cases
// differ only by hour and minute.
QDateTime localAt(int hour, int minute = 0) { return QDateTime(QDate(2026, 11, 22), QTime(hour, minute), Qt::LocalTime); }

// Each test starts at noon with no hold and a desktop that states nothing, so Auto is light until
// a test moves `now` or changes the desktop.
class AppearanceTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        // A default SystemStyle leaves Auto to the hour rule, whatever the desktop running the
        // tests prefers.
        setSystemStyleSource([] { return SystemStyle{}; });
        // The lambda reads `now` when it is called, so assigning `now` in a test moves the hour at
        // once. It holds a pointer to this fixture and must be replaced before the fixture goes.
        setAppearanceClock([this] { return now; });
        setHoldAutoSwitchForTest(false);
    }
    void TearDown() override
    {
        stopWindowDressing(); // its watch would dress every later test's windows
        setSystemStyleSource({});
        setAppearanceClock({});
        setHoldAutoSwitchForTest(false);
        DesignTest::TearDown();
    }

    // A visible titled window wide enough to be faded.
    std::unique_ptr<QWidget> window(int width = 400)
    {
        // The caller owns the window, so it is gone when the test ends and cannot be counted by a
        // later test's crossfade.
        auto w = std::make_unique<QWidget>();
        w->resize(width, 300);
        w->show();
        return w;
    }

    // Overlays are found by their object name, so renaming "recolour" would make every count zero.
    static int fadesOn(QWidget *w) { return w->findChildren<QWidget *>(QStringLiteral("recolour")).size(); }

    QDateTime now = localAt(12);
};

TEST_F(AppearanceTest, StoredTextsReadAsChoices)
{
    struct Case
    {
        const char *text;
        AppearanceChoice choice;
    };
    // Older words such as "system" and "matchMac" read as Auto, but an empty text reads as Light.
    const Case cases[] = {{"light", AppearanceChoice::light}, {"dark", AppearanceChoice::dark}, {"auto", AppearanceChoice::auto_},
                          {"system", AppearanceChoice::auto_}, {"matchMac", AppearanceChoice::auto_}, {"", AppearanceChoice::light}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Defaults::shared().setValue(QStringLiteral("appearance"), QString::fromLatin1(c.text));
        EXPECT_EQ(storedAppearanceChoice(), c.choice);
    }
    // A missing key is a separate case from an empty text, and both give Light.
    Defaults::shared().remove(QStringLiteral("appearance"));
    EXPECT_EQ(storedAppearanceChoice(), AppearanceChoice::light);
    EXPECT_EQ(title(AppearanceChoice::light) + title(AppearanceChoice::dark) + title(AppearanceChoice::auto_), "LightDarkAuto");
}

TEST_F(AppearanceTest, AutoIsDarkAtNightUnlessTheDesktopSwitchesByItself)
{
    struct Case
    {
        const char *name;
        AppearanceChoice choice;
        int hour, minute;
        SystemStyle system;
        bool dark;
    };
    const SystemStyle fixed{};
    // Night runs from 19:00 up to but not including 07:00, so 18:59 is light and 19:00 is dark.
    // When the first SystemStyle flag is true, the second one decides instead of the hour: {true,
    // false} at 21:00 gives light. An explicit Light or Dark ignores both.
    const Case cases[] = {
        {"auto 06:59", AppearanceChoice::auto_, 6, 59, fixed, true},
        {"auto 07:00", AppearanceChoice::auto_, 7, 0, fixed, false},
        {"auto 18:59", AppearanceChoice::auto_, 18, 59, fixed, false},
        {"auto 19:00", AppearanceChoice::auto_, 19, 0, fixed, true},
        {"auto midnight", AppearanceChoice::auto_, 0, 0, fixed, true},
        {"desktop dark at 9 am", AppearanceChoice::auto_, 9, 0, {true, true}, true},
        {"desktop light at 9 pm", AppearanceChoice::auto_, 21, 0, {true, false}, false},
        {"light at night", AppearanceChoice::light, 23, 0, fixed, false},
        {"dark at noon", AppearanceChoice::dark, 12, 0, {true, false}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(appearanceIsDark(c.choice, localAt(c.hour, c.minute), c.system), c.dark);
    }
    EXPECT_TRUE(appearanceExamplesHold());
}

TEST_F(AppearanceTest, TheDesktopsStatedPreferenceIsWhatAutoFollows)
{
    // Removes the fixture's fixed style so that the fake desktop's colour scheme is what gets
    // read.
    setSystemStyleSource({});
    Defaults::shared().setValue(QStringLiteral("appearance"), QStringLiteral("auto"));
    now = localAt(9);
    EXPECT_FALSE(appearanceIsDarkNow()); // no preference: the hour rule
    // Scheme 1 means dark, 2 light and 0 no preference. The hours are picked to disagree with the
    // scheme: 9:00 alone would be light and 21:00 alone dark, so a pass proves that the desktop
    // won. Back at 0, 21:00 is dark again.
    desktop->setColourScheme(1u);
    EXPECT_TRUE(appearanceIsDarkNow());
    now = localAt(21);
    desktop->setColourScheme(2u);
    EXPECT_FALSE(appearanceIsDarkNow());
    desktop->setColourScheme(0u);
    EXPECT_TRUE(appearanceIsDarkNow());
}

// A stored theme that is none of the three (an old build's word, a hand-edited file, junk)
// follows the desktop's own appearance, as Auto does, and is drawn so when applied.
TEST_F(AppearanceTest, AJunkThemeSettingFollowsTheDesktop)
{
    setSystemStyleSource({});
    // At noon the hour rule gives light, so a dark result under scheme 1 can only come from the
    // desktop.
    now = localAt(12);
    // "DARK" shows that matching is case-sensitive, since it must turn light under scheme 2. The
    // third text is not valid UTF-8, so fromUtf8 puts a replacement character in it and the stored
    // text is still not empty.
    for (const char *junk : {"blue", "DARK", "\xff\x01", "{\"dark\":true}"}) {
        SCOPED_TRACE(junk);
        Defaults::shared().setValue(QStringLiteral("appearance"), QString::fromUtf8(junk));
        for (const auto &[scheme, dark] : {std::pair{1u, true}, std::pair{2u, false}}) {
            desktop->setColourScheme(scheme);
            applyAppAppearance();
            EXPECT_EQ(appearanceIsDarkNow(), dark) << "scheme " << scheme;
            EXPECT_EQ(AppAppearance::shared().isDark(), dark) << "scheme " << scheme;
        }
    }
}

TEST_F(AppearanceTest, PickingAChoiceStoresItAndFadesTheWindowsOnce)
{
    // The window has to be on screen before the change, because the fade is laid only over windows
    // visible at that moment.
    auto w = window();
    changeAppearance(AppearanceChoice::dark);
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("appearance")), "dark");
    EXPECT_TRUE(AppAppearance::shared().isDark());
    EXPECT_EQ(lastCrossfadeCount(), 1);
    EXPECT_EQ(fadesOn(w.get()), 1);
    // Picking it again while it is stored and drawn changes nothing: no write, no fade.
    QSignalSpy writes(&Defaults::shared(), &Defaults::changed);
    changeAppearance(AppearanceChoice::dark);
    changeAppearance(AppearanceChoice::dark);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(fadesOn(w.get()), 1); // a second fade would have replaced it, not added one
}

TEST_F(AppearanceTest, PickingAutoRewritesAnOddStoredTextAndAnEmptyStoreIsWritten)
{
    Defaults::shared().setValue(QStringLiteral("appearance"), QStringLiteral("system"));
    // "system" already counts as Auto, so comparing choices alone would skip this write. The
    // stored text has to be compared too.
    changeAppearance(AppearanceChoice::auto_);
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("appearance")), "auto");
    Defaults::shared().remove(QStringLiteral("appearance"));
    // With the key gone Light is already in force, yet picking it must still record the choice.
    changeAppearance(AppearanceChoice::light);
    EXPECT_TRUE(Defaults::shared().contains(QStringLiteral("appearance")));
}

TEST_F(AppearanceTest, OnlyVisibleWideTitledWindowsAreFaded)
{
    // Each of the other four windows differs from this one in a single respect: width, never being
    // shown, or being a tool or popup window. A failure therefore points to one condition.
    auto wide = window(400);
    auto narrow = window(200);
    auto hidden = std::make_unique<QWidget>();
    hidden->resize(400, 300);
    auto tool = std::make_unique<QWidget>(nullptr, Qt::Tool);
    tool->resize(400, 300);
    tool->show();
    auto popup = std::make_unique<QWidget>(nullptr, Qt::Popup);
    popup->resize(400, 300);
    popup->show();
    EXPECT_EQ(crossfadeWindows(0.12), 1);
    EXPECT_EQ(fadesOn(wide.get()), 1);
    for (QWidget *w : {narrow.get(), hidden.get(), tool.get(), popup.get()})
        EXPECT_EQ(fadesOn(w), 0);

    desktop->setReducedMotion(true);
    EXPECT_EQ(crossfadeWindows(0.12), 0);
    // The call that fades nothing also resets the last count, so an earlier count of 1 cannot
    // linger.
    EXPECT_EQ(lastCrossfadeCount(), 0);
    changeAppearance(AppearanceChoice::dark);
    EXPECT_TRUE(AppAppearance::shared().isDark()); // applied at once, without a fade
}

TEST_F(AppearanceTest, AnAutomaticSwitchWaitsWhileTheUserIsBusyAndRetriesEveryTwoSeconds)
{
    Defaults::shared().setValue(QStringLiteral("appearance"), QStringLiteral("auto"));
    now = localAt(21);
    // The counter belongs to the process and earlier tests may have raised it, so only the
    // difference is checked.
    const int switches = autoSwitchCount();
    setHoldAutoSwitchForTest(true);
    // False means that a due switch was put off, and it leaves a retry pending.
    EXPECT_FALSE(recheckAutoAppearance());
    EXPECT_FALSE(AppAppearance::shared().isDark());
    clock.advance(2000); // the retry finds the user still busy
    EXPECT_FALSE(AppAppearance::shared().isDark());
    setHoldAutoSwitchForTest(false);
    // Releasing the hold triggers nothing by itself. The retry at 2000 ms found the hold and set
    // the next one for 4000 ms, so at 3999 ms the app is still light and the final millisecond
    // switches it.
    clock.advance(1999);
    EXPECT_FALSE(AppAppearance::shared().isDark());
    clock.advance(1);
    EXPECT_TRUE(AppAppearance::shared().isDark());
    EXPECT_EQ(autoSwitchCount(), switches + 1);
    // Nothing stored changes, and once switched the next re-check has nothing to do.
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("appearance")), "auto");
    // True also covers having nothing left to do, so the count must stay as it was.
    EXPECT_TRUE(recheckAutoAppearance());
    EXPECT_EQ(autoSwitchCount(), switches + 1);
}

TEST_F(AppearanceTest, OtherPartsOfTheAppCanHoldTheSwitch)
{
    // Registered for the life of the process, so it reads a flag that outlives the test.
    static bool typing;
    // Set on every run, because a static keeps the value the previous run left in it.
    typing = true;
    addAppearanceSwitchWaitCheck([] { return typing; });
    Defaults::shared().setValue(QStringLiteral("appearance"), QStringLiteral("auto"));
    now = localAt(21);
    EXPECT_TRUE(appearanceSwitchMustWait());
    EXPECT_FALSE(recheckAutoAppearance());
    // This also has to end up false for later tests: the check stays registered and would go on
    // holding their switches.
    typing = false;
    EXPECT_TRUE(recheckAutoAppearance());
    EXPECT_TRUE(AppAppearance::shared().isDark());
}

TEST_F(AppearanceTest, UnderLightOrDarkTheWatchNeverSwitches)
{
    for (const char *stored : {"light", "dark"}) {
        Defaults::shared().setValue(QStringLiteral("appearance"), QString::fromLatin1(stored));
        // Light is forced even when "dark" is stored. At 3:00 both the hour and that stored choice
        // call for dark, so staying light shows that the watch acts only under Auto.
        AppAppearance::shared().apply(false);
        now = localAt(3);
        EXPECT_TRUE(recheckAutoAppearance());
        EXPECT_FALSE(AppAppearance::shared().isDark());
    }
}

TEST_F(AppearanceTest, TitledWindowsGetThePageColourAndPanelsKeepTheirOwn)
{
    auto colourOf = [](QWidget *w) { return w->palette().color(QPalette::Window); };
    QPalette red;
    red.setColor(QPalette::Window, Qt::red);
    auto titled = std::make_unique<QWidget>();
    // Red is neither page colour, so a dressed window and an untouched one are easy to tell apart.
    titled->setPalette(red);
    titled->show();
    auto panel = std::make_unique<QWidget>(nullptr, Qt::Tool);
    panel->setPalette(red);
    panel->show();
    // Windows already open are dressed by this call, without waiting for another show.
    startWindowDressing();
    EXPECT_EQ(colourOf(titled.get()), srgb(0xF5EEDD));
    EXPECT_EQ(colourOf(panel.get()), QColor(Qt::red));

    // A window opened later is dressed when it shows; a change of appearance redresses.
    auto later = std::make_unique<QWidget>();
    later->setPalette(red);
    later->show();
    EXPECT_EQ(colourOf(later.get()), srgb(0xF5EEDD));
    AppAppearance::shared().apply(true);
    EXPECT_EQ(colourOf(titled.get()), srgb(0x0E1430));
}

TEST_F(AppearanceTest, ThePaletteFollowsTheAppearanceWithoutAnyViewAskingForIt)
{
    QWidget view;
    AppAppearance::shared().apply(false);
    // Paper and ink trade values between the appearances: 0xF5EEDD is paper in light and ink in
    // dark, and 0x0E1430 the reverse.
    EXPECT_EQ(Theme::paper.in(&view), srgb(0xF5EEDD));
    EXPECT_EQ(Theme::ink.in(&view), srgb(0x0E1430));
    AppAppearance::shared().apply(true);
    EXPECT_EQ(Theme::paper.in(&view), srgb(0x0E1430));
    EXPECT_EQ(Theme::ink.in(&view), srgb(0xF5EEDD));
    // A subtree can draw in its own appearance.
    QWidget child(&view);
    // The override is set on the parent after the child was made, while the app is dark. The child
    // still gets light paper, so the lookup must go through its ancestors.
    setAppearanceOverride(&view, false);
    EXPECT_EQ(Theme::paper.in(&child), srgb(0xF5EEDD));
}

} // namespace
} // namespace vellory
