/*
 * Replaces the chapters of memos that still have a hard "Quiet" chapter, from kept scores where
 * there are some and otherwise by hearing the recording again. One remake runs at a time, as a
 * chain of steps on the main thread; only the hearing itself goes to the work pool, and its result
 * comes back to the main thread before anything is stored. Between memos the chain waits while the
 * caller reports it is busy. A separate direct pass rebuilds the chapters of long memos from kept
 * scores.
 */
#include "analysis/listening/chapters_remade.h"

#include "platform/logger.h"
#include "platform/work_pool.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent>
#include <memory>

namespace vellory::Chapters {

namespace {

// State of one remake, shared by the callbacks that carry it on, so it lives until the last of
// them is gone. The listener, clock and store are borrowed and must outlive the remake.
struct Remake
{
    QList<Memo> memos;
    qsizetype next = 0;
    ChapterKeeper *listener = nullptr;
    LabelFilterFor labels;
    std::function<bool()> busy;
    Clock *clock = nullptr;
    ChapterScoresStore *store = nullptr;
    Hear hear;
    qint64 startedMs = 0;
    bool cancelled = false;
    // True from the start of a hearing until its result arrives; cancelRemake then leaves the
    // ending to that result.
    bool hearing = false;
    bool waited = false; // the memo at `next` has waited for listening to rest
    // The pending busy timer, with 0 for none.
    Clock::TimerId waiting = 0;
};

// The remake under way (main thread only) and the counts since launch.
std::shared_ptr<Remake> running;
// Neither count is reset between remakes, so the log line in finish gives totals since launch
// beside the time of this remake.
long fromScoresCount = 0;
long heardAgainCount = 0;

// Puts a memo's new chapters in place unless they equal the kept ones.
void replaceKept(ChapterKeeper &listener, const QString &memoID, const QList<Chapter> &chapters)
{
    // A memo with nothing kept counts as changed, so even an empty new list is handed over.
    const std::optional<QList<Chapter>> kept = listener.keptChapters(memoID);
    if (kept && *kept == chapters)
        return;
    listener.keepChapters(memoID, chapters);
}

std::optional<ChapterScores::Memo> keptScores(const ChapterScoresStore &store, const QString &memoID)
{
    const auto it = store.memos().constFind(memoID);
    // An entry without starts is treated like a missing one, which sends the memo to be heard
    // again.
    if (it == store.memos().cend() || it->starts.isEmpty())
        return std::nullopt;
    return *it;
}

LabelFilter filterFor(const LabelFilterFor &labels, const QString &memoID)
{
    return labels ? labels(memoID) : LabelFilter();
}

void step(const std::shared_ptr<Remake> &r);

void finish(const std::shared_ptr<Remake> &r)
{
    // Scores gathered by the hearings are saved once here, also after a cancellation.
    r->store->save();
    const double seconds = double(r->clock->elapsedMs() - r->startedMs) / 1000.0;
    appLogger().log("Chapters remade: %{public}ld from kept scores, %{public}ld heard again by the sound classifier, "
                    "in %{public}.*f s",
                    fromScoresCount, heardAgainCount, 1, seconds);
    if (running == r)
        running.reset();
}

void later(const std::shared_ptr<Remake> &r)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [r] { step(r); });
}

void heard(const std::shared_ptr<Remake> &r, const Memo &memo, const std::optional<SoundLabeler::Outcome> &outcome)
{
    r->hearing = false;
    // Without chapters the kept ones stay and the count does not move. The memo is not tried again
    // in this remake, since next has already passed it.
    if (outcome && outcome->chapters) {
        if (outcome->windows)
            r->store->set(*outcome->windows, memo.id);
        replaceKept(*r->listener, memo.id, *outcome->chapters);
        ++heardAgainCount;
    }
    later(r); // gives way to other work on the main thread between memos heard again
}

