#pragma once
#include <QWidget>

namespace vellory {

class AppModel;

// The Settings window ("settings", 720 by 520, a standard title bar). Ctrl+W closes it.
// Its pages are the settings subsystem's; until they land it holds a placeholder.
class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget *parent = nullptr);
};

// The Settings window if it was ever made (shown or not), and the one that is visible
// and not minimised.
QWidget *settingsWindow();
QWidget *shownSettingsWindow();
// Brings the Settings window forward, or opens it centred over the main window and
// inside its screen's usable area.
void showSettingsWindow();
void placeSettingsWindow();
// Times an existing Settings window was brought forward, and placements made.
qint64 settingsShowCount();
qint64 settingsPlaceCount();

} // namespace vellory
