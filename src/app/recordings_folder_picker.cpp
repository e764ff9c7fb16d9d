#include "app/recordings_folder_picker.h"

#include "library/recordings_folder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace vellory {

std::optional<QString> chooseRecordingsFolder(QWidget *parent)
{
    QFileDialog panel(parent);
    // Qt's own dialog: the desktop's native one can't be kept from making folders.
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    panel.setOption(QFileDialog::ShowDirsOnly, true);
    panel.setOption(QFileDialog::ReadOnly, true);
    panel.setFileMode(QFileDialog::Directory);
    // The usual place of the Recordings folder when it exists, else the home folder: the file
    // dialog here cannot open at a folder that is not there, and the usual place (a folder of
    // another system's layout) is seldom present on this one.
    const QString usual = defaultRecordingsFolder();
    panel.setDirectory(QFileInfo(usual).isDir() ? usual : QDir::homePath());
    panel.setLabelText(QFileDialog::Accept, QString::fromUtf8(kRecordingsPanelPrompt));
    panel.setWindowTitle(QString::fromUtf8(kRecordingsPanelMessage));
    if (panel.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = panel.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace vellory