void step(const std::shared_ptr<Remake> &r)
{
    // The timer that may have led here has fired, so its id must not be cancelled later.
    r->waiting = 0;
    // Memos with kept scores are handled in one go; the loop is left only to wait, to hear a
    // recording or to finish.
    while (true) {
        if (r->cancelled || r->next >= r->memos.size()) {
            finish(r);
            return;
        }
        const Memo &memo = r->memos[r->next];
        const double length = memo.duration.value_or(0.0);
        // Once a memo has waited, only its kept chapters are looked at again.
        if (!r->waited) {
            if (const auto scores = keptScores(*r->store, memo.id)) {
                replaceKept(*r->listener, memo.id, fromScores(filterFor(r->labels, memo.id), length, *scores));
                ++fromScoresCount;
                ++r->next;
                continue;
            }
        }
        if (r->busy && r->busy()) {
            r->waited = true;
            // Looks again in two seconds at the same memo, because next has not moved yet.
            r->waiting = r->clock->schedule(2000, [r] { step(r); });
            return;
        }
        r->waited = false;
        ++r->next;
        // The Listener may have made new chapters meanwhile.
        if (!hasHardQuiet(r->listener->keptChapters(memo.id).value_or(QList<Chapter>())))
            continue;
        r->hearing = true;
        // The finished signal is connected before the future is set, so a quick result is not
        // missed. The memo is captured as a copy, and the worker gets just the function, the path
        // and the length, so it never touches the remake's state.
        auto *watcher = new QFutureWatcher<std::optional<SoundLabeler::Outcome>>(QCoreApplication::instance());
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [r, watcher, memo] {
            watcher->deleteLater();
            heard(r, memo, watcher->result());
        });
        watcher->setFuture(QtConcurrent::run(&workPool(), [hear = r->hear, url = memo.url, length] { return hear(url, length); }));
        return;
    }
}

} // namespace

bool hasHardQuiet(const QList<Chapter> &chapters)
{
    return std::any_of(chapters.cbegin(), chapters.cend(),
                       [](const Chapter &c) { return c.label == QLatin1String("Quiet") && !c.isSoft(); });
}

void refreshLongMemos(const QList<Memo> &memos, ChapterKeeper &listener, const LabelFilterFor &labels,
                      ChapterScoresStore &store)
{
    for (const Memo &memo : memos) {
        const auto scores = keptScores(store, memo.id);
        // Works from kept scores alone: memos without scores, without a length or shorter than the
        // chapter limit are passed over.
        if (!scores || !memo.duration || *memo.duration < SoundLabeler::kChapterSeconds)
            continue;
        // Lists with a hard "Quiet" chapter are left to the remake.
        if (hasHardQuiet(listener.keptChapters(memo.id).value_or(QList<Chapter>())))
            continue;
        replaceKept(listener, memo.id, fromScores(filterFor(labels, memo.id), *memo.duration, *scores));
    }
}

void remakeQuiet(const QList<Memo> &memos, ChapterKeeper &listener, LabelFilterFor labels, std::function<bool()> busy,
                 Clock &clock, ChapterScoresStore &store, Hear hear)
{
    // A cancelled remake still counts as running until it has finished, so a call made meanwhile
    // does nothing.
    if (running)
        return;
    QList<Memo> collected;
    for (const Memo &memo : memos) {
        if (hasHardQuiet(listener.keptChapters(memo.id).value_or(QList<Chapter>())))
            collected.append(memo);
    }
    if (collected.isEmpty())
        return;
    auto r = std::make_shared<Remake>();
    r->memos = std::move(collected);
    r->listener = &listener;
    r->labels = std::move(labels);
    r->busy = std::move(busy);
    r->clock = &clock;
    r->store = &store;
    r->hear = hear ? std::move(hear) : Hear([](const QString &url, double length) {
        return SoundLabeler::listen(url, length);
    });
    r->startedMs = clock.elapsedMs();
    running = r;
    // The first step is posted rather than called, so the caller returns before any chapters
    // change.
    later(r);
}

bool remaking() { return running != nullptr; }
long remadeFromScores() { return fromScoresCount; }
long heardAgain() { return heardAgainCount; }

void cancelRemake()
{
    // A copy of the pointer, as finish clears running while the object is still in use.
    const std::shared_ptr<Remake> r = running;
    if (!r)
        return;
    r->cancelled = true;
    // Only a waiting remake can end at once, by dropping its timer. During a hearing, or with a
    // step already posted, the next step sees the flag and finishes.
    if (!r->hearing && r->waiting != 0) {
        r->clock->cancel(r->waiting);
        r->waiting = 0;
        finish(r);
    }
}

} // namespace vellory::Chapters
