#include "app/recordings_folder_picker.h"

#include "library/recordings_folder.h"

#include <QFileDialog>

namespace vellory {

std::optional<QString> chooseRecordingsFolder(QWidget *parent)
{
    QFileDialog panel(parent);
    // Qt's own dialog: the desktop's native one can't be kept from making folders.
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    panel.setOption(QFileDialog::ShowDirsOnly, true);
    panel.setOption(QFileDialog::ReadOnly, true);
    panel.setFileMode(QFileDialog::Directory);
    panel.setDirectory(defaultRecordingsFolder());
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
