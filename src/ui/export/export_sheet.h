#pragma once
// The export sheet: confirm while choosing, progress while running (with Stop), the counts
// when finished. It only observes the Exporter; its buttons are signals for the app.
#include "export/exporter.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vellory {

class ExportSheet : public QWidget
{
    Q_OBJECT
public:
    explicit ExportSheet(Exporter &exporter, QWidget *parent = nullptr);

    // The lines shown for a finished run.
    static QString summaryText(const ExportSummary &summary);

signals:
    void confirmed();
    void closed();
    void revealRequested();

private:
    void refresh();

    Exporter &m_exporter;
    QLabel *m_title = nullptr;
    QLabel *m_detail = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_primary = nullptr;
    QPushButton *m_secondary = nullptr;
};

// The folder panel: folders only, new folders allowed, the message in its title and "Save
// here" on its button. None when the user cancels.
std::optional<QString> chooseExportFolder(QWidget *parent, const QString &startIn);

} // namespace vellory
