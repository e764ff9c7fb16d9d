// Playing memos, jumping between chapters, the export request and the copies made for
// sharing.
#include "export/exporter.h"
#include "export/file_placing.h"
#include "model/app_services.h"
#include "model/playing/playing_model.h"
#include "model/pool_job.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/temp_folder.h"
#include "songs/safe_file_name.h"
#include "songs/songs_model.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace vellory {

namespace {
// Turns the user's playing, jumping and sharing requests into calls on the player, the exporter
// and the file copies. The loaded memo is found by the player's current id in the songs model, and
// chapter jumps and seeks start from it. Playing also updates the play log and the memo shown as
// new. Sharing runs as a coroutine that can outlast the model, so it checks for that after each
// wait.
constexpr double kForwardMargin = 0.5;
constexpr double kBackwardMargin = 2.0;
constexpr double kEndMargin = 0.5;
} // namespace

std::optional<Memo> PlayingModel::playingMemo() const
{
    if (!m_links.player().currentID())
        return std::nullopt;
    // The player can still hold a memo the songs model no longer has; then nothing counts as
    // playing.
    const auto found = m_songs.memos().constFind(*m_links.player().currentID());
    if (found == m_songs.memos().constEnd())
        return std::nullopt;
    return *found;
}

void PlayingModel::play(const Memo &memo)
{
    const std::optional<QString> folder = m_links.folder();
    if (!folder)
        return;
    m_links.logSongPlay(memo);
    // Playing the memo already shown as new keeps it so, since it is no longer new to the links
    // but its id still matches. Any other seen memo clears the mark.
    if (m_links.markSeenIfNew(memo.id))
        setNewlyPlayed(memo.id);
    else if (m_newlyPlayed && *m_newlyPlayed != memo.id)
        setNewlyPlayed(std::nullopt);
    PlayerSeam &player = m_links.player();
    // The id alone is not enough: a current memo that isn't loaded has to be loaded again before
    // it can play.
    if (player.currentID() == memo.id && player.loaded()) {
        player.togglePlay();
        return;
    }
    if (player.load(memo, *folder))
        player.play(0);
}

void PlayingModel::play(const Memo &memo, double from)
{
    const std::optional<QString> folder = m_links.folder();
    if (!folder)
        return;
    m_links.logSongPlay(memo);
    PlayerSeam &player = m_links.player();
    // Unlike the overload above, a memo already loaded is not toggled but plays from the given
    // place, without a second load.
    if ((player.currentID() == memo.id && player.loaded()) || player.load(memo, *folder))
        player.play(from);
}

void PlayingModel::togglePlay() { m_links.player().togglePlay(); }

// Relies on the chapters being in ascending order, as the first match in either direction is
// taken. With chapters at 0, 30 and 60, forward from 29.8 goes to 60, because 30 is within the
// margin.
std::optional<double> PlayingModel::chapterJumpTarget(bool forward) const
{
    const std::optional<Memo> memo = playingMemo();
    if (!memo || !m_defaults.boolValue(QStringLiteral("chaptersOnLongMemos")))
        return std::nullopt;
    const QList<Chapter> list = m_links.chapters(*memo);
    if (list.isEmpty())
        return std::nullopt;
    const double t = m_links.player().currentTime();
    if (forward) {
        for (const Chapter &chapter : list)
            if (chapter.start > t + kForwardMargin)
                return chapter.start;
        return std::nullopt;
    }
    // The margin lets a second press go further back: with chapters at 0 and 30, from 33 it lands
    // on 30, but from 31 on 0. When no chapter lies far enough back, the jump goes to the memo's
    // start.
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->start < t - kBackwardMargin)
            return it->start;
    return 0.0;
}

bool PlayingModel::jumpChapter(bool forward)
{
    const std::optional<double> target = chapterJumpTarget(forward);
    if (!target)
        return false;
    m_links.player().seek(*target);
    return true;
}

void PlayingModel::seekPlaying(double fraction)
{
    const std::optional<Memo> memo = playingMemo();
    if (!memo || !memo->duration || *memo->duration <= 0)
        return;
    const double d = *memo->duration;
    // Stops short of the end: in a memo of 10, fraction 1 lands on 9.5. A memo shorter than the
    // margin goes to 0.
    m_links.player().seek(std::min(d * std::clamp(fraction, 0.0, 1.0), std::max(d - kEndMargin, 0.0)));
}

void PlayingModel::askExport(const std::optional<QUuid> &song)
{
    if (!m_links.exportPossible())
        return;
    // When a panel has to close first, this call ends here and the request is made again
    // afterwards, with every check repeated. The model may be gone by then, hence the guarded
    // pointer.
    if (m_links.closePanelIfNarrow([model = QPointer<PlayingModel>(this), song] {
            if (model)
                model->askExport(song);
        }))
        return;
    Exporter &exporter = *m_exporter;
    // An export already being chosen or worked on is not replaced by a new request.
    if (exporter.phase().kind == Exporter::Phase::Kind::idle)
        exporter.setPhase(Exporter::Phase::choosing(song));
}

// Takes the memos by value because the coroutine still reads them after it has been suspended. A
// memo that can't be copied is left out, so the result can be shorter than the list.
QCoro::Task<QStringList> PlayingModel::shareCopies(QList<Memo> memos)
{
    if (!m_links.folder())
        co_return QStringList{};
    // A fresh folder each time, in the user's private temporary folder. Earlier ones stay: a
    // copy handed to the clipboard or a mail is read later, so only the day-old clean-up at
    // launch takes them away.
    const Result<QString> made = makeTempFolder(QStringLiteral("Vellory-share-"));
    if (!made)
        co_return QStringList{};
    const QString folder = *made;
    m_shareFolder = folder;

    QPointer<PlayingModel> self(this);
    QSet<QString> taken;
    QStringList copies;
    for (const Memo &memo : memos) {
        // The one rule for names of files the app writes: no separators, within the file
        // system's length, never "." or "..".
        const QString base = safeFileName(memo.title);
        QString name = base;
        // Names are compared without case and without their extension: "Riff", "riff" and "Riff"
        // become "Riff", "riff 2" and "Riff 3".
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = base + QLatin1Char(' ') + QString::number(n);
        taken.insert(name.toLower());
        const QString extension = QFileInfo(memo.url).suffix().toLower();
        if (extension == QLatin1String("qta")) {
            const QString target = folder + QLatin1Char('/') + name + QStringLiteral(".m4a");
            // The job gets its own copies of the converter and the values, so it never reaches
            // into the model from the pool.
            auto convert = m_convertToM4A;
            const QString from = memo.url;
            const QDateTime date = memo.date;
            auto job = poolJob([convert, from, target, date] { return convert(from, target, date); });
            const bool converted = co_await job;
            // The model can be destroyed during the wait; the run then ends with an empty list.
            if (!self)
                co_return QStringList{};
            if (converted) {
                copies.append(target);
                continue;
            }
        }
        // A qta recording whose conversion failed also comes here and is shared as it is, under
        // its own extension.
        const QString target = folder + QLatin1Char('/') + name + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
        // A copy of the user's own, with the user's mask, whatever the recording's mode.
        if (copyNoReplace(memo.url, target).ok())
            copies.append(target);
    }
    co_return copies;
}

} // namespace vellory
