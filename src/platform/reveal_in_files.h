#pragma once
// Shows a file or folder selected in the desktop's file manager: the file manager's
// ShowItems over the session bus, else the folder that holds it opened. Main thread.
#include <QString>
#include <functional>

namespace vellory {

// False when `path` does not exist or nothing could show it. Opening the folder is
// asynchronous: when no program turns out to open it, the failure handler hears the path.
bool revealInFiles(const QString &path);

// What to do when nothing on this computer could show the path (the app tells the user).
void setRevealFailureHandler(std::function<void(const QString &path)> failed);

// Tests: the shown paths go here instead of the desktop; nullptr puts the desktop back.
void setRevealInFilesForTests(std::function<void(const QString &path)> shown);

} // namespace vellory
