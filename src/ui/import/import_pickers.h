#pragma once
// The import sheet's drop box looks and its file pickers. The desktop's file dialog cannot
// pick files and folders at once, so the sheet offers two: "Choose files…" (several files of
// any type, archives too) and "Choose folder…".
#include <QColor>
#include <QString>

class QFileDialog;

namespace vellory {

struct DropBoxLook
{
    QColor border;
    QColor fill;
    bool operator==(const DropBoxLook &) const = default;
};
// At rest, with the pointer over it, or with a drag over it.
DropBoxLook dropBoxLook(bool hovered, bool dragOver, bool dark);
// On the way between rest (0) and the pointer's light (1); a drag over it shows in full.
DropBoxLook dropBoxLookAt(double hovered, bool dragOver, bool dark);

void setUpImportFilesPicker(QFileDialog &dialog, const QString &start);
void setUpImportFolderPicker(QFileDialog &dialog, const QString &start);

// The three looks differ as they should and the pickers take files, folders and several at
// once with no list of allowed types.
bool dropBoxExamplesHold();

} // namespace vellory
