/*
 * Puts the process-wide state that the interface reads (clock, desktop settings, accent, stored
 * defaults, scale, appearance) into a known condition before each design test and lets go of the
 * test's own objects afterwards. Scale changes go through the same stored setting or window width
 * that the app reads, then are settled and checked. The picture helpers work on plain pixels: a
 * widget is rendered to one fixed image format, and the others compare, count or save what was
 * drawn.
 */
#include "design_test_support.h"

#include <algorithm>
#include <cstdlib>

#include "platform/defaults.h"
#include "ui/design/interaction/input_mode.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <cmath>

namespace vellory::test {

namespace {

// The app hands every event to the keyboard mode through its one event hub; these tests,
// without the app, watch the same way.
class KeyboardModeWatch : public QObject
{
protected:
    // Returning false lets the event go on to its target; the filter only watches.
    bool eventFilter(QObject *, QEvent *event) override
    {
        InputMode::shared().noteEvent(event);
        return false;
    }
};

} // namespace

void DesignTest::SetUp()
{
    Clock::setShared(&clock);
    auto reader = std::make_unique<FixedSettingsReader>();
    // The raw pointer is kept before ownership moves away on the next line, so a test can still
    // change what the desktop states.
    desktop = reader.get();
    DesktopSettings::shared().setReader(std::move(reader));
    Tint::shared().change(AccentChoice::blue, 0);
    Defaults::shared().resetForTests();
    InterfaceScale::shared().setWidthForTest(std::nullopt);
    InterfaceScale::shared().setDraggingForTest(std::nullopt);
    // Comes after the defaults are reset, because it writes the interfaceSize setting itself.
    useScale(1.0);
    AppAppearance::shared().apply(false);
    // Made once per process and never removed: a filter for each test would note every event
    // several times. The application object must exist by the first SetUp.
    static KeyboardModeWatch *watch = [] {
        auto *made = new KeyboardModeWatch;
        qApp->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(watch);
    InputMode::shared().notePress(false);
    static const bool fonts = [] {
        registerFonts();
        return true;
    }();
    Q_UNUSED(fonts);
}

void DesignTest::TearDown()
{
    // Light at scale 1, as every design test starts: tests of other fixtures that never set
    // them (the scale under "auto" keeps its last value without a main window) find them so.
    AppAppearance::shared().apply(false);
    // Stores an interfaceSize, so the defaults are reset after it and not before.
    useScale(1.0);
    InterfaceScale::shared().setDraggingForTest(std::nullopt);
    Defaults::shared().resetForTests();
    // Drops the reader that `desktop` points to; that pointer must not be used from here on.
    DesktopSettings::shared().setReader(nullptr);
    // The clock is a member of the fixture and dies with it, so the shared pointer has to be
    // cleared first.
    Clock::setShared(nullptr);
}

void DesignTest::useScale(double scale)
{
    InterfaceScale &interface = InterfaceScale::shared();
    if (scale == 0.9 || scale == 1.0 || scale == 1.2) {
        Defaults::shared().setValue(QStringLiteral("interfaceSize"),
                                    scale == 0.9 ? QStringLiteral("small") : scale == 1.0 ? QStringLiteral("default") : QStringLiteral("large"));
        interface.setWidthForTest(std::nullopt);
    } else {
        Defaults::shared().setValue(QStringLiteral("interfaceSize"), QStringLiteral("auto"));
        // Each step of 0.05 takes 160 more pixels of width: 1.05 gives 1760 and 1.3 gives 2560.
        interface.setWidthForTest(1600 + (scale - 1.0) * 20 * 160);
    }
    interface.settle();
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_DOUBLE_EQ(interface.value(), scale);
}

QImage render(QWidget *widget)
{
    // The style is applied first, as it can change the size hint that adjustSize goes by.
    widget->ensurePolished();
    if (widget->size().isEmpty())
        widget->adjustSize();
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

double strongestInk(const QImage &image, const QColor &ink, const QColor &background)
{
    // Measured on the channel where ink and background differ most.
    const int channels[3][2] = {{ink.red(), background.red()}, {ink.green(), background.green()}, {ink.blue(), background.blue()}};
    int pick = 0;
    for (int c = 1; c < 3; ++c)
        if (std::abs(channels[c][0] - channels[c][1]) > std::abs(channels[pick][0] - channels[pick][1]))
            pick = c;
    // The span keeps its sign, so light ink on dark works like dark on light. Black on white gives
    // -255, and a pixel of 51 gives (51 - 255) / -255 = 0.8.
    const double span = channels[pick][0] - channels[pick][1];
    // Zero on the widest channel means that ink and background are the same on all three, so there
    // is nothing to divide by.
    if (span == 0)
        return 0;
    double strongest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int value = pick == 0 ? pixel.red() : pick == 1 ? pixel.green() : pixel.blue();
            strongest = std::max(strongest, (value - channels[pick][1]) / span);
        }
    return strongest;
}

QString savePicture(const QImage &image, const QString &name)
{
    const QString folder = QStringLiteral(VELLORY_TEST_OUTPUT);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    image.save(path);
    return path;
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    // Alpha counts too, so a translucent pixel does not match an opaque one of the same colour.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

int countNear(const QImage &image, const QColor &colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += near(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

int worstChannelDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

} // namespace vellory::test
