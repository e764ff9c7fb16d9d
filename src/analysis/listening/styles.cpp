/*
 * Keeps a style profile per memo and fills in the missing ones in the background, one memo at a
 * time. fill queues the work and step takes the next memo, hears it on the work pool and comes
 * back through heard, which stores the profile and schedules the next step; finish closes the
 * pass. The Pass is shared with the callbacks, so a cancelled one stays valid until its last
 * callback has run. The bookkeeping stays on this object's thread, and only the classifier runs
 * elsewhere.
 */
#include "analysis/listening/styles.h"

#include "analysis/listening/sound_labeler.h"
#include "platform/logger.h"
#include "platform/work_pool.h"
#include "store/state_file.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

namespace vellory {

namespace {

std::optional<StyleSound> classifyStyle(const QString &path)
{
    Result<SoundLabeler::Classification> heard = SoundLabeler::classifyFile(path);
    if (!heard)
        heard = SoundLabeler::classifyByReading(path);
    if (!heard)
        return std::nullopt;
    return heard->style;
}

} // namespace

// State of one run through the queue. While hearing is set, a worker has a memo and finish refuses
// to close the pass; waiting holds the timer for the next try when listening is busy, or 0.
struct Styles::Pass
{
    QList<Memo> work;
    qsizetype next = 0;
    std::function<bool()> busy;
    qint64 startedMs = 0;
    long heard = 0;
    bool cancelled = false;
    bool hearing = false;
    bool finished = false;
    Clock::TimerId waiting = 0;
};

Styles::Styles(Clock &clock, Classifier classifier, QObject *parent)
    : QObject(parent), m_clock(clock), m_classifier(classifier ? std::move(classifier) : Classifier(classifyStyle))
{
    const std::optional<StyleFile> file = loadStateFile<StyleFile>(QLatin1String(kStylesFileName));
    // A file of another version is ignored, and the profiles start out empty.
    if (file && file->version == 1)
        kept = file->memos;
}

Styles::~Styles()
{
    m_clock.cancel(m_bump);
    m_clock.cancel(m_saveTask);
    if (m_fillTask)
        m_clock.cancel(m_fillTask->waiting);
}

void Styles::saveNow()
{
    // A direct save makes a pending delayed one pointless, so that one is cancelled.
    m_clock.cancel(m_saveTask);
    m_saveTask = 0;
    saveStateFile(StyleFile{1, kept}, QLatin1String(kStylesFileName));
}

void Styles::scheduleSave()
{
    // Each call restarts the 3 seconds, so a burst of changes ends in one write.
    m_clock.cancel(m_saveTask);
    m_saveTask = m_clock.schedule(
        3000,
        [this] {
            m_saveTask = 0;
            saveNow();
        },
        this);
}

void Styles::bumpSoon()
{
    // Unlike the save timer, a running one is left alone: changes within the same second share one
    // signal, and a steady stream cannot put it off.
    if (m_bump != 0)
        return;
    m_bump = m_clock.schedule(
        1000,
        [this] {
            m_bump = 0;
            ++m_revision;
            emit revisionChanged();
        },
        this);
}

void Styles::forgetAll()
{
    m_clock.cancel(m_saveTask);
    m_saveTask = 0;
    // Detached before the signal goes out, so a new fill can start even while the old pass is
    // still hearing a memo.
    const std::shared_ptr<Pass> pass = std::exchange(m_fillTask, nullptr);
    kept.clear();
    ++m_revision;
    emit revisionChanged();
    if (pass) {
        pass->cancelled = true;
        // A pass waiting for listening ends now; one hearing a memo ends once it is heard.
        if (!pass->hearing) {
            m_clock.cancel(pass->waiting);
            finish(pass);
        }
    }
}

void Styles::fill(const QList<Memo> &memos, std::function<bool()> busy)
{
    if (m_fillTask)
        return;
    QList<Memo> work;
    for (const Memo &memo : memos) {
        // Memos of unknown length or under 1 second are passed over and get no profile.
        if (!kept.contains(memo.id) && memo.duration && *memo.duration >= 1)
            work.append(memo);
    }
    if (work.isEmpty())
        return;
    setFilling(true);
    auto pass = std::make_shared<Pass>();
    pass->work = std::move(work);
    pass->busy = busy ? std::move(busy) : [] { return false; };
    pass->startedMs = m_clock.elapsedMs();
    m_fillTask = pass;
    QTimer::singleShot(0, this, [this, pass] { step(pass); });
}

void Styles::step(const std::shared_ptr<Pass> &pass)
{
    pass->waiting = 0;
    // A step already queued when forgetAll finished the pass still arrives and must do nothing.
    if (pass->finished)
        return;
    if (pass->cancelled || pass->next >= pass->work.size()) {
        finish(pass);
        return;
    }
    // The queue position has not moved yet, so the same memo is tried again after 2 seconds.
    if (pass->busy()) {
        pass->waiting = m_clock.schedule(2000, [this, pass] { step(pass); }, this);
        return;
    }
    const Memo memo = pass->work[pass->next++];
    if (kept.contains(memo.id)) { // the listening kept one meanwhile
        // Going through the event loop keeps a long row of kept memos from nesting calls or
        // blocking the thread.
        QTimer::singleShot(0, this, [this, pass] { step(pass); });
        return;
    }
    pass->hearing = true;
    auto *watcher = new QFutureWatcher<std::optional<StyleSound>>(this);
    // Connected before the future is set, so a quick result cannot finish unnoticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, pass, watcher, id = memo.id] {
        watcher->deleteLater();
        heard(pass, id, watcher->result());
    });
    // The worker gets copies of the classifier and the location, so it does not touch this object
    // or the pass.
    watcher->setFuture(QtConcurrent::run(&workPool(), [classify = m_classifier, url = memo.url] { return classify(url); }));
}

void Styles::heard(const std::shared_ptr<Pass> &pass, const QString &memoID, const std::optional<StyleSound> &profile)
{
    // Cleared before the next step, since finish would otherwise return without closing the pass.
    pass->hearing = false;
    // A memo that could not be heard keeps the empty profile, so it is never tried again.
    kept.insert(memoID, profile.value_or(StyleSound{}));
    bumpSoon();
    ++pass->heard;
    // Saving after every tenth memo limits what an interrupted pass has to hear again.
    if (pass->heard % 10 == 0)
        saveNow();
    QTimer::singleShot(0, this, [this, pass] { step(pass); });
}

void Styles::finish(const std::shared_ptr<Pass> &pass)
{
    if (pass->hearing || pass->finished)
        return;
    pass->finished = true;
    saveNow();
    // After forgetAll a newer pass may be in place. It is left alone, and the filling state stays
    // on until that one finishes.
    if (m_fillTask == pass)
        m_fillTask.reset();
    if (!m_fillTask)
        setFilling(false);
    const double seconds = double(m_clock.elapsedMs() - pass->startedMs) / 1000.0;
    // The count includes memos that could not be classified, since heard adds one for those too.
    appLogger().log("Style pass: %{public}ld memos heard in %{public}.*f s", pass->heard, 1, seconds);
}

void Styles::setFilling(bool filling)
{
    if (m_filling == filling)
        return;
    m_filling = filling;
    emit fillingChanged();
}

} // namespace vellory
