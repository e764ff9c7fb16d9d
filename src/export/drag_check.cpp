#include "export/drag_check.h"

#include "export/drag_mime.h"
#include "export/wav_format.h"
#include "platform/audio/audio_file.h"
#include "platform/logger.h"
#include "export/write_guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vellory {

namespace {

// What a receiving app does with the files it is handed: copies them into its folder.
bool receive(const QList<QUrl> &urls, const QString &into)
{
    bool all = !urls.isEmpty();
    for (const QUrl &url : urls) {
        const QFileInfo source(url.toLocalFile());
        const QString target = into + QLatin1Char('/') + source.fileName();
        if (source.isDir()) {
            all = QDir().mkpath(target) && all;
            for (const QFileInfo &f : QDir(source.filePath()).entryInfoList(QDir::Files))
                all = QFile::copy(f.filePath(), target + QLatin1Char('/') + f.fileName()) && all;
        } else {
            all = QFile::copy(source.filePath(), target) && all;
        }
    }
    return all;
}

double lengthOf(const QString &path)
{
    const auto info = audio::probe(path);
    return info ? info->duration : -1;
}

} // namespace

bool dragExamplesHold(const QList<DragRender::Entry> &entries, const QList<double> &lengths, const QString &songFolderName)
{
    if (entries.size() < 2 || lengths.size() < entries.size())
        return false;
    // The renders and the receiver's copies all lie in the check's scratch, which goes whole.
    const ScratchFolder scratch(QStringLiteral("VelloryDragTest-"));
    if (scratch.path().isEmpty())
        return false;
    const QString received = scratch.path() + QStringLiteral("/received");
    if (!QDir().mkpath(received))
        return false;
    bool holds = true;

    // Memo stage: one file per memo.
    auto render = DragRender::makeIn(scratch.path() + QStringLiteral("/memo drag"), entries);
    QList<DragKind> kinds;
    for (const DragRender::Entry &e : render->entries())
        kinds << DragKind{e.memoID, e.fileName};
    DragMimeData memoDrag(render, kinds);
    const QList<QUrl> memoFiles = memoDrag.files();
    holds = receive(memoFiles, received) && memoFiles.size() == entries.size();
    for (int i = 0; i < render->entries().size() && holds; ++i) {
        const DragRender::Entry &e = render->entries()[i];
        const QString copy = received + QLatin1Char('/') + e.fileName + QStringLiteral(".wav");
        const auto seen = WavWriter::inspect(copy);
        const double length = lengthOf(copy);
        holds = seen && seen->bits == 24 && seen->info.value(QStringLiteral("ISFT")) == QLatin1String("Vellory")
            && seen->info.value(QStringLiteral("IPRD")) == e.metadata.song.value_or(QString())
            && seen->chunks.contains(QStringLiteral("id3 ")) && length >= 0 && std::abs(length - lengths[i]) < 0.25;
    }
    // Kept as a drag nobody took would keep them, so the memo copies are there for the
    // plain-file stage; the app's own ready drags of the same memos are given back at the end.
    QMap<QString, std::optional<QString>> readyBefore;
    for (const DragKind &k : kinds) {
        const QString key = readyDragKey(k);
        readyBefore.insert(key, readyDrags().contains(key) ? std::optional(readyDrags().value(key)) : std::nullopt);
    }
    recordReadyDrags(kinds, *render);

    // Song stage: one folder holding a file per memo.
    auto songRender = DragRender::makeIn(scratch.path() + QStringLiteral("/song drag"), entries, songFolderName);
    QStringList ids;
    for (const DragRender::Entry &e : entries)
        ids << e.memoID;
    DragMimeData songDrag(songRender, {DragKind{ids, songFolderName}});
    const bool songWritten = receive(songDrag.files(), received);
    const int songFiles = int(QDir(received + QLatin1Char('/') + songFolderName).entryList(QDir::Files).size());
    holds = holds && songWritten && songFiles == entries.size();

    // A second drag of the same memos hands over the finished copies and the memo refs.
    const auto ready = readyCopies(kinds);
    QList<QUrl> urls;
    QStringList refs;
    if (ready) {
        DragMimeData again(nullptr, kinds, ready);
        urls = again.files();
        refs = QString::fromUtf8(again.data(DragMimeData::memoRefType())).split(QLatin1Char('\n'));
    }
    QStringList expectedRefs;
    for (const DragKind &k : kinds)
        expectedRefs << QStringLiteral("memo:") + k.memoID();
    holds = holds && urls.size() == kinds.size() && refs == expectedRefs;
    QStringList names;
    for (const QUrl &u : urls) {
        holds = holds && QFileInfo::exists(u.toLocalFile());
        names << QFileInfo(u.toLocalFile()).fileName();
    }

    appLogger().log("Drag example: promised %{public}ld files, song folder files %{public}ld, file urls %{public}ld: %{public}s",
                    int(memoFiles.size()), songFiles, int(urls.size()), names.join(QStringLiteral(" | ")));
    for (auto it = readyBefore.cbegin(); it != readyBefore.cend(); ++it) {
        if (*it)
            readyDrags().insert(it.key(), **it);
        else
            readyDrags().remove(it.key());
    }
    return holds;
}

} // namespace vellory
