/*
 * Works out tidy names for the memos, decides which memos count as messy and applies the renames.
 * A pass runs either whole at once (wholeTidyPass) or in slices (startJob, then runSlice by way of
 * the clock), and both routes end in store, which fills the name and wild-score caches for that
 * style. A cached result counts as current only while its stamp equals a freshly built one, so
 * changes need no explicit clearing. The messy list is filtered from those caches and has a stamp
 * of its own. runTidy applies the renames, then records the memos as tidied, which takes them off
 * the messy list.
 */
#include "model/tidy/tidy_model.h"

#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/time_on_main.h"
#include "songs/song_naming.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>

namespace vellory {

namespace {

// State file holding the tidied ids and the date of the run; both runTidy and its undo write it.
const QString kTidiedFile = QStringLiteral("tidied.json");

} // namespace

// One sliced pass with its finish callback. m_jobs and the scheduled callback share ownership, so
// it lives from slice to slice.
struct TidyModel::Job
{
    TidyPass pass;
    std::function<void(const TidyPass &)> done;
    // Longest slice so far in nanoseconds; it goes back to 0 when the pass begins again.
    qint64 longest = 0;
};

TidyModel::TidyModel(SongsModel &songs, Clock &clock, Defaults &defaults, SongNaming &naming, SongRenames &renames,
                     TidyLinks &links, TidySource source, QObject *parent)
    : QObject(parent), m_songs(songs), m_clock(clock), m_defaults(defaults), m_naming(naming), m_renames(renames),
      m_links(links), m_source(std::move(source)), m_cards(clock, defaults)
{
    // Gives passes the same stamp that tidyNames and runSlice compare against. The lambda holds
    // this, so the source must not be used once the model is gone.
    m_source.stamp = [this] { return tidyStamp(); };
}

TidyModel::~TidyModel() = default;

TidyPlanner TidyModel::planner() const { return TidyPlanner(m_songs, m_source); }

qint64 TidyModel::steadyNs()
{
    // The timer starts at the first call, so only the difference between two readings means
    // anything.
    static QElapsedTimer steady = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return steady.nsecsElapsed();
}

// ---- stamps ------------------------------------------------------------------------------------

QList<qint64> TidyModel::tidyStamp() const
{
    // Lists are compared as a whole, so one changed value makes cached names stale. Whatever a
    // tidy name comes to depend on needs a value here, or old names will pass as current.
    const ListenCounters c = m_links.counters();
    return {m_songs.revision(),
            c.analysisCount,
            c.analysisRevision,
            c.labelsCount,
            c.lyricsCount,
            m_links.namingRevision(),
            qint64(m_songs.allMemosCount()),
            m_naming.revision(),
            c.stemsAvailable ? 1 : 0};
}

QList<qint64> TidyModel::messyStamp() const
{
    // Covers what filterMessy reads beyond the names: the tidied count is in because tidied memos
    // are left out, and the junk revision because junk memos are.
    const ListenCounters c = m_links.counters();
    return {m_songs.revision(),
            c.analysisRevision,
            m_links.namingRevision(),
            qint64(m_songs.allMemosCount()),
            qint64(m_links.tidied().ids.size()),
            c.revLabels,
            c.revLyrics,
            c.revJunk};
}

// ---- explicit lookups --------------------------------------------------------------------------

void TidyModel::store(const TidyPass &pass)
{
    // Names and wild scores from one pass go under the same key. The scores carry no stamp, so a
    // reader has to make sure of the names first. The signal comes last, when both caches already
    // agree.
    const QString raw = rawValue(pass.scheme);
    m_tidyCaches.insert(raw, Cached{pass.stamp, pass.names});
    m_wildCaches.insert(raw, pass.wild);
    Q_EMIT tidyCachesChanged();
}

QHash<QString, QString> TidyModel::tidyNames(NamingScheme scheme)
{
    assertMainThread();
    const auto it = m_tidyCaches.constFind(rawValue(scheme));
    if (it != m_tidyCaches.cend() && it->stamp == tidyStamp())
        return it->names;
    // Missing or stale names are worked out in full before returning, which blocks the main
    // thread; view code should go through prepareTidyNames instead.
    return wholeTidyPass(scheme);
}

QHash<QString, QString> TidyModel::wholeTidyPass(NamingScheme scheme)
{
    assertMainThread();
    return timeOnMain([scheme] { return QStringLiteral("every tidy name at once (%1)").arg(rawValue(scheme)); },
                      [&] {
                          const TidyPlanner p = planner();
                          TidyPass pass = p.start(scheme);
                          // Advancing by the length of the whole order finishes the pass in a
                          // single call, where runSlice advances by 1 at a time.
                          p.advance(pass, pass.order.size());
                          ++m_wholePasses;
                          store(pass);
                          return pass.names;
                      });
}

QHash<QString, int> TidyModel::wildNameMap()
{
    assertMainThread();
    const NamingScheme scheme = currentNamingScheme(m_defaults);
    // Called for its effect: it brings the wild scores of this style up to date along with the
    // names, and the returned names are not needed.
    tidyNames(scheme);
    return m_wildCaches.value(rawValue(scheme));
}

QSet<QString> TidyModel::tidiedIDs()
{
    assertMainThread();
    const TidiedFile file = m_links.tidied();
    if (!m_tidiedCache || m_tidiedCache->first != file.ids.size())
        m_tidiedCache = std::pair(file.ids.size(), QSet<QString>(file.ids.cbegin(), file.ids.cend()));
    return m_tidiedCache->second;
}

QList<Memo> TidyModel::filterMessy(const QHash<QString, QString> &names, const QHash<QString, int> &wild)
{
    assertMainThread();
    const QHash<QString, QString> junk = m_links.junkReasons();
    const QSet<QString> tidied = tidiedIDs();
    QList<Memo> out;
    for (const Memo &memo : m_songs.allMemos()) {
        // Messy means the pass gave the memo a wild score and nothing else has settled its name:
        // it is not junk, not named by hand, has no entry in names() and was not covered by an
        // earlier tidy.
        if (junk.contains(memo.id) || !wild.contains(memo.id) || m_songs.handNamed().contains(memo.id) ||
            m_songs.names().contains(memo.id) || tidied.contains(memo.id))
            continue;
        const auto name = names.constFind(memo.id);
        // A proposal equal to the title would rename nothing, so such a memo is not counted.
        if (name != names.cend() && *name != memo.title)
            out.append(memo);
    }
    return out;
}

QList<Memo> TidyModel::messyFor(NamingScheme scheme, const QHash<QString, QString> &names)
{
    // Reads the wild scores straight from the cache, so the pass for this style must have been
    // stored before this is called.
    return timeOnMain(QLatin1String("messy names for the tidy sheet"),
                      [&] { return filterMessy(names, m_wildCaches.value(rawValue(scheme))); });
}

QList<Memo> TidyModel::messyMemosNow()
{
    assertMainThread();
    const NamingScheme scheme = currentNamingScheme(m_defaults);
    const QString raw = rawValue(scheme);
    const QList<qint64> stamp = messyStamp();
    const auto it = m_messyCaches.constFind(raw);
    if (it != m_messyCaches.cend() && it->stamp == stamp)
        return it->memos;
    // This call may run a pass; wildNameMap below then finds the names current and does not run a
    // second one.
    const QHash<QString, QString> names = tidyNames(scheme);
    const QList<Memo> memos = filterMessy(names, wildNameMap());
    m_messyCaches.insert(raw, CachedMessy{stamp, memos});
    return memos;
}

QHash<QString, QString> TidyModel::tidyNameMap(const std::optional<QList<Memo>> &memos)
{
    assertMainThread();
    const QHash<QString, QString> names = tidyNames(currentNamingScheme(m_defaults));
    // No list given means the messy memos; an empty list given stays empty. Memos without a tidy
    // name are missing from the result.
    const QList<Memo> list = memos ? *memos : messyMemosNow();
    QHash<QString, QString> out;
    for (const Memo &m : list)
        if (const auto it = names.constFind(m.id); it != names.cend())
            out.insert(m.id, *it);
    return out;
}

QHash<QString, QString> TidyModel::prepareTidy(bool all)
{
    assertMainThread();
    const QHash<QString, QString> names = tidyNames(currentNamingScheme(m_defaults));
    QList<Memo> memos;
    if (all) {
        // With `all`, memos that were tidied before or already have a name in names() are included
        // again; only junk and hand-named memos stay out.
        const QHash<QString, QString> junk = m_links.junkReasons();
        for (const Memo &m : m_songs.allMemos())
            if (!m_songs.handNamed().contains(m.id) && !junk.contains(m.id))
                memos.append(m);
    } else {
        memos = messyMemosNow();
    }
    QHash<QString, QString> renames;
    for (const Memo &m : memos)
        if (const auto it = names.constFind(m.id); it != names.cend() && *it != m.title)
            renames.insert(m.id, *it);
    return renames;
}

QList<Memo> TidyModel::messySample(int limit)
{
    assertMainThread();
    const QHash<QString, int> wild = wildNameMap();
    const QHash<QString, QString> names = tidyNames(currentNamingScheme(m_defaults));
    QList<Memo> candidates;
    for (const Memo &m : messyMemosNow())
        if (wild.value(m.id) >= 10)
            candidates.append(m);
    // Highest score first; the stable sort keeps library order between equal scores, so the sample
    // does not shuffle from call to call.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const Memo &a, const Memo &b) { return wild.value(a.id) > wild.value(b.id); });
    QList<Memo> picked;
    QSet<QString> pickedIDs;
    QSet<QString> seen;
    for (const Memo &m : candidates) {
        if (picked.size() >= limit)
            break;
        // The first piece of the tidy name stands for its kind: "Blues_A" and "blues_B" both give
        // "blues" before squashing, so the first round picks only one of them.
        const QStringList pieces = names.value(m.id, m.title).split(QLatin1Char('_'), Qt::SkipEmptyParts);
        const QString key = WildNames::squash(pieces.isEmpty() ? QString() : pieces.first().toLower());
        if (!seen.contains(key)) {
            seen.insert(key);
            picked.append(m);
            pickedIDs.insert(m.id);
        }
    }
    // Second round, filling places left over once each kind is shown. With limit 3 and kinds a, a,
    // b, the first round picks one a and the b, and this adds the other a.
    for (const Memo &m : candidates) {
        if (picked.size() >= limit)
            break;
        if (!pickedIDs.contains(m.id)) {
            picked.append(m);
            pickedIDs.insert(m.id);
        }
    }
    return picked;
}

QList<TidyChoice::Line> TidyModel::renameExamples(int limit)
{
    assertMainThread();
    const QHash<QString, QString> names = tidyNames(currentNamingScheme(m_defaults));
    QList<Memo> list = messyMemosNow();
    QSet<QString> inList;
    for (const Memo &m : list)
        inList.insert(m.id);
    // Messy memos stay at the front; other named memos follow so that a small messy list can still
    // fill the examples.
    for (const Memo &m : m_songs.allMemos())
        if (!inList.contains(m.id) && names.contains(m.id))
            list.append(m);
    QList<TidyChoice::Line> out;
    for (qsizetype i = 0; i < list.size() && i < limit; ++i)
        if (const auto it = names.constFind(list[i].id); it != names.cend())
            out.append({list[i].id, list[i].title, *it});
    return out;
}

QHash<QString, QString> TidyModel::planTidy(const QList<Memo> &memos, const QHash<QString, QUuid> &filing,
                                            FilingTakes &takes)
{
    assertMainThread();
    const QHash<QString, QString> current = tidyNameMap(memos);
    return planner().planFiling(memos, filing, current, currentNamingScheme(m_defaults), takes);
}

// ---- view lookups ------------------------------------------------------------------------------

bool TidyModel::tidyNamesReady() const
{
    const auto it = m_tidyCaches.constFind(rawValue(currentNamingScheme(m_defaults)));
    return it != m_tidyCaches.cend() && it->stamp == tidyStamp();
}

QList<Memo> TidyModel::messyMemos()
{
    assertMainThread();
    const QString raw = rawValue(currentNamingScheme(m_defaults));
    // While names are being prepared the last list stands and the banner's count follows when
    // the preparation ends: a whole pass at once on the main thread stalls a large library's
    // window for seconds after every change of the library.
    if (!tidyNamesReady()) {
        prepareTidyNames();
        return m_messyCaches.value(raw).memos;
    }
    return messyMemosNow();
}

QString TidyModel::tidyName(const Memo &memo, const std::optional<QUuid> &song, std::optional<qint64> number,
                            bool quick)
{
    assertMainThread();
    const NamingScheme current = currentNamingScheme(m_defaults);
    const bool hand = m_songs.handNamed().contains(memo.id);
    if (!quick || tidyNamesReady()) {
        const QHash<QString, QString> names = tidyNames(current);
        if (!hand && names.contains(memo.id))
            return names.value(memo.id);
    } else {
        // A quick caller gets the last stored name even when it is stale, while fresh names are
        // prepared for the next time.
        prepareTidyNames();
        const auto it = m_tidyCaches.constFind(rawValue(current));
        if (!hand && it != m_tidyCaches.cend() && it->names.contains(memo.id))
            return it->names.value(memo.id);
    }
    // Reached by hand-named memos and those without a cached name: a name is worked out for this
    // memo alone. The song and number given count only here, since a cached name is returned
    // before they are looked at.
    const TidyPlanner p = planner();
    const NameInput input = p.nameInput(memo, song, number, p.songNameWords(), {});
    NamingScheme scheme = current;
    if (song && m_source.songStyle)
        scheme = m_source.songStyle(*song).value_or(current);
    return TidyPlanner::proposal(input, scheme);
}

bool TidyModel::wantsAutoName(const Memo &memo)
{
    assertMainThread();
    // Asks for one memo nearly what filterMessy asks for all, but does not look at the junk
    // reasons.
    if (!wildNameMap().contains(memo.id) || m_songs.handNamed().contains(memo.id) ||
        m_songs.names().contains(memo.id) || tidiedIDs().contains(memo.id))
        return false;
    const QHash<QString, QString> names = tidyNames(currentNamingScheme(m_defaults));
    const auto it = names.constFind(memo.id);
    return it != names.cend() && *it != memo.title;
}

// ---- preparing in slices -----------------------------------------------------------------------

void TidyModel::startJob(NamingScheme scheme, std::function<void(const TidyPass &)> done)
{
    auto job = std::make_shared<Job>();
    job->pass = timeOnMain(QLatin1String("starting a tidy pass"), [&] { return planner().start(scheme); });
    job->done = std::move(done);
    m_jobs.append(job);
    // The first slice runs before this returns, so a short pass can call `done` while the caller
    // is still inside startJob.
    runSlice(job);
}

void TidyModel::runSlice(const std::shared_ptr<Job> &job)
{
    // A pass made from another state of the library would store names that are stale at
    // once: begin again from the state as it is now.
    if (job->pass.stamp != tidyStamp()) {
        job->pass = planner().start(job->pass.scheme);
        job->longest = 0;
        ++m_restarts;
    }
    const TidyPlanner p = planner();
    const qint64 began = m_links.uptimeNs();
    qint64 now = began;
    // At least one step runs per slice, so a slow memo cannot stop progress. The time is checked
    // after each step: with steps of 1.5 ms the third ends at 4.5 ms, past the 4 ms limit, and the
    // slice stops there.
    do {
        p.advance(job->pass, 1);
        now = m_links.uptimeNs();
    } while (!job->pass.complete() && now - began < kSliceNs);
    job->longest = std::max(job->longest, now - began);
    ++m_slices;
    if (!job->pass.complete()) {
        m_clock.schedule(kPauseMs, [this, job] { runSlice(job); }, this);
        return;
    }
    m_longestSliceNs = job->longest;
    // Taken off the list before the callback, which may itself start another job.
    m_jobs.removeOne(job);
    job->done(job->pass);
}

void TidyModel::prepareTidyNames()
{
    assertMainThread();
    const NamingScheme scheme = currentNamingScheme(m_defaults);
    if (tidyNamesReadyFor(scheme) || m_preparing)
        return;
    // Set before startJob, because the pass may finish inside that call and reset it; set
    // afterwards, it would stay on and block later preparations.
    m_preparing = scheme;
    startJob(scheme, [this](const TidyPass &pass) {
        // Names are stored and the flag is cleared before the counter goes up, so whoever reacts
        // to the counter finds the names in place.
        store(pass);
        m_preparing.reset();
        setNamesPrepared(namesPrepared() + 1);
    });
}

bool TidyModel::tidyNamesReadyFor(NamingScheme scheme) const
{
    const auto it = m_tidyCaches.constFind(rawValue(scheme));
    return it != m_tidyCaches.cend() && it->stamp == tidyStamp();
}

void TidyModel::tidyChoices(std::function<void(QMap<QString, TidyChoice>)> done)
{
    assertMainThread();
    nextChoice(std::make_shared<QMap<QString, TidyChoice>>(), 0, std::move(done));
}

void TidyModel::nextChoice(std::shared_ptr<QMap<QString, TidyChoice>> choices, int index,
                           std::function<void(QMap<QString, TidyChoice>)> done)
{
    const QList<NamingScheme> &schemes = allNamingSchemes();
    // Past the last style the collected choices are handed over; until then the shared map travels
    // from step to step.
    if (index >= schemes.size()) {
        done(*choices);
        return;
    }
    const NamingScheme scheme = schemes.at(index);
    auto withNames = [this, choices, index, done, scheme](const QHash<QString, QString> &names) {
        const QList<Memo> messy = messyFor(scheme, names);
        TidyChoice choice;
        choice.renames = int(messy.size());
        QList<Memo> sample = messy.mid(0, 5);
        QSet<QString> inMessy;
        for (const Memo &m : messy)
            inMessy.insert(m.id);
        int others = 0;
        // Up to five memos that are not messy top up the preview, which is then cut to five. Three
        // messy and five others make eight, of which the three messy and two others remain.
        for (const Memo &m : m_songs.allMemos()) {
            if (others >= 5)
                break;
            if (!inMessy.contains(m.id) && names.contains(m.id)) {
                sample.append(m);
                ++others;
            }
        }
        sample = sample.mid(0, 5);
        for (const Memo &m : sample)
            if (const auto it = names.constFind(m.id); it != names.cend())
                choice.preview.append({m.id, m.title, *it});
        choices->insert(rawValue(scheme), choice);
        // Going through the clock gives the main thread a turn between styles, and keeps cached
        // styles from nesting one call inside the next.
        m_clock.schedule(kPauseMs, [this, choices, index, done] { nextChoice(choices, index + 1, done); }, this);
    };
    if (tidyNamesReadyFor(scheme)) {
        withNames(m_tidyCaches.value(rawValue(scheme)).names);
        return;
    }
    startJob(scheme, [this, withNames](const TidyPass &pass) {
        // Stored first, since messyFor in withNames reads the wild scores from the cache.
        store(pass);
        withNames(pass.names);
    });
}

// ---- running a tidy ----------------------------------------------------------------------------

int TidyModel::runTidy(bool announce, bool all)
{
    assertMainThread();
    // Must come before the tidied list changes: afterwards every memo counts as tidied and the
    // messy list would be empty.
    const QHash<QString, QString> renames = prepareTidy(all);
    const TidiedFile before = m_links.tidied();
    TidiedFile after;
    QSet<QString> ids(before.ids.cbegin(), before.ids.cend());
    // Every memo of the library is marked, renamed or not, and earlier ids stay even when their
    // memo is not in the library now. Sorting below gives the set a fixed order in the file.
    for (const Memo &m : m_songs.allMemos())
        ids.insert(m.id);
    after.ids = QStringList(ids.cbegin(), ids.cend());
    std::sort(after.ids.begin(), after.ids.end());
    after.date = m_clock.now();

    QStringList oneByOne;
    const bool motion = !m_links.reduceMotion();
    if (announce && motion) {
        const QHash<QString, int> rows = m_links.rowsOnScreen();
        // Only renamed memos with a row on screen go one by one, from top to bottom: rows a at 4
        // and b at 1 give b, a. Without an announcement or with reduced motion the list stays
        // empty.
        for (auto it = renames.cbegin(); it != renames.cend(); ++it)
            if (rows.contains(it.key()))
                oneByOne.append(it.key());
        std::sort(oneByOne.begin(), oneByOne.end(),
                  [&](const QString &a, const QString &b) { return rows.value(a) < rows.value(b); });
    }
    QPointer<TidyModel> self(this);
    // The callback puts the earlier tidied list back along with the names. It holds a guarded
    // pointer because the undo step may outlive this model.
    const std::optional<QUuid> token = m_songs.applyNamesUndoably(renames, oneByOne, [self, before] {
        if (self)
            self->restoreTidied(before);
    });
    m_links.setTidied(after);
    saveStateFile(after, kTidiedFile); // a failure is logged by the writer; memory keeps the new value
    // The naming revision is part of both stamps, so raising it makes the cached names and messy
    // lists stale.
    m_links.raiseNamingRevision();
    appLogger().log("Tidy: renamed %{public}ld memos, %{public}ld one by one", qint64(renames.size()),
                    qint64(oneByOne.size()));
    if (announce && !renames.isEmpty())
        m_links.showActionToast(renamedCountText(renames.size()), token);
    return int(renames.size());
}

void TidyModel::restoreTidied(const TidiedFile &before)
{
    assertMainThread();
    // Same order as in runTidy: memory, file, then the revision, so whatever is worked out after
    // the raise sees the restored list.
    m_links.setTidied(before);
    saveStateFile(before, kTidiedFile);
    m_links.raiseNamingRevision();
}

} // namespace vellory
