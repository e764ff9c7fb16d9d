/*
 * Answers a receiver's requests during a drag, either from finished copies or from a render that
 * may still be running. Qt asks for data through retrieveData, which calls files() for the URL
 * list and builds the memo refs straight from the kinds. files() starts the render if nobody has,
 * waits for it, and stamps the drag folder as read so that it is not removed too early.
 * readMemoRefs is the other end, turning the refs back into ids on a drop inside the app.
 */
#include "export/drag_mime.h"

#include "platform/app_identity.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace vellory {

DragMimeData::DragMimeData(std::shared_ptr<DragRender> render, QList<DragKind> kinds, std::optional<QStringList> ready)
    : m_render(std::move(render)), m_kinds(std::move(kinds)), m_ready(std::move(ready))
{
}

QString DragMimeData::memoRefType() { return QStringLiteral("application/x-") + bundleIdentifier() + QStringLiteral(".memo-ref"); }
QString DragMimeData::snippetRefType()
{
    return QStringLiteral("application/x-") + bundleIdentifier() + QStringLiteral(".snippet-ref");
}

QStringList DragMimeData::formats() const
{
    // The file list is offered before any file exists, so asking for formats costs no waiting. One
    // memo among the kinds is enough to add the ref type, and it is added once.
    QStringList out{QStringLiteral("text/uri-list")};
    for (const DragKind &k : m_kinds) {
        if (k.isMemo()) {
            out << memoRefType();
            break;
        }
    }
    return out;
}

bool DragMimeData::hasFormat(const QString &mimeType) const { return formats().contains(mimeType); }

QList<QUrl> DragMimeData::files() const
{
    QStringList paths;
    // Memos of a song handed over without their copy.
    int missing = 0;
    if (m_ready) {
        paths = *m_ready;
        // Ready paths stand in the same order as the kinds, so the index pairs them. A song of 5
        // memos whose folder holds 3 files counts 2 missing; extra files cannot push the count
        // below zero.
        for (qsizetype i = 0; i < m_kinds.size() && i < paths.size(); ++i) {
            if (!m_kinds[i].isMemo() && QFileInfo(paths[i]).isDir())
                missing += int(std::max<qsizetype>(0, std::get<QStringList>(m_kinds[i].what).size()
                                                          - QDir(paths[i]).entryList(QDir::Files).size()));
        }
    } else if (m_render) {
        // start() does nothing on a second call, so a receiver that asks repeatedly does not
        // render again.
        m_render->start();
        if (!m_render->finished()) {
            if (busy)
                busy(true);
            // The result is not needed: after a time-out, the loop below lists the memo copies
            // recorded so far.
            m_render->wait(waitLimitMs);
            if (busy)
                busy(false);
        }
        for (const DragKind &k : m_kinds) {
            // A single memo without a copy is just left out of the list; only memos inside a song
            // add to the missing count.
            if (k.isMemo()) {
                if (auto copy = m_render->file(k.memoID()))
                    paths << *copy;
                continue;
            }
            paths << m_render->folder();
            // A folder that was never made hands nothing over, so there is nothing to count.
            if (QFileInfo(m_render->folder()).isDir()) {
                for (const QString &id : std::get<QStringList>(k.what))
                    missing += m_render->file(id) ? 0 : 1;
            }
        }
        // Stamped after the wait, so the folder's quiet time runs from the moment the files are
        // handed over, not from when the render began.
        dragFolderRead(m_render->baseFolder());
    }
    QList<QUrl> urls;
    for (const QString &p : std::as_const(paths)) {
        if (QFileInfo::exists(p))
            urls << QUrl::fromLocalFile(p);
    }
    // A song's folder goes with the copies there are; the user hears how many memos it lacks,
    // once per drag however often the receiver asks.
    if (missing > 0 && !m_toldMissing) {
        m_toldMissing = true;
        postDragMessage(QString::number(missing) + QStringLiteral(" couldn't be copied."));
    }
    return urls;
}

QVariant DragMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType == QLatin1String("text/uri-list")) {
        QVariantList list;
        for (const QUrl &url : files())
            list << url;
        return list;
    }
    if (mimeType == memoRefType()) {
        QStringList refs;
        // Songs add no ref, so a drag of two memos and a song gives two lines.
        for (const DragKind &k : m_kinds) {
            if (k.isMemo())
                refs << QStringLiteral("memo:") + k.memoID();
        }
        return refs.join(QLatin1Char('\n')).toUtf8();
    }
    return QMimeData::retrieveData(mimeType, type);
}

QStringList readMemoRefs(const QMimeData *data)
{
    QStringList texts;
    // Text in the app's own type that splits into no lines also leads to the fallback below.
    if (data && data->hasFormat(DragMimeData::memoRefType()))
        texts = QString::fromUtf8(data->data(DragMimeData::memoRefType())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (texts.isEmpty())
        texts = currentDragRefs();
    QStringList ids;
    for (const QString &t : std::as_const(texts)) {
        // Other refs are skipped, and 5 is the length of "memo:", so "memo:a" gives "a".
        if (t.startsWith(QLatin1String("memo:")))
            ids << t.mid(5);
    }
    return ids;
}

QString dragGuardUnavailable()
{
    return QStringLiteral("not available here: a drag hands over finished files and the receiving app picks the folder");
}

QString plainFileReceiverUnavailable()
{
    return QStringLiteral("not available here: every receiver of a drag is offered the same finished files, and the "
                          "app is never told which app is under the pointer");
}

} // namespace vellory
