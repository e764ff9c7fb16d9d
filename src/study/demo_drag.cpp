/*
 * Renders a demo to a WAV file in the background and hands its path to the drop receiver that asks
 * for it. start launches the job and keeps only its future; retrieveData blocks in wait until that
 * future is done or the limit passes. A failed step and a timeout look alike to the receiver: an
 * empty value.
 */
#include "study/demo_drag.h"

#include "platform/temp_folder.h"
#include "platform/work_pool.h"
#include "study/demo_wav.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace vellory {

std::shared_ptr<DemoDragFile> DemoDragFile::start(std::vector<DemoAudio::Piece> pieces, const QString &name)
{
    auto file = std::shared_ptr<DemoDragFile>(new DemoDragFile);
    // The job holds its own pieces and name and never touches the DemoDragFile, so the drag may
    // end before the render does.
    file->m_done = QtConcurrent::run(&workPool(), [pieces = std::move(pieces), name]() -> std::optional<QString> {
        const std::optional<DemoAudio::Rendered> rendered = DemoAudio::render(pieces);
        if (!rendered)
            return std::nullopt;
        const Result<QString> folder = makeTempFolder(QStringLiteral("Vellory-drag-"));
        if (!folder)
            return std::nullopt;
        const QString path = QDir(*folder).filePath(name + QStringLiteral(".wav"));
        if (!writeDemoWAV(rendered->left, rendered->right, path).ok())
            return std::nullopt;
        return path;
    });
    return file;
}

std::optional<QString> DemoDragFile::wait(int ms) const
{
    const QDeadlineTimer deadline(ms);
    // Completion is tested before the deadline, so a finished file is returned even when ms is 0.
    while (!m_done.isFinished()) {
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(5);
    }
    return m_done.result();
}

bool isDemoDrag(const QMimeData *data) { return qobject_cast<const DemoMimeData *>(data) != nullptr; }

QVariant DemoMimeData::retrieveData(const QString &type, QMetaType preferred) const
{
    if (type != QStringLiteral("text/uri-list") || !m_file)
        return QMimeData::retrieveData(type, preferred);
    const std::optional<QString> path = m_file->wait(waitLimitMs);
    if (!path)
        return QVariant();
    return QVariant::fromValue(QList<QVariant>{QUrl::fromLocalFile(*path)});
}

} // namespace vellory
