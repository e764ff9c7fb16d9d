#pragma once
// What a memo or song drag offers a receiver. Linux has no file promises: the receiver gets
// real files ("text/uri-list"), so asking for them waits (bounded) for the render that began
// when the drag did; only files that exist are listed, a song as its folder. Memo refs travel
// in the app's own type only. The receiver picks the folder it copies into, so the check
// against writing into a read folder cannot run for drags (see dragGuardUnavailable()).
#include "export/drag_render.h"

#include <QMimeData>
#include <QUrl>
#include <functional>
#include <memory>

namespace vellory {

class DragMimeData : public QMimeData
{
    Q_OBJECT
public:
    // `ready`: finished copies of an earlier drag of the same items, handed out as they are.
    DragMimeData(std::shared_ptr<DragRender> render, QList<DragKind> kinds, std::optional<QStringList> ready = std::nullopt);

    // "application/x-<bundle id>.memo-ref": lines "memo:<id>".
    static QString memoRefType();
    // "application/x-<bundle id>.snippet-ref": "snippet:<UUID>".
    static QString snippetRefType();

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

    // The files a receiver gets now: waits for the render up to waitLimitMs. When memos of a
    // song have no copy, "N couldn't be copied." goes to the drag's message hook, once.
    QList<QUrl> files() const;

    int waitLimitMs = 600000;
    // Told true while a receiver waits for the render, false after (the busy cursor).
    std::function<void(bool)> busy;

    const std::shared_ptr<DragRender> &render() const { return m_render; }
    const QList<DragKind> &kinds() const { return m_kinds; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    std::shared_ptr<DragRender> m_render;
    QList<DragKind> m_kinds;
    std::optional<QStringList> m_ready;
    mutable bool m_toldMissing = false;
};

// Memo ids dropped inside the app: the app's own memo-ref type; with none, the refs of the
// drag under way. Plain text such as "memo:…" from another app is never taken.
QStringList readMemoRefs(const QMimeData *data);

// Why the read-folder check cannot guard drags here, for the self-checks' skip lines.
QString dragGuardUnavailable();
// Why no receiver is ever kept from a plain file here, for the self-checks' skip lines: every
// receiver is offered the same finished files, and the source is never told which app it is.
QString plainFileReceiverUnavailable();

} // namespace vellory
