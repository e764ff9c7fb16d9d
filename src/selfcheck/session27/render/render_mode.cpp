/*
 * Walks the main window through window sizes, themes and screens and saves a picture at each step.
 * startRenderMode starts a task that nobody waits for; renderTask waits for the first listen,
 * calls run and then quits. run reads the switches through the small parsers, then loops over
 * sizes, themes and screens, with the tour after the screens of each theme. The steps change the
 * live window and shared settings, so run notes the frame, the appearance and the hover hold first
 * and puts them back after the loops.
 */
#include "selfcheck/session27/render/render_mode.h"

#include "app/window_frame.h"
#include "app/window_registry.h"
#include "devtools/film/film_run.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/quit_routines.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/session27/render/render_picture.h"
#include "selfcheck/session27/render/render_screens.h"
#include "selfcheck/session27/render/render_tour.h"
#include "songs/safe_file_name.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/appearance.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory::Session27Render {
namespace {

const QString kAppearanceKey = QStringLiteral("appearance");

// Gives none only when the switch is not set; a switch set to nothing gives an empty text. run
// depends on the difference: none brings in its default sizes, while an empty devRenderSizes gives
// no sizes and so no pictures.
std::optional<QString> renderSwitchText(const char *key)
{
    const QVariant value = Defaults::shared().switchValue(QString::fromLatin1(key));
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

// A part as the switch wrote it: none when it does not read as a number (a blank anywhere
// counts as not reading).
std::optional<double> renderNumber(const QString &part)
{
    if (std::any_of(part.cbegin(), part.cend(), [](QChar c) { return c.isSpace(); }))
        return std::nullopt;
    bool ok = false;
    const double value = part.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Cuts toward zero and never rounds, as int(width) does for the frame in run: 1512.9 gives 1512 in
// both.
QString wholePoints(double value) { return QString::number(qint64(std::trunc(value))); }

// The appearance text as found, and putting it back the same way (unset stays unset).
void putAppearanceBack(const std::optional<QString> &saved)
{
    if (saved) {
        applyStoredAppearance(*saved);
        return;
    }
    Defaults::shared().remove(kAppearanceKey);
    if (qApp)
        applyAppAppearance();
}

} // namespace

QList<std::pair<double, double>> renderSizes(const QString &text)
{
    QList<std::pair<double, double>> sizes;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QList<double> numbers;
        bool usable = true;
        for (const QString &part : piece.split(QLatin1Char('x'), Qt::SkipEmptyParts)) {
            const std::optional<double> number = renderNumber(part);
            if (!number)
                continue;
            numbers << *number;
            // Not-a-number, infinite, zero or negative sizes make no frame: the piece is dropped.
            usable = usable && std::isfinite(*number) && *number > 0;
        }
        // A part that does not read as a number was skipped, not counted, so "1512xwidex982" still
        // gives 1512 by 982, while "1512x982x2" has three numbers and is dropped.
        if (numbers.size() == 2 && usable)
            sizes.append({numbers[0], numbers[1]});
    }
    return sizes;
}

QStringList renderThemes(const QString &text) { return text.split(QLatin1Char(','), Qt::SkipEmptyParts); }

std::optional<QSet<QString>> renderFilter(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QSet<QString> names;
    for (const QString &piece : text->split(QLatin1Char(','), Qt::SkipEmptyParts))
        names.insert(piece);
    return names;
}

QString renderFolder(const QString &dataFolder, const QString &name)
{
    return QDir(dataFolder).filePath(QStringLiteral("Snapshots/s27/") + safeFileName(name));
}

QString renderPictureName(const QString &screen, const QString &theme, double width)
{
    return screen + QLatin1Char('-') + theme + QLatin1Char('-') + wholePoints(width) + QStringLiteral(".png");
}

QString renderSummary(const QString &name, int pictures, const QString &folder, const QSet<QString> &windows)
{
    // A set has no fixed order, so the sizes are sorted to make the line repeatable. The order is
    // by text: "1512 by 982" comes before "960 by 600".
    QStringList sorted(windows.cbegin(), windows.cend());
    std::sort(sorted.begin(), sorted.end());
    QStringList quoted;
    for (const QString &size : sorted)
        quoted << QLatin1Char('"') + size + QLatin1Char('"');
    return QStringLiteral("Render ") + name + QStringLiteral(": ") + QString::number(pictures) +
           QStringLiteral(" pictures in ") + folder + QStringLiteral(", windows [") + quoted.join(QStringLiteral(", ")) +
           QLatin1Char(']');
}

QCoro::Task<> run(AppModel &app, QString name)
{
    const QList<std::pair<double, double>> sizes =
        renderSizes(renderSwitchText("devRenderSizes").value_or(QStringLiteral("1512x982,1920x1080,2560x1440")));
    const QStringList themes = renderThemes(renderSwitchText("devRenderThemes").value_or(QStringLiteral("light,dark")));
    const std::optional<QSet<QString>> filter = renderFilter(renderSwitchText("devRenderOnly"));
    const QString folder = renderFolder(dataFolder(), name);
    QDir().mkpath(folder);

    // A guarded pointer, since the window can be destroyed during an await; the size loop tests it
    // again before it touches the frame.
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return;
    HoverHolds &holds = hoverHolds();
    const bool keptHoverHold = holds.harnessHoverHold;
    holds.harnessHoverHold = true;
    const QRect keptFrame = window->geometry();
    Defaults &defaults = Defaults::shared();
    const std::optional<QString> keptAppearance =
        defaults.contains(kAppearanceKey) ? std::optional<QString>(defaults.stringValue(kAppearanceKey)) : std::nullopt;
    // The two pop-up screens clear these flags and their tear-downs set them again; with both true
    // here, the other screens are pictured without those pop-ups.
    defaults.setValue(QStringLiteral("soundsIntroSeen"), true);
    defaults.setValue(QStringLiteral("connectionsBannerHidden"), true);

    int count = 0;
    QSet<QString> reached;
    const bool withTour = !filter || filter->contains(QStringLiteral("tour"));
    for (const auto &[width, height] : sizes) {
        if (!window)
            break;
        framesUnconstrained() = true;
        const QScreen *screen = window->screen();
        const int top = screen ? screen->availableGeometry().top() : keptFrame.top();
        window->setGeometry(QRect(keptFrame.left(), top, int(width), int(height)));
        window->repaint();
        co_await pause(900);
        if (!window)
            break;
        // The size the window really took, which can differ from the one asked for. A size reached
        // twice is listed once, while the picture names carry the width asked for.
        reached.insert(QString::number(window->width()) + QStringLiteral(" by ") + QString::number(window->height()));
        for (const QString &theme : themes) {
            applyStoredAppearance(theme);
            co_await pause(500);
            for (const Screen &shown : screens()) {
                if (filter && !filter->contains(shown.name))
                    continue;
                co_await shown.setUp(app);
                co_await pause(qint64(std::trunc(shown.settle * 1000)));
                if (picture(shown.of, QDir(folder).filePath(renderPictureName(shown.name, theme, width))))
                    ++count;
                // Runs after a failed picture too, because the next screen is set up on whatever
                // state this one leaves.
                co_await shown.tearDown(app);
                co_await pause(450);
            }
            if (withTour)
                count = co_await tourPictures(app, theme, width, folder, count);
        }
    }

    framesUnconstrained() = false;
    putAppearanceBack(keptAppearance);
    if (window) {
        window->setGeometry(keptFrame);
        window->repaint();
    }
    harnessNote(renderSummary(name, count, folder, reached));
    holds.harnessHoverHold = keptHoverHold;
}

// Name and parts are taken by value, because the coroutine lives on after the call that starts it
// and a reference to a temporary would dangle. The app model must outlive the task.
QCoro::Task<> renderTask(AppModel &app, QString name, RunParts parts)
{
    bool listened = false;
    if (parts.waitForListen)
        listened = co_await parts.waitForListen(app);
    else
        listened = co_await waitForFirstListen(app, 1500);
    if (!listened) {
        // There is no quit on this path: the app stays open after this note.
        harnessNote(QStringLiteral("Render: the listen didn't finish"));
        co_return;
    }
    co_await pause(1500);
    co_await run(app, name);
    harnessNote(QStringLiteral("Render done: ") + name);
    co_await pause(500);
    if (parts.quit) {
        parts.quit();
    } else {
        putSheetsDown();
        QCoreApplication::quit();
    }
}

} // namespace vellory::Session27Render

namespace vellory {

void startRenderMode(AppModel &app)
{
    if (!isSelfCheckBuild())
        return;
    const QVariant text = Defaults::shared().switchValue(QStringLiteral("devRender"));
    if (!text.isValid())
        return;
    static bool started = false;
    if (started)
        return;
    // Set before the task starts, so a second call cannot begin another run on the same window and
    // settings.
    started = true;
    // The lambda captures nothing: captures would belong to the temporary lambda object, which is
    // gone once this statement ends, while parameters are copied into the coroutine. The returned
    // task is dropped and the coroutine runs on.
    [](AppModel *model, QString name) -> QCoro::Task<void> {
        co_await Session27Render::renderTask(*model, name);
    }(&app, text.toString());
}

} // namespace vellory
