/*
 * Moves the main window to three places on its screen and, at each, checks that Settings opens
 * where expectedSettingsOrigin puts it and stays put when asked for again while showing.
 * settingsPlaceNotHere is asked first: where windows can't be placed, the check reports a skip and
 * counts as passed. Otherwise the rounds share one list of lines and one verdict, written out
 * together after the last round.
 */
#include "selfcheck/session20/settings_place.h"

#include "app/settings_window.h"
#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/verdict_lines.h"
#include "selfcheck/session20/session20.h"
#include "selfcheck/session20/session20_rules.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace vellory {

QString settingsPlaceNotHere(const QString &platformName)
{
    // Matches the start of the name, so "wayland" and "wayland-egl" both give the reason, while
    // "xcb" gives the empty text.
    if (platformName.startsWith(QLatin1String("wayland")))
        return QStringLiteral("the app cannot place its windows in a Wayland session");
    return {};
}

QCoro::Task<bool> session20SettingsPlaceTest(AppModel &)
{
    const QString claim = QString::fromLatin1(kSettingsPlaceClaim);
    if (const QString reason = settingsPlaceNotHere(QGuiApplication::platformName()); !reason.isEmpty()) {
        reportSkipped(claim, reason);
        co_return true;
    }
    QPointer<QWidget> main = mainWindowForTests();
    if (!main || !main->screen()) {
        reportSelfTest(claim, false);
        co_return false;
    }
    const QRect visible = main->screen()->availableGeometry();
    const QList<QRect> rounds = settingsPlaceRounds(visible);
    QStringList lines;
    bool holds = true;
    main->setGeometry(rounds[0]);
    co_await pause(400);
    for (int r = 1; r <= 3; ++r) {
        showSettingsWindow();
        co_await pause(900);
        QPointer<QWidget> settings = settingsWindow();
        if (!main || !settings || !settings->isVisible()) {
            lines << QStringLiteral("round ") + QString::number(r) + QStringLiteral(": Settings didn't open");
            holds = false;
        } else {
            const QRect opened = settings->frameGeometry();
            const QRect mainFrame = main->frameGeometry();
            // The target is worked out from the frame the main window really got, not the one
            // asked for, so a window manager that shifts it doesn't spoil the comparison. Near a
            // screen edge the target is held inside the usable area, so dx and dy can be far from
            // 0 while this is true.
            const bool centred = opened.topLeft() == expectedSettingsOrigin(mainFrame, opened.size(), visible);
            const double dx = (opened.x() + opened.width() / 2.0) - (mainFrame.x() + mainFrame.width() / 2.0);
            // Up is positive in the line, as on a screen measured from its bottom.
            const double dy = (mainFrame.y() + mainFrame.height() / 2.0) - (opened.y() + opened.height() / 2.0);
            const QPoint moved = opened.topLeft() + QPoint(90, 60);
            settings->move(moved);
            showSettingsWindow();
            co_await pause(500);
            const bool stayed = settings && settings->frameGeometry().topLeft() == moved;
            if (settings) {
                const int height = settings->frameGeometry().height();
                // Left 40, 70, then 100 points in from the left and 40 above the bottom, so a
                // Settings window that merely reopened where it was closed would show up as off
                // centre.
                settings->move(visible.x() + 40 + 30 * (r - 1), visible.y() + visible.height() - 40 - height);
            }
            co_await pause(200);
            if (settings)
                settings->close();
            co_await pause(500);
            lines << settingsPlaceRoundLine(r, dx, dy, centred, stayed);
            holds = holds && centred && stayed;
        }
        if (r < 3 && main) {
            main->setGeometry(rounds[r]);
            co_await pause(400);
        }
    }
    resizeMainWindow(1280, 820);
    harnessNote(resultLineText(QStringLiteral("Settings place test: "), lines, holds));
    reportSelfTest(claim, holds);
    co_return holds;
}

} // namespace vellory
