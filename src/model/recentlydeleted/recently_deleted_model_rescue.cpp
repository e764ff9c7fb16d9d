// Copies of memos in Voice Memos' Recently Deleted, made by the song exporter into a folder
// the user picks, and rescued.json, the record of which memos are safe and where. The
// Recordings folder is only read: the exporter refuses any place inside or around it.
#include "model/recentlydeleted/deleted_warning.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "store/state_file.h"

#include <QPointer>
#include <algorithm>
#include <utility>

namespace vellory {

void RecentlyDeletedModel::rescueRecentlyDeleted()
{
    const QList<Memo> atRisk = recentlyDeletedMemos().notRescued;
    if (atRisk.isEmpty())
        return;
    rescueMemos(atRisk);
    if (!m_rescuing.isEmpty() && m_exporter.phase().kind == Exporter::Phase::Kind::running)
        setShowingDeletedWarning(true);
}

void RecentlyDeletedModel::rescueMemos(const QList<Memo> &memos)
{
    const std::optional<QString> folder = m_links.folder();
    if (!folder || memos.isEmpty())
        return;
    Exporter &exporter = m_exporter;
    if (exporter.phase().kind != Exporter::Phase::Kind::idle) {
        m_links.showToast(QStringLiteral("Finish the export under way first."), 3);
        return;
    }
    m_rescuing.clear();
    const bool embed = m_links.exportEmbedsDetails();
    QList<ExportItem> items;
    for (const Memo &memo : memos)
        items << m_links.rescueItem(memo, embed);
    m_links.wireExporter();
    exporter.begin(items, folder, m_links.exportAsM4A(), embed, Exporter::Asking::rescue);
    if (exporter.phase().kind != Exporter::Phase::Kind::running)
        return; // the panel was cancelled or the place refused
    for (const Memo &memo : memos)
        m_rescuing << memo.id;
    QPointer<RecentlyDeletedModel> weak(this);
    exporter.onFinished = [weak](const ExportSummary &summary) {
        if (weak)
            weak->finishRescue(summary);
    };
}

void RecentlyDeletedModel::finishRescue(const ExportSummary &summary)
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
    file.folder = m_exporter.lastRoot();
    setRescued(file);
    saveStateFile(m_rescued, QStringLiteral("rescued.json"));
    if (recentlyDeletedMemos().notRescued.isEmpty())
        m_defaults.setValue(QString::fromLatin1(DeletedWarningKeys::kSaved), true);
    appLogger().log("Rescue: %{public}ld Recently Deleted memos backed up", qint64(taken.size()));
}

} // namespace vellory
