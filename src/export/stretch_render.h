#pragma once
// One stretch of a memo dragged out as a WAV file (no details), rendered into its own
// "Vellory-drag-" folder of the private temporary folder. From a stem, the copy keeps the
// format of the memo's own recording. The folder goes once the drag is done with it.
#include "export/wav_writer.h"

#include <QMimeData>
#include <QUuid>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace vellory {

class StretchRender : public std::enable_shared_from_this<StretchRender>
{
public:
    // `source`: the recording or its stem; `own`: the memo's recording; `fileName` with ".wav".
    static std::shared_ptr<StretchRender> make(const QString &source, const QString &own, double start, double end,
                                               const QString &fileName);

    const QString &folder() const { return m_folder; }
    const QString &file() const { return m_file; }
    double from() const { return m_start; }
    double to() const { return m_end; }

    void start();
    bool wait(int timeoutMs) const;
    bool written() const;
    // Seconds the render took once it wrote its file; nothing before or after a failure.
    std::optional<double> took() const;
    // Once the render is done (or 120 s passed), removes the folder; nothing when never started.
    void removeWhenDone();

private:
    StretchRender() = default;
    void run();

    QString m_folder, m_file, m_source, m_own;
    double m_start = 0, m_end = 0;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_done;
    bool m_started = false, m_finished = false, m_written = false;
    std::optional<double> m_took;
};

// A stretch is long enough to drag: 0.1 s or more.
bool stretchDraggable(double start, double end);

// What a stretch drag offers: the rendered file (waiting up to 120 s) and, for a snippet,
// "snippet:<UUID>" in the app's own type.
class StretchMimeData : public QMimeData
{
    Q_OBJECT
public:
    StretchMimeData(std::shared_ptr<StretchRender> render, std::optional<QUuid> snippet);
    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;
    int waitLimitMs = 120000;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    std::shared_ptr<StretchRender> m_render;
    std::optional<QUuid> m_snippet;
};

} // namespace vellory
