// The warning about memos at risk in Voice Memos' Recently Deleted: a 0.25 s tick on the
// model's clock counts time spent on the main pages while such memos take part, and raises
// the warning sheet when it is due and nothing else is on screen; at most four showings.
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/recentlydeleted/deleted_warning.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"

namespace vellory {

namespace {

constexpr qint64 kWarningTickMs = 250;

std::optional<QDateTime> storedWarningDate(const Defaults &defaults)
{
    const QVariant v = defaults.value(QString::fromLatin1(DeletedWarningKeys::kLastShown));
    if (v.typeId() != QMetaType::QDateTime || !v.toDateTime().isValid())
        return std::nullopt;
    return v.toDateTime();
}

} // namespace

void RecentlyDeletedModel::startDeletedWarningTimer()
{
    // One tick chain per process, also once it has ended.
    if (m_warningTimerStarted)
        return;
    m_warningTimerStarted = true;
    m_clock.schedule(kWarningTickMs, [this] { deletedWarningTick(); }, this);
}

void RecentlyDeletedModel::deletedWarningTick()
{
    using namespace DeletedWarningKeys;
    if (m_defaults.boolValue(QString::fromLatin1(kSaved))) {
        m_warningTimerEnded = true;
        return;
    }
    const auto active = [this] {
        if (m_links.applicationActive())
            return true;
        return isSelfCheckBuild() && m_defaults.switchOn(QStringLiteral("devWarningCountsBehind"));
    };
    const bool counts = m_links.screen() == Screen::songs && active() && m_includedDeletedCount > 0
                        && !recentlyDeletedMemos().notRescued.isEmpty();
    if (counts) {
        if (!m_warningFlagRead) {
            m_warningFlagRead = true;
            m_warningCountedBefore = m_defaults.boolValue(QString::fromLatin1(kCounting));
            m_defaults.setValue(QString::fromLatin1(kCounting), true);
        }
        const qint64 shown = m_defaults.integerValue(QString::fromLatin1(kShown));
        m_warningCounted += double(kWarningTickMs) / 1000.0;
        const QDateTime now = m_clock.now();
        const DeletedWarningDue due{shown, storedWarningDate(m_defaults), m_warningCounted, m_warningCountedBefore, now,
                                    deletedWarningMinute(m_defaults), deletedWarningDay(m_defaults)};
        if (deletedWarningIsDue(due)) {
            if (!canShowDeletedWarning()) {
                ++m_deletedWarningWaits;
            } else {
                m_defaults.setValue(QString::fromLatin1(kShown), shown + 1);
                m_defaults.setValue(QString::fromLatin1(kLastShown), now);
                setShowingDeletedWarning(true);
                appLogger().log("Recently Deleted warning: shown (%{public}ld of %{public}ld)", shown + 1, qint64(4));
                if (shown >= 3) {
                    m_warningTimerEnded = true;
                    return;
                }
            }
        }
    }
    m_clock.schedule(kWarningTickMs, [this] { deletedWarningTick(); }, this);
}

bool RecentlyDeletedModel::canShowDeletedWarning() const
{
    if (m_links.screen() != Screen::songs || m_showingDeletedWarning || m_links.pagesCovered())
        return false;
    if (m_warningWindows && m_warningWindows->tourRunning())
        return false;
    return !(m_warningWindows && m_warningWindows->settingsWindowIsKey());
}

void RecentlyDeletedModel::closeDeletedWarning()
{
    setShowingDeletedWarning(false);
    Exporter &exporter = m_exporter;
    const Exporter::Phase::Kind kind = exporter.phase().kind;
    if (kind == Exporter::Phase::Kind::choosing || kind == Exporter::Phase::Kind::finished)
        exporter.setPhase(Exporter::Phase::idle());
}

void RecentlyDeletedModel::askAgainTomorrow()
{
    // Stores nothing: the next showing follows the last one by a day.
    setShowingDeletedWarning(false);
    Exporter &exporter = m_exporter;
    if (exporter.phase().kind == Exporter::Phase::Kind::finished)
        exporter.setPhase(Exporter::Phase::idle());
}

} // namespace vellory
