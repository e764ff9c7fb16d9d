#pragma once
// Developer snapshots of the main or the Settings window with what lies over it, as PNG
// files in the data folder's "Snapshots" folder, and the exact main-window size that
// pictures, films and checks start from. Main thread, synchronous.
#include <QString>
#include <optional>

class QWidget;

namespace vellory {

// The file name of a snapshot: `name` + ".png", or the counter as "%03d", the look, and
// the window's width in points (or "settings") for an unnamed one.
QString snapshotFileName(const std::optional<QString> &name, int counter, bool dark, bool settings, int width);

// Saves a picture of the target window (the Settings window when `settings`, else the
// key window's anchor, the main window or the first visible one). Logs "Snapshot saved: …"
// or "Snapshot failed: …"; nothing at all without a target. Returns the file written.
std::optional<QString> saveSnapshot(const std::optional<QString> &name, bool settings);

// The "Snapshots" folder of the data folder.
QString snapshotsFolder();

// Gives the main window this outer size in points and centres it on its screen (size only
// where the desktop places windows itself). Nothing without a main window.
void resizeMainWindow(double width, double height);

// The window saveSnapshot pictures.
QWidget *snapshotTarget(bool settings);

} // namespace vellory
