/*
 * Synthesises a recording of known shape, imports it as a memo and judges what the app makes of
 * it. The note functions only weigh values handed to them and return a sentence with a verdict;
 * session24QuietTest gathers those values, awaits the slow work and passes the notes to Checks.
 * The chapters from the first hearing are the yardstick for both later remakes. The steps share
 * one memo, its kept scores and two running totals, so their order matters: the scores are removed
 * only after the remake that relies on them.
 */
#include "selfcheck/session24/quiet_check.h"

#include "analysis/listening/chapters_remade.h"
#include "analysis/listening/listener.h"
#include "analysis/listening/listener_chapter_keeper.h"
#include "analysis/listening/silence_flags.h"
#include "analysis/stems/chapter_scores_store.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/owned_listener.h"
#include "model/takes/goodbits_model.h"
#include "platform/audio/aac_writer.h"
#include "platform/clock.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/fixtures.h"
#include "selfcheck/kit/lookups.h"
#include "selfcheck/kit/texts.h"
#include "songs/songs_model.h"

#include <QDateTime>
#include <QPointer>
#include <QtConcurrent>
#include <cmath>
#include <numbers>
#include <qcoro/qcorofuture.h>

namespace vellory {
namespace {

// Cuts the fraction off instead of rounding, so a share just under a limit doesn't read as having
// reached it: 0.949 is written as 94, not 95.
QString quietPercent(double share) { return QString::number(qint64(std::trunc(share * 100))); }

bool quietIsQuiet(const std::optional<Chapter> &chapter) { return chapter && chapter->label == QLatin1String("Quiet"); }


// One keeper for the process: a remake that outlives the check (its wait ran out) still
// reports to it, and finds the Listener gone when the app went first.
ListenerChapterKeeper &quietKeeper()
{
    static ListenerChapterKeeper keeper;
    return keeper;
}

// Asks for the quiet remake over these memos with no label filter and never busy.
void quietAskRemake(const QList<Memo> &memos)
{
    Chapters::remakeQuiet(
        memos, quietKeeper(), [](const QString &) { return Chapters::LabelFilter(); }, [] { return false; }, Clock::shared());
}

// A memo with no entry and an entry with no windows both give 0, so after a removal anything above
// 0 means scores were stored again.
qsizetype quietKeptWindows(const QString &memoID)
{
    const auto &memos = ChapterScoresStore::shared().memos();
    const auto found = memos.constFind(memoID);
    return found == memos.cend() ? 0 : found->starts.size();
}

} // namespace

std::vector<float> loudQuietLoudBuffer(int buffer, std::mt19937 &noise)
{
    std::vector<float> out(size_t(kQuietBufferFrames), 0.0f);
    // Buffers 12 to 20 cover 120 s up to 210 s. They return before any noise is drawn, so every
    // sample stays exactly zero.
    if (buffer >= 12 && buffer <= 20)
        return out;
    // Both ends of the noise's range can come up.
    std::uniform_real_distribution<double> spread(-0.01, std::nextafter(0.01, 1.0));
    for (qint64 i = 0; i < kQuietBufferFrames; ++i) {
        // Time counts from the start of the recording, not of the buffer, so the waves run on
        // across buffer edges without a jump.
        const double t = double(qint64(buffer) * kQuietBufferFrames + i) / kQuietRate;
        // The pitch changes every 4 s: at 3 s, floor(0.75) is 0, even, so 110 Hz; at 5 s,
        // floor(1.25) is 1, odd, so 146.83 Hz.
        const double f = qint64(std::floor(t * 0.25)) % 2 == 0 ? 110.0 : 146.83;
        const double w = 2 * std::numbers::pi * f;
        double tone = 0.5 * std::sin(w * t);
        tone += std::sin(1.26 * w * t + 1) / 3;
        tone += 0.25 * std::sin(1.5 * w * t + 2);
        tone += std::sin(2 * w * t + 3) / 5;
        tone += std::sin(2.52 * w * t + 4) / 6;
        tone += std::sin(3 * w * t + 5) / 7;
        // The six parts can add up to at most about 1.593, so 0.28 of that plus the noise peaks
        // near 0.456 and stays well inside full scale.
        out[size_t(i)] = float(0.28 * tone + spread(noise));
    }
    return out;
}

bool writeLoudQuietLoud(const QString &path)
{
    audio::AudioWriteError error;
    std::unique_ptr<audio::AACWriter> writer = audio::AACWriter::create(path, kQuietRate, &error);
    if (!writer)
        return false;
    // One generator serves the whole file, so the noise doesn't repeat from buffer to buffer; the
    // random seed makes it differ between runs.
    std::mt19937 noise{std::random_device{}()};
    for (int buffer = 0; buffer < kQuietBuffers; ++buffer) {
        // A true result from write() means failure, and so it does from finish() below, hence the
        // negation there.
        if (writer->write(loudQuietLoudBuffer(buffer, noise)))
            return false;
    }
    return !writer->finish();
}

// The loop doesn't stop at the first match, so the last match in list order wins; that is the
// latest start only if the list is sorted by start. With the old-way chapters, 299 s gives "Quiet"
// and 300 s gives "Guitar". An empty list, or one that starts later, gives none.
std::optional<Chapter> chapterInForce(const QList<Chapter> &chapters, double seconds)
{
    std::optional<Chapter> found;
    for (const Chapter &chapter : chapters)
        if (chapter.start <= seconds)
            found = chapter;
    return found;
}

// These call 60 s "Quiet", which a list that passes quietHeardNote can't do. Equality with such a
// list after a remake therefore shows that these were replaced.
QList<Chapter> quietOldWayChapters()
{
    return {{0, QStringLiteral("Quiet"), std::nullopt}, {300, QStringLiteral("Guitar"), std::nullopt}};
}

// There are 20 flags to a second, so all 330 s give about 6600 and the limit of 6000 asks for more
// than 300 s. The three spans keep 5 to 10 s away from the changes at 120 s and 210 s, so a
// blurred edge doesn't count. No measure becomes an empty list, which fails on its size.
QuietNote quietRecordingNote(const std::optional<std::vector<bool>> &measured)
{
    const std::vector<bool> flags = measured.value_or(std::vector<bool>());
    const double first = flaggedShare(flags, 10, 110);
    const double silence = flaggedShare(flags, 125, 205);
    const double last = flaggedShare(flags, 220, 320);
    return {QStringLiteral("the recording measures ") + QString::number(qint64(flags.size() / 20)) +
                QStringLiteral(" s: silence in ") + quietPercent(first) + QStringLiteral("% of its first loud stretch, ") +
                quietPercent(silence) + QStringLiteral("% of its silence, ") + quietPercent(last) +
                QStringLiteral("% of its last loud stretch"),
            flags.size() > 6000 && first < 0.05 && silence > 0.95 && last < 0.05};
}

// Probes one moment well inside each stretch: 60 s, 160 s and 270 s. Having no chapter at 160 s
// fails the note, while having none at 60 s or 270 s counts as not Quiet.
QuietNote quietHeardNote(bool heard, const QList<Chapter> &chapters)
{
    const std::optional<Chapter> inSilence = chapterInForce(chapters, 160);
    const bool silenceQuiet = quietIsQuiet(inSilence) && inSilence->isSoft();
    return {QStringLiteral("heard, its chapters are: ") + chaptersText(chapters) +
                QStringLiteral(". The silence is Quiet; the loud stretches are not"),
            heard && silenceQuiet && !quietIsQuiet(chapterInForce(chapters, 60)) &&
                !quietIsQuiet(chapterInForce(chapters, 270))};
}

QuietNote quietScoresNote(qsizetype keptWindows)
{
    return {QStringLiteral("its windows' scores were kept (") + QString::number(keptWindows) +
                QStringLiteral(" windows)"),
            keptWindows > 100};
}

// An empty list fails too; otherwise a memo without tags, or one that can't be found, would pass
// for lack of "Quiet".
QuietNote quietTagsNote(const QStringList &tags)
{
    return {QStringLiteral("its Heard tags are ") + textListLiteral(tags) +
                QStringLiteral(": never Quiet for a memo that is mostly loud"),
            !tags.isEmpty() && !tags.contains(QStringLiteral("Quiet"))};
}

// Both rises must be exact. The totals aren't kept per memo, so a second memo remade during the
// step would give 2 and fail the note.
QuietNote quietFromScoresNote(const QList<Chapter> &now, const QList<Chapter> &firstHeard, long fromScoresRise,
                              long heardAgainRise)
{
    return {QStringLiteral("put back the old way and made again from the kept scores, with no listening (") +
                QString::number(fromScoresRise) + QStringLiteral(" from scores, ") + QString::number(heardAgainRise) +
                QStringLiteral(" heard again): ") + chaptersText(now),
            now == firstHeard && fromScoresRise == 1 && heardAgainRise == 0};
}

QuietNote quietHeardAgainNote(double seconds, const QList<Chapter> &now, const QList<Chapter> &firstHeard,
                              long heardAgainRise, bool scoresKeptAgain)
{
    return {QStringLiteral("with no scores kept (a library from before session 24): heard again by the sound "
                           "classifier alone in ") +
                QString::asprintf("%.1f", seconds) + QStringLiteral(" s, and made again the same: ") + chaptersText(now),
            now == firstHeard && heardAgainRise == 1 && scoresKeptAgain};
}

QuietNote quietAskedAgainNote(bool remaking, bool countersMoved)
{
    return {QStringLiteral("asked again, nothing is remade"), !remaking && !countersMoved};
}

QCoro::Task<bool> session24QuietTest(AppModel &app)
{
    auto *owned = dynamic_cast<OwnedListener *>(&app.listener());
    if (!owned)
        co_return false;
    Listener &listener = owned->real();
    // The keeper must know the Listener before the first remake is asked for, since remade
    // chapters are reported through it.
    quietKeeper().use(listener);
    Session24Tests::Checks checks;
    const auto note = [&checks](const QuietNote &n) { checks.note(n.text, n.holds); };

    FixtureFolder folder(QStringLiteral("s24-quiet-"));
    // The number, 0 to 999, tells this run's memo from those of recent runs; the title is also how
    // the memo is found again for its tags.
    const QString title =
        QStringLiteral("Loud quiet loud ") + QString::number(QDateTime::currentSecsSinceEpoch() % 1000);
    const QString file = folder.filePath(title + QStringLiteral(".m4a"));
    bool written = false;
    if (folder.ok()) {
        // Writing and measuring run on pool threads so the main thread stays free, and the lambdas
        // hold their own copy of the path.
        QFuture<bool> writing = QtConcurrent::run([file] { return writeLoudQuietLoud(file); });
        written = co_await writing;
    }
    if (!written) {
        harnessNote(QStringLiteral("Quiet test: the recording couldn't be made. Holds: false"));
        co_return false;
    }

    QFuture<std::optional<std::vector<bool>>> measuring = QtConcurrent::run([file] { return silenceFlags(file); });
    const std::optional<std::vector<bool>> flags = co_await measuring;
    note(quietRecordingNote(flags));

    const std::optional<Memo> arrived = co_await importFixtureAndWait(file, title, app);
    if (!arrived)
        co_return checks.report(QStringLiteral("Quiet test"));
    const QString memoID = arrived->id;

    // Running out of time doesn't end the check: the false goes into the note, and the later steps
    // compare with whatever chapters are kept by then.
    const bool heard = co_await waitUntil(180, [&app, &memoID] { return listenerHasChapters(memoID, app); });
    const auto chaptersNow = [&listener, &memoID] { return listener.keptChapters().value(memoID); };
    const QList<Chapter> firstHeard = chaptersNow();
    note(quietHeardNote(heard, firstHeard));
    note(quietScoresNote(quietKeptWindows(memoID)));

    // Looked up afresh, because the copy from the import was taken before the hearing finished.
    const std::optional<Memo> again = memoOriginallyTitled(title, app.songs());
    note(quietTagsNote(again ? app.listening().shownLabels(*again) : QStringList()));

    const auto notRemaking = [] { return !Chapters::remaking(); };
    listener.setChapters(memoID, quietOldWayChapters());
    // The counters are running totals, so they are read before asking and only the difference is
    // credited to this step.
    const long fromScoresBefore = Chapters::remadeFromScores();
    const long heardBefore = Chapters::heardAgain();
    const QList<Memo> memos = app.songs().allMemos();
    quietAskRemake(memos);
    co_await waitUntil(20, notRemaking);
    note(quietFromScoresNote(chaptersNow(), firstHeard, Chapters::remadeFromScores() - fromScoresBefore,
                             Chapters::heardAgain() - heardBefore));

    listener.setChapters(memoID, quietOldWayChapters());
    // With the chapters put back but the scores gone, the remake can't work from scores and has to
    // listen.
    ChapterScoresStore::shared().remove(memoID);
    const long heardBeforeHearing = Chapters::heardAgain();
    const qint64 hearingFromMs = QDateTime::currentMSecsSinceEpoch();
    quietAskRemake(memos);
    co_await waitUntil(120, notRemaking);
    // The scores were removed above, so windows found now must have been stored by this hearing.
    note(quietHeardAgainNote(double(QDateTime::currentMSecsSinceEpoch() - hearingFromMs) / 1000, chaptersNow(),
                             firstHeard, Chapters::heardAgain() - heardBeforeHearing, quietKeptWindows(memoID) > 0));

    const long fromScoresLast = Chapters::remadeFromScores();
    const long heardLast = Chapters::heardAgain();
    quietAskRemake(memos);
    // The chapters are left as remade this time. Nothing is expected to happen, so there is no
    // event to await, only a fixed time in which a wrongly started remake would show.
    co_await pause(500);
    note(quietAskedAgainNote(Chapters::remaking(), Chapters::remadeFromScores() != fromScoresLast ||
                                                       Chapters::heardAgain() != heardLast));

    app.goodBitsModel().removeMemos({memoID});
    co_return checks.report(QStringLiteral("Quiet test"));
}

} // namespace vellory
