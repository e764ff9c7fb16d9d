#pragma once
// The file a demo drag hands out. There are no file promises here: the render starts when the
// drag starts, on a worker thread, and is written as "<name>.wav" in a fresh folder of the
// private temporary folder; a receiver that asks for the files waits for it, boundedly.
#include "study/demo_audio.h"

#include <QMimeData>
#include <QString>
#include <QUrl>
#include <QtCore/QFuture>
#include <memory>
#include <optional>

namespace vellory {

class DemoDragFile
{
public:
    // Begins at once; `name` is the file name without extension (already file-safe).
    static std::shared_ptr<DemoDragFile> start(std::vector<DemoAudio::Piece> pieces, const QString &name);
    // The written file; nothing when nothing rendered, the write failed or `ms` passed first.
    std::optional<QString> wait(int ms) const;

private:
    QFuture<std::optional<QString>> m_done;
};

// Whether a drag carries a demo on its way out of the app. The app's own drop targets refuse
// it: a demo is no import, and asking its data for files would wait for its render.
bool isDemoDrag(const QMimeData *data);

// "text/uri-list" of the demo's file, waited for when a receiver asks.
class DemoMimeData : public QMimeData
{
    Q_OBJECT
public:
    explicit DemoMimeData(std::shared_ptr<DemoDragFile> file) : m_file(std::move(file)) {}
    // The same bound as every other drag out.
    int waitLimitMs = 600000;
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    bool hasFormat(const QString &type) const override { return type == QStringLiteral("text/uri-list"); }

protected:
    QVariant retrieveData(const QString &type, QMetaType preferred) const override;

private:
    std::shared_ptr<DemoDragFile> m_file;
};

} // namespace vellory
