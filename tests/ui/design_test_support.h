#pragma once
#include "platform/clock.h"
#include "platform/desktop_settings.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

class QWidget;

namespace vellory::test {

// Every design test starts from a fresh settings store, a desktop that states no
// preference (motion on), the light appearance, the blue accent, scale 1, keyboard
// mode off and a hand-driven clock.
class DesignTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Scales the interface: 0.9, 1.0 and 1.2 through the size setting, the Auto steps
    // (1.05 … 1.3) through the main window's width.
    static void useScale(double scale);

    FixedSettingsReader *desktop = nullptr; // owned by DesktopSettings
    ManualClock clock;
};

// The widget drawn as it would be on screen (its background included).
QImage render(QWidget *widget);
// Saves a picture under the test output folder; returns its path.
QString savePicture(const QImage &image, const QString &name);
// Whether two colours are within `tolerance` on every channel.
bool near(const QColor &a, const QColor &b, int tolerance = 3);
// How many pixels of `image` are within `tolerance` of `colour`.
int countNear(const QImage &image, const QColor &colour, int tolerance = 3);
// How much of `ink` the most strongly inked pixel of `image` carries over `background`, 0 to 1:
// text drawn at an opacity reads as that opacity where its strokes are solid.
double strongestInk(const QImage &image, const QColor &ink, const QColor &background);
// The largest difference on any channel, alpha included, between two pictures of one size.
int worstChannelDifference(const QImage &a, const QImage &b);

} // namespace vellory::test
