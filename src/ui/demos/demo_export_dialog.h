#pragma once
// The folder chooser of "Export demo": folders only, new folders allowed, one choice, the
// button "Export", starting in the user's Music folder. The host shows it and hands the
// chosen folder to the export.
#include <QString>

class QFileDialog;
class QWidget;

namespace vellory {

// Made, not shown; the caller owns it.
QFileDialog *makeDemoExportDialog(const QString &demoName, QWidget *parent = nullptr);

} // namespace vellory
