// Playing memos, jumping between chapters, the export request and the copies made for
// sharing.
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/app_model_private.h"
#include "model/navigation/navigation_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/pool_job.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/temp_folder.h"
#include "songs/songs_model.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>

namespace vellory {

namespace {
// Starts and steers playback through one shared player, opens the export choice, and makes named
// copies of memos in a temporary folder. Playing needs the memo folder and tells the arrivals
// model about the song before the player is touched. Chapter jumps and seeking work on the memo
// the player holds, as long as the songs model still knows it. The margins here keep a jump from
// landing where playback already is or right at the end.
constexpr double kForwardMargin = 0.5;
constexpr double kBackwardMargin = 2.0;
constexpr double kEndMargin = 0.5;

// Makes a title usable as a file name: "Take 1/2: intro" becomes "Take 1 2 intro". A title made of
// nothing but slashes, colons and blanks comes out empty, and the caller has to supply a name.
QString playFileName(QString name)
{
    name.replace(QLatin1Char('/'), QLatin1Char(' ')).replace(QLatin1Char(':'), QLatin1Char(' '));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    name.replace(blanks, QStringLiteral(" "));
    return name.trimmed();
}
} // namespace

std::optional<Memo> AppModel::playingMemo() const
{
    if (!m_player->currentID)
        return std::nullopt;
    const auto found = m_songs->memos().constFind(*m_player->currentID);
    if (found == m_songs->memos().constEnd())
        return std::nullopt;
    return *found;
}

void AppModel::play(const Memo &memo)
{
    if (!m_folder)
        return;
    m_arrivals->logSongPlay(memo);
    // The first play marks the memo as seen but remembers it as newly played. That mark lasts
    // while the same memo is played again and ends when another one is.
    if (m_newMemos.isUnseen(memo.id)) {
        m_newMemos.markSeen({memo.id});
        setNewlyPlayed(memo.id);
    } else if (m_newlyPlayed && *m_newlyPlayed != memo.id) {
        setNewlyPlayed(std::nullopt);
    }
    // Playing the memo that is already loaded toggles it, so a second press pauses.
    if (m_player->currentID == memo.id && m_player->loaded) {
        m_player->togglePlay();
        return;
    }
    if (m_player->load(memo, *m_folder))
        m_player->play(0);
}

void AppModel::play(const Memo &memo, double from)
{
    if (!m_folder)
        return;
    m_arrivals->logSongPlay(memo);
    // Unlike the other play, this one never toggles: a loaded memo just continues from the given
    // time, and another is loaded first.
    if ((m_player->currentID == memo.id && m_player->loaded) || m_player->load(memo, *m_folder))
        m_player->play(from);
}

void AppModel::togglePlay() { m_player->togglePlay(); }

bool AppModel::jumpChapter(bool forward)
{
    const std::optional<Memo> memo = playingMemo();
    if (!memo || !m_defaults.boolValue(QStringLiteral("chaptersOnLongMemos")))
        return false;
    const QList<Chapter> list = chapters(*memo);
    if (list.isEmpty())
        return false;
    const double t = m_player->currentTime;
    std::optional<double> target;
    if (forward) {
        // With chapters at 0, 30 and 60, a jump from 29.7 goes to 60, since 30 is not beyond 30.2.
        // After the last chapter there is no target and the result is false.
        for (const Chapter &chapter : list)
            if (chapter.start > t + kForwardMargin) {
                target = chapter.start;
                break;
            }
        if (!target)
            return false;
    } else {
        // Going back falls to the memo's start if no chapter fits. With the same chapters, 65
        // returns to 60, but 61 is within two seconds of that start and goes on to 30.
        target = 0;
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            if (it->start < t - kBackwardMargin) {
                target = it->start;
                break;
            }
    }
    m_player->seek(*target);
    return true;
}

void AppModel::seekPlaying(double fraction)
{
    const std::optional<Memo> memo = playingMemo();
    if (!memo || !memo->duration || *memo->duration <= 0)
        return;
    const double d = *memo->duration;
    // Stops half a second before the end: a fraction of 1 in a 10 second memo seeks to 9.5. Memos
    // shorter than the margin seek to 0.
    m_player->seek(std::min(d * std::clamp(fraction, 0.0, 1.0), std::max(d - kEndMargin, 0.0)));
}

void AppModel::askExport(const std::optional<QUuid> &song)
{
    if (m_screen != Screen::songs || m_songs->memos().isEmpty())
        return;
    // When the panel has to close first, this call ends here and the request is made again from
    // the callback.
    if (m_navigation->closePanelIfNarrow([model = QPointer<AppModel>(this), song] {
            if (model)
                model->askExport(song);
        }))
        return;
    Exporter &exporter = songExporter();
    // An exporter that is not idle keeps its phase.
    if (exporter.phase().kind == Exporter::Phase::Kind::idle)
        exporter.setPhase(Exporter::Phase::choosing(song));
}

QCoro::Task<QStringList> AppModel::shareCopies(QList<Memo> memos)
{
    if (!m_folder)
        co_return QStringList{};
    // A fresh folder each time, in the user's private temporary folder. Earlier ones stay: a
    // copy handed to the clipboard or a mail is read later, so only the day-old clean-up at
    // launch takes them away.
    const Result<QString> made = makeTempFolder(QStringLiteral("Vellory-share-"));
    if (!made)
        co_return QStringList{};
    const QString folder = *made;
    d->m_shareFolder = folder;

    QPointer<AppModel> self(this);
    QSet<QString> taken;
    QStringList copies;
    for (const Memo &memo : memos) {
        QString base = playFileName(memo.title);
        if (base.isEmpty())
            base = QStringLiteral("Memo");
        QString name = base;
        // Names are compared in lower case, because some file systems treat Idea and idea as one
        // file; the second becomes "idea 2".
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = base + QLatin1Char(' ') + QString::number(n);
        taken.insert(name.toLower());
        const QString extension = QFileInfo(memo.url).suffix().toLower();
        if (extension == QLatin1String("qta")) {
            const QString target = folder + QLatin1Char('/') + name + QStringLiteral(".m4a");
            // The job gets its own copies of all it needs, so it does not touch the model from
            // another thread.
            auto convert = m_services.convertToM4A;
            const QString from = memo.url;
            const QDateTime date = memo.date;
            auto job = poolJob([convert, from, target, date] { return convert(from, target, date); });
            const bool converted = co_await job;
            // The model may have been destroyed during the wait, so this check must come before
            // any further use of its members.
            if (!self)
                co_return QStringList{};
            if (converted) {
                copies.append(target);
                continue;
            }
        }
        // Also reached when a conversion failed: the memo is then copied as it is, with its own
        // extension. A copy that fails is left out, so the list can be shorter than the memos
        // given.
        const QString target = folder + QLatin1Char('/') + name + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
        if (QFile::copy(memo.url, target))
            copies.append(target);
    }
    co_return copies;
}

} // namespace vellory
