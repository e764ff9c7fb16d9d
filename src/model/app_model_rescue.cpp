// Copies of memos in Voice Memos' Recently Deleted, made by the song exporter into a folder
// the user picks, and rescued.json, the record of which memos are safe and where. The
// Recordings folder is only read: the exporter refuses any place inside or around it.
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/deletedwarning/deleted_warning.h"
#include "model/study/export_actions.h"
#include "model/tidy/tidy_model.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "songs/safe_file_name.h"
#include "store/state_file.h"

#include <QPointer>
#include <algorithm>
#include <utility>

namespace vellory {

void AppModel::rescueRecentlyDeleted()
{
    const QList<Memo> atRisk = recentlyDeletedMemos().notRescued;
    if (atRisk.isEmpty())
        return;
    rescueMemos(atRisk);
    if (!m_rescuing.isEmpty() && songExporter().phase().kind == Exporter::Phase::Kind::running)
        setShowingDeletedWarning(true);
}

void AppModel::rescueMemos(const QList<Memo> &memos)
{
    if (!m_folder || memos.isEmpty())
        return;
    Exporter &exporter = songExporter();
    if (exporter.phase().kind != Exporter::Phase::Kind::idle) {
        showToast(QStringLiteral("Finish the export under way first."), 3);
        return;
    }
    m_rescuing.clear();
    const bool embed = exportEmbedsDetailsSetting(*this);
    QList<ExportItem> items;
    for (const Memo &memo : memos) {
        const auto [position, song] = songAndPosition(memo.id);
        ExportItem item;
        item.source = memo.url;
        item.folderName = safeFileName(song ? m_songs->songName(*song) : QStringLiteral("Loose ideas"));
        // The name a song export gives the memo.
        item.baseName = safeFileName(tidyModel().tidyName(memo, song, position, true));
        item.date = memo.date;
        item.metadata = exportDetails(*this, memo, song, embed);
        items << item;
    }
    wireExporter(*this);
    exporter.begin(items, m_folder, exportFormatIsM4A(*this), embed);
    if (exporter.phase().kind != Exporter::Phase::Kind::running)
        return; // the panel was cancelled or the place refused
    for (const Memo &memo : memos)
        m_rescuing << memo.id;
    QPointer<AppModel> weak(this);
    exporter.onFinished = [weak](const ExportSummary &summary) {
        if (weak)
            weak->finishRescue(summary);
    };
}

void AppModel::finishRescue(const ExportSummary &summary)
{
    const QStringList taken = std::exchange(m_rescuing, {});
    const bool clean = !taken.isEmpty() && !summary.cancelled && summary.errors == 0
                       && qint64(summary.written) + summary.skipped >= taken.size();
    if (!clean)
        return;
    RescueFile file = m_rescued;
    for (const QString &id : taken)
        if (!file.ids.contains(id))
            file.ids << id;
    // Plain text order, as the file keeps them.
    std::sort(file.ids.begin(), file.ids.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
    file.folder = songExporter().lastRoot();
    setRescued(file);
    saveStateFile(m_rescued, QStringLiteral("rescued.json"));
    if (recentlyDeletedMemos().notRescued.isEmpty())
        m_defaults.setValue(QString::fromLatin1(DeletedWarningKeys::kSaved), true);
    appLogger().log("Rescue: %{public}ld Recently Deleted memos backed up", qint64(taken.size()));
}

} // namespace vellory
