#pragma once
// The main window's top bar as the session 22 checks press it: its controls from the frame
// marks and the window's own buttons, and named places of its empty space between them.
// Window points, origin top left; the bar is the top 56 points.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace vellory {

class AppModel;

struct BarControl
{
    QString name;
    QRectF frame;
    bool operator==(const BarControl &) const = default;
};

struct BarPlace
{
    QString name;
    double x = 0;
    double y = 0;
    bool operator==(const BarPlace &) const = default;
};

// What the census reads: a mark's frame, whether the main screen is up (songs, not loading),
// whether the listener works, the window's width, and its close, minimise and maximise buttons.
struct BarCensusInput
{
    std::function<std::optional<QRectF>(const QString &mark)> mark;
    bool mainScreenUp = false;
    bool listening = false;
    double windowWidth = 0;
    QList<BarControl> windowButtons; // named "close button", "minimise button", "maximise button"
};

// The marks in census order: "logo", "home", "tabs", the four tabs, "listening", "import", "cog".
const QStringList &barCensusMarks();
// The bar's controls in census order, the window's buttons last. A mark 2 points wide or
// less, starting 56 or more down, or ending past the window's width plus 1 is left out;
// "cog" is taken 2 points wider on each side.
QList<BarControl> barControls(const BarCensusInput &input);
// The named empty places between them; none without the logo.
QList<BarPlace> barPlaces(const BarCensusInput &input);

// The census of the real main window over the shared model.
BarCensusInput barCensusInput(QWidget *window, const AppModel &model);

// The four sides each within 1.5 points.
bool framesMatch(const QRectF &a, const QRectF &b);
// Adds "after <label>: <rectText of the frame>" when the frame is not the expected one,
// while the list holds 5 lines or fewer.
void noteFrameChange(const QString &label, const QRectF &frame, const QRectF &expected, QStringList &into);

} // namespace vellory
