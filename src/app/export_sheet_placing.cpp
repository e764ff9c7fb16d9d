#include "app/export_sheet_placing.h"
#include "ui/design/environment/environment.h"

#include "app/sheet_window.h"
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/study/export_actions.h"
#include "songs/songs_model.h"
#include "ui/export/export_sheet.h"
#include "model/playing/playing_model.h"

#include <QWidget>

namespace vellory {

ExportSheetPlacing::ExportSheetPlacing(AppModel &model, QWidget *host) : QObject(host), m_model(model), m_host(host)
{
    connect(&model.playing().songExporter(), &Exporter::phaseChanged, this, &ExportSheetPlacing::sync);
    connect(&model.recentlyDeleted(), &RecentlyDeletedModel::showingDeletedWarningChanged, this,
            &ExportSheetPlacing::sync);
    sync();
}

void ExportSheetPlacing::sync()
{
    Exporter &exporter = m_model.playing().songExporter();
    // The rescue's warning shows the copy itself; the chooser stays down under it.
    const bool wanted = exporter.isActive() && !m_model.recentlyDeleted().showingDeletedWarning();
    if (wanted && !m_sheet) {
        AppModel *model = &m_model;
        auto *content = new ExportSheet(exporter, [model](const QUuid &id) { return model->songs().songName(id); });
        setEnvironmentValue(content, env::behindDim, false);
        m_sheet = new SheetWindow(QStringLiteral("ExportSheet"), content, true, m_host->window());
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        connect(content, &ExportSheet::confirmed, this, [this] {
            // The chooser's song, read before the run replaces the phase.
            const std::optional<QUuid> song = m_model.playing().songExporter().phase().songID;
            startExport(m_model, song);
        });
        connect(content, &ExportSheet::closed, m_sheet.data(), &QDialog::close);
        // Closed by any means: a chooser or a finished run is put away; a run goes on.
        connect(m_sheet.data(), &QDialog::finished, this, [this] {
            m_sheet = nullptr;
            m_model.playing().songExporter().dismiss();
        });
        m_sheet->open();
    } else if (!wanted) {
        closeSheetQuietly(m_sheet, this);
    }
}

} // namespace vellory
