#pragma once
// The update window: a newer release with its version, up to three notes and "Skip this
// version", "Later", "Get it"; or "You're up to date." after a check the user asked for.
// A top-level window named "updates", at most one at a time. Main thread only.
#include "model/updates/update_rules.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

namespace vellory {

class UpdateView : public QWidget
{
    Q_OBJECT
public:
    // `headingText` replaces the heading of a window without a release (a plain answer).
    UpdateView(std::optional<LatestRelease> release, std::function<void()> close, QWidget *parent = nullptr,
               const QString &headingText = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<LatestRelease> m_release;
    std::function<void()> m_close;
};

// "Version 1.1"; "Version 1.0 (build 3)" for a new build of the running version;
// "Version " and the running version without a release.
QString versionLine(const std::optional<LatestRelease> &release);

// Closes any update window up and shows this result. `activate` false (the daily check)
// brings it up without taking the keyboard from the window in use.
void showUpdateWindow(const std::optional<LatestRelease> &release, bool activate);
// The answer to a check the user asked for in a build that names no web server to ask:
// "Update checks are off in this build." with OK.
void showUpdateChecksOff();

// The window showing a result, or none; held until a button closes it or the next result.
QPointer<QWidget> &updateWindow();
// The texts of the window last shown: heading, version line, notes shown, button titles.
const QStringList &updateWindowTexts();

} // namespace vellory
