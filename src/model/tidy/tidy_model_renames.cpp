// Big-change cards, song renames carried into memo names, the one-time names repair and
// automatic names for new memos.
#include "model/tidy/tidy_model.h"

#include "platform/assert_main_thread.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "songs/name_judging.h"
#include "songs/name_words.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QFileInfo>
#include <algorithm>

namespace vellory {

// ---- big changes -------------------------------------------------------------------------------

namespace {
// The token of the latest undoable change, or nothing while the undo stack is empty.
std::optional<QUuid> newestToken(const SongsModel &songs)
{
    return songs.undoStack().isEmpty() ? std::nullopt : songs.undoStack().last().token;
}
} // namespace

void TidyModel::tellBigChange(const QString &text, std::optional<QUuid> token)
{
    assertMainThread();
    // The toasts go even when the cards are switched off and no card follows.
    m_links.clearToasts();
    if (!m_cards.switchedOff())
        m_cards.show(text, token);
}

// Runs the change and tells from the undo stack whether it did anything undoable. If the newest
// token is the same before and after, or the stack ends up empty, no card is shown.
void TidyModel::withBigChangeCard(const QString &text, const std::function<void()> &change)
{
    assertMainThread();
    const std::optional<QUuid> before = newestToken(m_songs);
    change();
    const std::optional<QUuid> after = newestToken(m_songs);
    if (after && after != before)
        tellBigChange(text, after);
}

void TidyModel::undoFromCard()
{
    assertMainThread();
    // The card is copied before it is closed, so its token is still at hand for the undo.
    const std::optional<BigChangeCards::Card> card = m_cards.current();
    m_cards.close();
    if (card && card->token)
        m_links.undoFromToast(*card->token);
}

// ---- song renames ------------------------------------------------------------------------------

QHash<QString, QString> TidyModel::songRenameChanges(const QUuid &song, const std::optional<QString> &oldName)
{
    assertMainThread();
    const QString newName = m_songs.songName(song);
    QStringList olds;
    if (oldName) {
        olds.append(*oldName);
    } else {
        // This test guards the lookup of former names. A caller that passes the old name itself
        // skips it.
        if (!isWorthRemembering(newName))
            return {};
        olds = m_renames.formerNames(song);
    }
    QHash<QString, QString> changes;
    if (olds.isEmpty())
        return changes;
    for (const Memo &memo : m_songs.memosOfSong(song)) {
        // A title that already holds the new name is left alone. When the old name is part of the
        // new one, say Rain and Rain Song, a second pass could otherwise put the added word in
        // twice.
        if (containsWordRun(newName, memo.title))
            continue;
        for (const QString &old : olds) {
            // Names that differ only in case are not treated as a rename.
            if (old.compare(newName, Qt::CaseInsensitive) == 0)
                continue;
            if (const auto swapped = NameWords::swapSongName(memo.title, old, newName)) {
                changes.insert(memo.id, *swapped);
                // The first former name that fits wins, so a memo gets at most one swap.
                break;
            }
        }
    }
    return changes;
}

int TidyModel::renameWithToast(const QHash<QString, QString> &changes)
{
    if (changes.isEmpty())
        return 0;
    // The names are applied first because that gives the token the toast needs for its undo. With
    // nothing to change, neither the revision nor the toast is touched.
    const std::optional<QUuid> token = m_songs.applyNamesUndoably(changes);
    m_links.raiseNamingRevision();
    m_links.showActionToast(renamedCountText(changes.size()), token);
    return int(changes.size());
}

int TidyModel::applySongRename(const QUuid &song, const std::optional<QString> &oldName)
{
    assertMainThread();
    return renameWithToast(songRenameChanges(song, oldName));
}

int TidyModel::applySongStyle(const QUuid &song)
{
    assertMainThread();
    const auto &songs = m_songs.state().songs;
    // An id that belongs to no song in the state is answered with 0 before any name is worked out.
    if (std::none_of(songs.cbegin(), songs.cend(), [&](const Song &s) { return s.id == song; }))
        return 0;
    const int count = renameWithToast(namesInSongStyle(song, std::nullopt));
    if (count > 0)
        appLogger().log("Song naming style applied: %{public}ld memos renamed", qint64(count));
    return count;
}

QHash<QString, QString> TidyModel::namesInSongStyle(const QUuid &song, std::optional<NamingScheme> scheme)
{
    assertMainThread();
    // The scheme asked for comes first, then the song's own style, then the app-wide one from the
    // defaults.
    const NamingScheme resolved = scheme ? *scheme : m_naming.style(song).value_or(currentNamingScheme(m_defaults));
    const QHash<QString, QString> swaps = songRenameChanges(song, std::nullopt);
    QHash<QString, QString> out;
    for (const Memo &memo : m_songs.memosOfSong(song)) {
        // The song's former name is swapped out before the title is restyled, and the result is
        // compared with the title as it stands now. So a memo that needs the swap alone is listed
        // too, and one that would end up unchanged is not.
        const QString styled = NameWords::restyle(swaps.value(memo.id, memo.title), resolved);
        if (!styled.isEmpty() && styled != memo.title)
            out.insert(memo.id, styled);
    }
    return out;
}

std::optional<QString> TidyModel::songStyleExample(const QUuid &song, NamingScheme scheme)
{
    assertMainThread();
    const QList<Memo> memos = m_songs.memosOfSong(song);
    if (memos.isEmpty())
        return std::nullopt;
    // A memo missing from the map already fits the style or can't be restyled, so its present
    // title is the example.
    return namesInSongStyle(song, scheme).value(memos.first().id, memos.first().title);
}

// ---- names repair ------------------------------------------------------------------------------

TidyModel::NamesRepairReport TidyModel::repairNames()
{
    assertMainThread();
    const QString ranKey = QStringLiteral("namesRepaired23");
    const QString waitingKey = QStringLiteral("namesRepair23Waiting");
    const bool ran = m_defaults.boolValue(ranKey);
    const QStringList waitingBefore = m_defaults.value(waitingKey).toStringList();
    const QSet<QString> waitingSet(waitingBefore.cbegin(), waitingBefore.cend());
    // The first run looks at every stored name not typed by hand. Later runs look just at the ids
    // left waiting, and with none waiting they stop here.
    if (ran && waitingSet.isEmpty())
        return {};

    NamesRepairReport report;
    report.typedByHand = int(m_songs.handNamed().size());
    // Names are stored but the file that says which were typed by hand is absent, so none can be
    // told apart and none is changed. The run still counts as done, and the report says it was
    // declined.
    if (!m_songs.names().isEmpty() && !QFileInfo::exists(stateFileLocation(QStringLiteral("handnames.json")))) {
        m_defaults.setValue(ranKey, true);
        appLogger().log("Names not repaired: this library doesn't say which names were typed by hand, so none was "
                        "touched");
        report.declined = true;
        m_lastRepair = report;
        return report;
    }
    // The local copy in ran keeps the earlier value, which the filter below needs to tell a first
    // run from a later one.
    m_defaults.setValue(ranKey, true);
    QList<std::pair<QString, QString>> candidates;
    for (auto it = m_songs.names().cbegin(); it != m_songs.names().cend(); ++it)
        if (!m_songs.handNamed().contains(it.key()) && (!ran || waitingSet.contains(it.key())))
            candidates.append({it.key(), it.value()});
    if (candidates.isEmpty()) {
        m_defaults.remove(waitingKey);
        return report;
    }
    // The names come out of a hash in no fixed order. Sorting by id makes it predictable which
    // memo keeps a plain name and which gets a number when two mend to the same one.
    std::sort(candidates.begin(), candidates.end());

    const TidyPlanner p = planner();
    const QSet<QString> keep = p.songNameWords();
    const QSet<QString> recurring = p.recurringTitles(keep);
    QHash<QString, QUuid> songOf;
    for (const Song &s : m_songs.state().songs)
        for (const QString &id : s.memoIDs)
            songOf.insert(id, s.id);
    // Names are compared in lower case, so two that differ only in case count as a clash.
    QSet<QString> used;
    for (const QString &name : m_songs.names())
        used.insert(name.toLower());

    QHash<QString, std::optional<QString>> changes;
    QStringList waiting;
    for (const auto &[id, stored] : candidates) {
        const auto memo = m_songs.memos().constFind(id);
        // The memo isn't in the library at present. Its id goes on the waiting list and is looked
        // at again in a later run.
        if (memo == m_songs.memos().cend()) {
            ++report.waiting;
            waiting.append(id);
            continue;
        }
        const QString title = memo->originalTitle;
        const std::optional<QString> key = dropTrailingNumber(title);
        const bool recurs = key && recurring.contains(*key);
        if (!WildNames::kindLooseSplit(title, recurs, keep)) {
            // No value means the stored name is dropped and the memo goes back to its own title.
            changes.insert(id, std::nullopt);
            ++report.back;
            continue;
        }
        // If the song has an old name on record, that piece of the stored name is brought up to
        // the song's present name before repeats are mended.
        QString basis = stored;
        if (const auto song = songOf.constFind(id); song != songOf.cend())
            if (const auto old = m_songs.leadRenamed().constFind(*song); old != m_songs.leadRenamed().cend())
                basis = WildNames::renameSongPiece(stored, *old, m_songs.songName(*song));
        const QString mended = WildNames::mendRepeats(basis);
        if (!mended.isEmpty() && mended != stored) {
            // The memo's own entry is taken out first so that it can't clash with itself when the
            // mended name differs only in case. If Verse and Verse_2 are both taken by others, the
            // loop settles on Verse_3.
            used.remove(stored.toLower());
            QString chosen = mended;
            for (int n = 2; used.contains(chosen.toLower()); ++n)
                chosen = mended + QLatin1Char('_') + QString::number(n);
            used.insert(chosen.toLower());
            changes.insert(id, chosen);
            ++report.mended;
        } else {
            ++report.kept;
        }
    }
    m_songs.applyNameRepair(changes);
    // The list is rewritten from this run alone, so ids whose memos were found drop off it.
    if (waiting.isEmpty())
        m_defaults.remove(waitingKey);
    else
        m_defaults.setValue(waitingKey, waiting);
    m_links.raiseNamingRevision();
    m_lastRepair = report;
    appLogger().log("Names repaired: %{public}ld back to their own name, %{public}ld mended, %{public}ld kept, "
                    "%{public}ld typed by hand and untouched, %{public}ld for memos not here now (looked at when "
                    "they're back)",
                    qint64(report.back), qint64(report.mended), qint64(report.kept), qint64(report.typedByHand),
                    qint64(report.waiting));
    return report;
}

// ---- the finish's report -----------------------------------------------------------------------

void TidyModel::reportMessyNames()
{
    assertMainThread();
    const auto report = [this] {
        const QList<Memo> messy = messyMemosNow();
        // At most 40 memos are named for the examples, while the logged count covers all the messy
        // ones.
        const QList<Memo> shown = messy.mid(0, 40);
        const QHash<QString, QString> names = tidyNameMap(shown);
        QStringList examples;
        for (const Memo &memo : shown)
            examples.append(memo.originalTitle + QStringLiteral(" -> ") + names.value(memo.id));
        appLogger().log("Messy names: %{public}ld. Examples: %{public}s", qint64(messy.size()),
                        examples.join(QStringLiteral(" | ")));
    };
    if (tidyNamesReady()) {
        report();
        return;
    }
    // Told when the preparation under way, or the one asked for now, has stored its names.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(this, &TidyModel::namesPreparedChanged, this, [once, report] {
        // Disconnecting first makes this a single report. The connection sits behind a shared
        // pointer because connect returns it after the lambda has already been made.
        QObject::disconnect(*once);
        report();
    });
    // Asked for after connecting, so a signal sent during this very call is heard too.
    prepareTidyNames();
}

// ---- automatic names ---------------------------------------------------------------------------

void TidyModel::nameWaitingMemos()
{
    assertMainThread();
    const QSet<QString> pending = m_links.pendingAutoNames();
    if (pending.isEmpty())
        return;
    // With the setting off the waiting memos are forgotten, so turning it on later doesn't name
    // them from this list.
    if (!m_defaults.boolValue(QStringLiteral("keepNewMemosTidy"))) {
        m_links.clearPendingAutoNames();
        return;
    }
    const QHash<QString, QString> junk = m_links.junkReasons();
    QList<Memo> picked;
    for (const Memo &memo : m_songs.allMemos())
        if (pending.contains(memo.id) && !junk.contains(memo.id) && wantsAutoName(memo))
            picked.append(memo);
    const QHash<QString, QString> names = picked.isEmpty() ? QHash<QString, QString>{} : tidyNameMap(picked);
    if (!names.isEmpty())
        m_songs.applyNames(names);
    appLogger().log("Named %{public}ld new memos", qint64(names.size()));
    // The whole list is cleared, including memos that were passed over, so each gets one look per
    // time it is put on the list.
    m_links.clearPendingAutoNames();
}

} // namespace vellory
