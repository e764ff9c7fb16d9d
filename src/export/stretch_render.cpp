/*
 * Renders one range of a recording to a WAV on a pool thread and serves it to a drag as a file
 * URL. start() queues run(), which writes the file and then publishes the outcome under m_lock;
 * wait() sleeps on m_done until that happens. StretchMimeData asks for the render when a drop
 * target requests the URL list, so that request blocks until the file is there. The pool jobs hold
 * a shared_ptr to the render, which may therefore outlive the drag.
 */
#include "export/stretch_render.h"

#include "export/drag_mime.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "platform/work_pool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThreadPool>
#include <QUrl>
#include <chrono>
#include <cmath>

namespace vellory {

std::shared_ptr<StretchRender> StretchRender::make(const QString &source, const QString &own, double start, double end,
                                                   const QString &fileName)
{
    // Plain new because the constructor is private to the class. The object must be owned by a
    // shared_ptr from the start, or shared_from_this() would throw in start().
    std::shared_ptr<StretchRender> r(new StretchRender());
    r->m_folder = tempItemPath(QStringLiteral("Vellory-drag-"));
    r->m_file = r->m_folder + QLatin1Char('/') + fileName;
    r->m_source = source;
    r->m_own = own;
    r->m_start = start;
    r->m_end = end;
    return r;
}

void StretchRender::start()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // A drop target may ask for the data repeatedly; later calls find the flag set and queue
        // nothing.
        if (m_started)
            return;
        m_started = true;
    }
    std::shared_ptr<StretchRender> self = shared_from_this();
    workPool().start([self] { self->run(); });
}

void StretchRender::run()
{
    QElapsedTimer took;
    took.start();
    std::optional<WavWriter::OutputFormat> format;
    // Without a format, which is also what sourceFormat() gives when it cannot probe, write()
    // keeps the source's own rate.
    if (m_source != m_own)
        format = WavWriter::sourceFormat(m_own);
    // Without a private temporary folder there is nowhere safe to render.
    const Status done = m_folder.isEmpty() || !QDir().mkpath(m_folder)
        ? Status(Failure::of(ErrorKind::writeFailed, QStringLiteral("no private temporary folder")))
        : WavWriter::write(m_source, std::pair{m_start, m_end}, m_file, std::nullopt, format);
    if (!done)
        appLogger().error("Stretch WAV failed: %{public}s", done.error());
    // Outcome, time and m_finished change under one lock, so a waiter that wakes reads a settled
    // m_written. A failure sets m_finished too, otherwise waiters would sleep out their whole
    // timeout.
    std::lock_guard<std::mutex> hold(m_lock);
    m_written = bool(done);
    if (done)
        m_took = double(took.nsecsElapsed()) / 1e9;
    m_finished = true;
    m_done.notify_all();
}

bool StretchRender::wait(int timeoutMs) const
{
    std::unique_lock<std::mutex> hold(m_lock);
    // The predicate covers spurious wake-ups and returns at once when the render finished before
    // the call.
    return m_done.wait_for(hold, std::chrono::milliseconds(timeoutMs), [this] { return m_finished; });
}

std::optional<double> StretchRender::took() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_took;
}

bool StretchRender::written() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_written;
}

void StretchRender::removeWhenDone()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_started)
            return;
    }
    std::shared_ptr<StretchRender> self = shared_from_this();
    workPool().start([self] {
        // Deleting earlier could pull the folder away while run() still writes into it.
        self->wait(120000);
        if (!self->m_folder.isEmpty())
            removeTreeNoFollow(self->m_folder);
    });
}

bool stretchDraggable(double start, double end)
{
    const double length = end - start;
    // NaN and infinite edges fail the first test; 2.0 to 2.05 and reversed edges fail the second.
    return std::isfinite(length) && length >= 0.1;
}

StretchMimeData::StretchMimeData(std::shared_ptr<StretchRender> render, std::optional<QUuid> snippet)
    : m_render(std::move(render)), m_snippet(snippet)
{
}

QStringList StretchMimeData::formats() const
{
    QStringList out{QStringLiteral("text/uri-list")};
    if (m_snippet)
        out << DragMimeData::snippetRefType();
    return out;
}

bool StretchMimeData::hasFormat(const QString &mimeType) const { return formats().contains(mimeType); }

QVariant StretchMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType == QLatin1String("text/uri-list")) {
        m_render->start();
        m_render->wait(waitLimitMs);
        QVariantList list;
        // After a timeout or a failed render the list is empty, so the target gets no path to a
        // half-made file.
        if (m_render->written() && QFileInfo::exists(m_render->file()))
            list << QUrl::fromLocalFile(m_render->file());
        return list;
    }
    if (mimeType == DragMimeData::snippetRefType() && m_snippet)
        return (QStringLiteral("snippet:") + m_snippet->toString(QUuid::WithoutBraces).toUpper()).toUtf8();
    return QMimeData::retrieveData(mimeType, type);
}

} // namespace vellory
