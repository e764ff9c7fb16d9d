/*
 * Works out the drop box's border and fill for a given state, and sets up a file dialog to pick
 * either files or a folder. The looks are computed from the theme and tint on each call and
 * nothing is stored, so a caller repaints with whatever it gets back. The eased look is built from
 * the fixed ones, which keeps its two ends equal to them. The two picker functions may be run on
 * the same dialog in turn, and a self-check at the end exercises both halves.
 */
#include "ui/import/import_pickers.h"

#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QFileDialog>

namespace vellory {

DropBoxLook dropBoxLook(bool hovered, bool dragOver, bool dark)
{
    // A drag is tested first, so it wins over a pointer that is also hovering.
    if (dragOver)
        return {Tint::shared().accentColour().resolve(dark), Tint::shared().washColour().resolve(dark)};
    if (hovered) {
        QColor half = Tint::shared().washColour().resolve(dark);
        // Half the strength a drag gets: a wash of alpha 0.4 fills at 0.2 here.
        half.setAlphaF(half.alphaF() * 0.5f);
        return {Tint::shared().accentColour().resolve(dark), half};
    }
    return {Theme::ink.resolve(dark), Qt::transparent};
}

DropBoxLook dropBoxLookAt(double hovered, bool dragOver, bool dark)
{
    // Values of 1 and above or 0 and below take the fixed looks, so the mixing further down only
    // sees values strictly between.
    if (dragOver || hovered >= 1)
        return dropBoxLook(true, dragOver, dark);
    if (hovered <= 0)
        return dropBoxLook(false, false, dark);
    const DropBoxLook rest = dropBoxLook(false, false, dark);
    const DropBoxLook lit = dropBoxLook(true, false, dark);
    const auto mix = [hovered](const QColor &a, const QColor &b) {
        return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * hovered),
                                float(a.greenF() + (b.greenF() - a.greenF()) * hovered),
                                float(a.blueF() + (b.blueF() - a.blueF()) * hovered),
                                float(a.alphaF() + (b.alphaF() - a.alphaF()) * hovered));
    };
    // The clear fill has no colour of its own: the wash only gains strength.
    QColor fill = lit.fill;
    // Qt::transparent is black with no alpha, so mixing from it would darken the fill on the way.
    // At 0.25 the fill has a quarter of the hover alpha.
    fill.setAlphaF(float(lit.fill.alphaF() * hovered));
    return {mix(rest.border, lit.border), fill};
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
    // A lone filter such as "All files (*)" counts as no restriction; "Audio (*.mp3)" does not
    // contain "(*)" and fails.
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
        // Written out apart from the theme, so a change to its ink has to be made here too.
        const QColor ink = dark ? QColor(245, 238, 221) : QColor(14, 20, 48);
        if (rest.border != ink || rest.fill.alpha() != 0)
            return false;
        if (hover.fill.alpha() == 0 || hover.fill == drag.fill || hover.border != drag.border)
            return false;
    }
    // One dialog serves both pickers, one after the other.
    QFileDialog one;
    setUpImportFolderPicker(one, QString());
    // Read before the next setup, which overwrites both settings on the same dialog.
    const bool folders = one.fileMode() == QFileDialog::Directory && one.testOption(QFileDialog::ShowDirsOnly);
    setUpImportFilesPicker(one, QString());
    return folders && one.fileMode() == QFileDialog::ExistingFiles && pickerTakesAnyType(one) &&
           !one.testOption(QFileDialog::ShowDirsOnly);
}

} // namespace vellory
