#pragma once
// Puts the export sheet over the main window while the exporter is busy (choosing, running or
// finished) and the Recently Deleted warning is not up, and takes it down otherwise. Its
// confirm starts the export of the chosen song (or all songs); closing it dismisses the phase.
#include <QDialog>
#include <QObject>
#include <QPointer>

namespace vellory {

class AppModel;

class ExportSheetPlacing : public QObject
{
    Q_OBJECT
public:
    // `host`'s window carries the sheet; the placing lives as long as `host`.
    ExportSheetPlacing(AppModel &model, QWidget *host);

    // The sheet up now, if any.
    QDialog *sheet() const { return m_sheet; }

private:
    void sync();

    AppModel &m_model;
    QWidget *m_host;
    QPointer<QDialog> m_sheet;
};

} // namespace vellory
