#include "ui/import/import_pickers.h"

#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QFileDialog>

namespace vellory {

DropBoxLook dropBoxLook(bool hovered, bool dragOver, bool dark)
{
    if (dragOver)
        return {Tint::shared().accentColour().resolve(dark), Tint::shared().washColour().resolve(dark)};
    if (hovered) {
        QColor half = Tint::shared().washColour().resolve(dark);
        half.setAlphaF(half.alphaF() * 0.5f);
        return {Tint::shared().accentColour().resolve(dark), half};
    }
    return {Theme::ink.resolve(dark), Qt::transparent};
}

void setUpImportFilesPicker(QFileDialog &dialog, const QString &start)
{
    dialog.setWindowTitle(QStringLiteral("Choose files\u2026"));
    dialog.setDirectory(start);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // The one dialog is shared with the folder picker: files must show again.
    dialog.setOption(QFileDialog::ShowDirsOnly, false);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setNameFilters({}); // zips and any kind of audio
}

void setUpImportFolderPicker(QFileDialog &dialog, const QString &start)
{
    dialog.setWindowTitle(QStringLiteral("Choose folder\u2026"));
    dialog.setDirectory(start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::ReadOnly, true);
}

namespace {
bool pickerTakesAnyType(const QFileDialog &dialog)
{
    const QStringList filters = dialog.nameFilters();
    const bool anyName = filters.isEmpty() || (filters.size() == 1 && filters[0].contains(QLatin1String("(*)")));
    return anyName && dialog.mimeTypeFilters().isEmpty();
}
} // namespace

bool dropBoxExamplesHold()
{
    for (bool dark : {false, true}) {
        const DropBoxLook rest = dropBoxLook(false, false, dark);
        const DropBoxLook hover = dropBoxLook(true, false, dark);
        const DropBoxLook drag = dropBoxLook(false, true, dark);
        const QColor ink = dark ? QColor(245, 238, 221) : QColor(14, 20, 48);
        if (rest.border != ink || rest.fill.alpha() != 0)
            return false;
        if (hover.fill.alpha() == 0 || hover.fill == drag.fill || hover.border != drag.border)
            return false;
    }
    // One dialog serves both pickers, one after the other.
    QFileDialog one;
    setUpImportFolderPicker(one, QString());
    const bool folders = one.fileMode() == QFileDialog::Directory && one.testOption(QFileDialog::ShowDirsOnly);
    setUpImportFilesPicker(one, QString());
    return folders && one.fileMode() == QFileDialog::ExistingFiles && pickerTakesAnyType(one) &&
           !one.testOption(QFileDialog::ShowDirsOnly);
}

} // namespace vellory
