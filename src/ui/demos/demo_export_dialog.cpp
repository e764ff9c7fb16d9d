/*
 * Configures a folder picker and returns it before it is shown, so the caller can connect to its
 * signals first.
 */
#include "ui/demos/demo_export_dialog.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace vellory {

QFileDialog *makeDemoExportDialog(const QString &demoName, QWidget *parent)
{
    auto *dialog = new QFileDialog(parent, QStringLiteral("Choose where to save ") + demoName + u'.',
                                   QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    // Open mode, because an existing folder is picked and no file name is typed.
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
    dialog->setModal(true);
    return dialog;
}

} // namespace vellory
