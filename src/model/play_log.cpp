/*
 * Holds the newest plays in memory and writes the whole list to plays.json after each change. Each
 * save hands a copy of the list to a serial queue, so the caller does not wait for the disk and
 * the writes keep their order.
 */
#include "model/play_log.h"

#include "platform/assert_main_thread.h"
#include "platform/serial_queue.h"
#include "store/state_file.h"

#include <QCoreApplication>

namespace vellory {

namespace {
const QString kPlayLogFile = QStringLiteral("plays.json");

QString uuidText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
} // namespace

PlayLog::PlayLog() : m_saves(std::make_unique<SerialQueue>(QStringLiteral(".plays")))
{
    m_plays = loadStateFile<QList<Play>>(kPlayLogFile).value_or(QList<Play>{});
    // The app's model is never taken down, so its log's last play must be on disk as it quits.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        // The log is no QObject, so this one stands in as the connection's context: once it is
        // destroyed, the lambda holding `this` is no longer called.
        m_quitWatch = std::make_unique<QObject>();
        QObject::connect(app, &QCoreApplication::aboutToQuit, m_quitWatch.get(), [this] { waitForSaves(); });
    }
}

PlayLog::~PlayLog() = default;

void PlayLog::save()
{
    m_saves->async([plays = m_plays] { saveStateFile(plays, kPlayLogFile); });
}

void PlayLog::waitForSaves() { m_saves->waitForIdle(); }

void PlayLog::add(const QUuid &song, const QDateTime &at)
{
    assertMainThread();
    const QString text = uuidText(song);
    if (!m_plays.isEmpty() && m_plays.last().song == text) {
        // With a play at 0 s, the same song at 45 s is dropped and leaves the stored time as it
        // was, so one at 90 s is measured from 0 and logged.
        const double since = m_plays.last().at.msecsTo(at) / 1000.0;
        if (since >= 0 && since < kRepeatSeconds)
            return;
    }
    m_plays.append(Play{text, at});
    if (m_plays.size() > kKept)
        m_plays.remove(0, m_plays.size() - kKept);
    save();
}

QList<std::pair<QUuid, QDateTime>> PlayLog::songPlays() const
{
    QList<std::pair<QUuid, QDateTime>> out;
    out.reserve(m_plays.size());
    for (const Play &play : m_plays) {
        const QUuid id = QUuid::fromString(play.song);
        if (!id.isNull())
            out.append({id, play.at});
    }
    return out;
}

void PlayLog::setPlays(const QList<Play> &plays)
{
    m_plays = plays;
    save();
}

} // namespace vellory
