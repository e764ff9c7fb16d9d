#pragma once
#include <QDialog>
#include <QPointer>

namespace vellory {

// A sheet over the main window holding a sheet's view. `escapeCloses` false: only the
// sheet's own buttons close it.
class SheetWindow : public QDialog
{
    Q_OBJECT
public:
    // Holds `content` edge to edge; the sheet takes its size from it.
    SheetWindow(const QString &name, QWidget *content, bool escapeCloses, QWidget *parent);
    // Shown over its window without the desktop's modality (the page guard holds the window).
    void open() override;

protected:
    void reject() override;

private:
    bool m_escapeCloses;
};

// Puts a sheet away without its finished handlers running: the one who closes it already
// knows why. Clears `sheet` first so a handler reached during the close sees it gone.
void closeSheetQuietly(QPointer<QDialog> &sheet, QObject *watcher);
// The same, for a sheet that stays beneath what replaces it while it goes: held under the
// window and any sheet that comes next, and hidden once the window has taken the change that
// closed it (the page it switches to), so the bare page before it never shows.
void closeSheetHeldUnder(QPointer<QDialog> &sheet, QObject *watcher);

} // namespace vellory
