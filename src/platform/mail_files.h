#pragma once
// Hands files to the desktop's mail program as attachments of a new message, through
// xdg-email run with an argument list (no shell sees the paths). Main thread.
#include <QString>
#include <QStringList>
#include <functional>

namespace vellory {

// Whether xdg-email is on the PATH.
bool mailWithFilesAvailable();
// Starts xdg-email with each file attached; false when it could not be started.
bool mailWithFiles(const QStringList &files);

// Tests: the program and arguments go here instead of being started; nullptr starts them again.
// The availability answer comes from `available` while it is set.
void setMailWithFilesForTests(std::function<void(const QString &program, const QStringList &arguments)> started,
                              std::function<bool()> available);

// The arguments xdg-email is given for these files.
QStringList mailWithFilesArguments(const QStringList &files);

} // namespace vellory
