// Song parts chosen for memos (parts.json) and the notes of memos and songs (notes.json).
#include "analysis/listening/part_names.h"
#include "model/app_model.h"
#include "model/app_model_private.h"
#include "platform/clock.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

namespace vellory {

namespace {
// Keeps two sets of user choices, parts for memos and notes for memos and songs, and writes them
// to disk in different ways. A chosen part overrides the ones found in the memo's title, and each
// change is saved at once, with an undo that restores the earlier choice. Note edits change memory
// and signal at once, but the file is written only after this delay, which starts again with each
// edit; flushNotes writes sooner when the program quits or the main window closes. Song notes can
// also come from an entry whose song is gone but whose name matches.
constexpr qint64 kNotesSaveDelayMs = 500;
} // namespace

// A chosen part replaces whatever the title says. Choosing the "other takes" name is stored like
// any other choice but means no part, so a memo can be kept out of a group its title would put it
// in.
QStringList AppModel::parts(const Memo &memo) const
{
    const auto override = m_partOverrides.constFind(memo.id);
    if (override != m_partOverrides.constEnd())
        return *override == otherTakesName() ? QStringList{} : QStringList{*override};
    return findPartNamesCached(memo.title);
}

// Groups the memos by part, each memo under its first part only, so a memo with several parts is
// not shown twice.
QList<MemoSection> AppModel::memosByPart(const QList<Memo> &memos, const QSet<QString> &starred) const
{
    QMap<QString, QList<Memo>> groups;
    QStringList named; // distinct first parts, in order of first sight
    bool anyChosen = false;
    bool anyWithout = false;
    for (const Memo &memo : memos) {
        const QStringList own = parts(memo);
        const QString group = own.isEmpty() ? otherTakesName() : own.first();
        if (own.isEmpty())
            anyWithout = true;
        else if (!named.contains(group))
            named.append(group);
        groups[group].append(memo);
        const auto override = m_partOverrides.constFind(memo.id);
        anyChosen = anyChosen || (override != m_partOverrides.constEnd() && *override != otherTakesName());
    }
    // The partition is stable: starred memos move to the front and both halves keep the order they
    // came in.
    const auto starredFirst = [&](QList<Memo> list) {
        std::stable_partition(list.begin(), list.end(), [&](const Memo &m) { return starred.contains(m.id); });
        return list;
    };
    // Sections are made for two or more named parts, or for a single one if some memo's part was
    // chosen by hand. When only titles mention Chorus, the list stays in one piece; once somebody
    // picks Chorus for a memo, it is split.
    if (named.size() < 2 && !(named.size() == 1 && anyChosen))
        return {MemoSection{QStringLiteral("all"), std::nullopt, starredFirst(memos)}};

    // Built-in parts come in their own fixed order, then the user's names sorted by name, and the
    // memos without a part last.
    QStringList order;
    for (const QString &builtIn : builtInPartNames())
        if (named.contains(builtIn))
            order.append(builtIn);
    QStringList own;
    for (const QString &name : named)
        if (!builtInPartNames().contains(name))
            own.append(name);
    std::stable_sort(own.begin(), own.end(), nameComesFirst);
    order += own;
    if (anyWithout)
        order.append(otherTakesName());
    QList<MemoSection> sections;
    for (const QString &name : order)
        sections.append(MemoSection{name, name, starredFirst(groups.value(name))});
    return sections;
}


void AppModel::savePartOverrides() const { saveStateFile(m_partOverrides, QStringLiteral("parts.json")); }

void AppModel::setPart(const QString &typed, const QSet<QString> &memoIDs)
{
    const QString name = cleanPartName(typed);
    if (name.isEmpty() || memoIDs.isEmpty())
        return;
    // Stops when nothing would change, which also avoids an undo step that does nothing.
    const bool allHaveIt = std::all_of(memoIDs.begin(), memoIDs.end(), [&](const QString &id) {
        const auto found = m_partOverrides.constFind(id);
        return found != m_partOverrides.constEnd() && *found == name;
    });
    if (allHaveIt)
        return;
    // An empty value records that the memo had no choice before. Undo must then remove the entry,
    // not store an empty name, or the title would no longer be read for parts.
    QMap<QString, std::optional<QString>> earlier;
    QMap<QString, QString> next = m_partOverrides;
    for (const QString &id : memoIDs) {
        const auto found = m_partOverrides.constFind(id);
        earlier.insert(id, found == m_partOverrides.constEnd() ? std::nullopt : std::optional<QString>(*found));
        next.insert(id, name);
    }
    setPartOverrides(next);
    setNamingRevision(m_namingRevision + 1);
    savePartOverrides();
    // The step may run after the model is gone, hence the guarded pointer. It starts from the
    // choices as they are at that time and puts back only these memos, so later choices for others
    // survive. If a had Verse and b had none, undo gives a its Verse and drops b's entry.
    m_songs->pushUndo([model = QPointer<AppModel>(this), earlier] {
        if (!model)
            return;
        QMap<QString, QString> restored = model->m_partOverrides;
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
            if (it.value())
                restored.insert(it.key(), *it.value());
            else
                restored.remove(it.key());
        }
        model->setPartOverrides(restored);
        model->setNamingRevision(model->m_namingRevision + 1);
        model->savePartOverrides();
    });
}

// Lists the distinct hand-chosen names outside the built-in ones among the song's memos. Parts
// that only a title mentions are not included.
QStringList AppModel::customParts(const std::optional<QUuid> &songID) const
{
    if (!songID)
        return {};
    QStringList names;
    for (const Memo &memo : m_songs->memosOfSong(*songID)) {
        const auto found = m_partOverrides.constFind(memo.id);
        if (found == m_partOverrides.constEnd() || *found == otherTakesName() || builtInPartNames().contains(*found))
            continue;
        if (!names.contains(*found))
            names.append(*found);
    }
    std::stable_sort(names.begin(), names.end(), nameComesFirst);
    return names;
}

void AppModel::partsFollowRename(const Memo &before, const QString &newName)
{
    // An unchanged title means the rename did not take effect, so the chosen part must stay.
    const auto now = m_songs->memos().constFind(before.id);
    if (now != m_songs->memos().constEnd() && now->title == before.title)
        return;
    const QStringList spelt = findPartNamesCached(newName);
    const auto override = m_partOverrides.constFind(before.id);
    // The choice gives way only when the new name spells parts and the chosen one is not among
    // them. With Verse chosen, a name that yields Chorus drops the choice; a name that yields
    // Verse, or no part at all, keeps it.
    if (spelt.isEmpty() || override == m_partOverrides.constEnd() || spelt.contains(*override))
        return;
    const QString removed = *override;
    QMap<QString, QString> next = m_partOverrides;
    next.remove(before.id);
    setPartOverrides(next);
    savePartOverrides();
    // Joins the latest undo step, so the rename has to have pushed its own step before this runs.
    // Undoing the rename then brings the choice back too.
    m_songs->attachToLastUndo([model = QPointer<AppModel>(this), id = before.id, removed] {
        if (!model)
            return;
        QMap<QString, QString> restored = model->m_partOverrides;
        restored.insert(id, removed);
        model->setPartOverrides(restored);
        model->savePartOverrides();
    });
}

// ---- notes ---------------------------------------------------------------------------------

QString AppModel::memoNotes(const QString &memoID) const { return m_notes.memos.value(memoID).notes; }

void AppModel::setMemoNotes(const QString &text, const QString &memoID)
{
    // A change in place: always told.
    if (text.isEmpty())
        m_notes.memos.remove(memoID);
    else
        m_notes.memos.insert(memoID, MemoNotes{text});
    Q_EMIT notesChanged();
    scheduleNotesWrite();
}

QSet<QString> AppModel::songKeys() const
{
    QSet<QString> keys;
    for (const Song &song : m_songs->state().songs)
        keys.insert(songKey(song.id));
    return keys;
}

// The text is put in upper case before the lookup, so an ID written in lower case can still match.
bool AppModel::hasSong(const QString &idText) const { return songKeys().contains(idText.toUpper()); }

// The entry a song's notes come from: its own, else the first orphan of its name.
std::optional<std::pair<QString, SongNotes>> AppModel::adoptedSongNotes(const QUuid &songID) const
{
    const QString key = songKey(songID);
    const auto own = m_notes.songs.constFind(key);
    if (own != m_notes.songs.constEnd())
        return std::pair{key, *own};
    const QString name = m_songs->songName(songID);
    // A song without a name can't adopt anything; otherwise it would match entries whose stored
    // name is also empty.
    if (name.isEmpty())
        return std::nullopt;
    // The song keys are listed only when an entry carries the name: progress asks every
    // song for its notes, and listing them each time made that quadratic.
    std::optional<QSet<QString>> current;
    for (auto it = m_notes.songs.cbegin(); it != m_notes.songs.cend(); ++it) {
        if (it->name != name)
            continue;
        if (!current)
            current = songKeys();
        // An entry whose key belongs to a current song is that song's own, even if the names are
        // equal, and is passed over.
        if (!current->contains(it.key()))
            return std::pair{it.key(), it.value()};
    }
    return std::nullopt;
}

// Reading does not move an adopted entry; it stays under its old key until changeSongNotes stores
// it under this song's.
SongNotes AppModel::songNotes(const QUuid &songID) const
{
    const auto adopted = adoptedSongNotes(songID);
    return adopted ? adopted->second : SongNotes{};
}

// Applies the change to a copy of the song's present notes, adopted ones included, and stores the
// result under the song's own key. If the notes came from an orphan under K1 and the song's key is
// K2, K1 goes and K2 is written.
void AppModel::changeSongNotes(const QUuid &songID, const std::function<void(SongNotes &)> &change)
{
    const QString key = songKey(songID);
    const auto adopted = adoptedSongNotes(songID);
    SongNotes notes = adopted ? adopted->second : SongNotes{};
    change(notes);
    // The name is refreshed with each change because adoption finds an orphan by it.
    notes.name = m_songs->songName(songID);
    NotesFile next = m_notes;
    // Only the orphan whose notes this song took over goes; other entries of the same name
    // (another song's words) stay.
    if (adopted && adopted->first != key)
        next.songs.remove(adopted->first);
    if (notes.isEmpty())
        next.songs.remove(key);
    else
        next.songs.insert(key, notes);
    m_notes = next;
    Q_EMIT notesChanged();
    setNamingRevision(m_namingRevision + 1);
    scheduleNotesWrite();
}

void AppModel::setSongVibe(const QString &text, const QUuid &songID)
{
    // The change runs before changeSongNotes returns, so holding the text by reference is enough.
    changeSongNotes(songID, [&](SongNotes &n) { n.vibe = text; });
}

void AppModel::setSongLyrics(const QString &text, const QUuid &songID)
{
    changeSongNotes(songID, [&](SongNotes &n) { n.lyrics = text; });
}

void AppModel::setSongNotes(const QString &text, const QUuid &songID)
{
    changeSongNotes(songID, [&](SongNotes &n) { n.notes = text; });
}

void AppModel::writeNotesNow() const { saveStateFile(m_notes, QStringLiteral("notes.json")); }

void AppModel::scheduleNotesWrite()
{
    // Dropping the earlier task makes a run of quick edits end in one write, 500 ms after the last
    // of them.
    m_clock.cancel(d->m_notesSaveTask);
    d->m_notesSaveHeld = true;
    d->m_notesSaveTask = m_clock.schedule(kNotesSaveDelayMs, [this] { writeNotesNow(); }, this);
    startNotesFlushWatch();
}

void AppModel::startNotesFlushWatch()
{
    // Connects once. Without an application object nothing is marked, so the next scheduled write
    // tries again.
    if (d->m_notesFlushWatched || !QCoreApplication::instance())
        return;
    d->m_notesFlushWatched = true;
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { flushNotes(true); });
}

void AppModel::flushNotes(bool quitting, const QString &closingWindow)
{
    if (!d->m_notesSaveHeld)
        return;
    // Closing a window whose name does not contain "main" leaves the write to the timer.
    if (!quitting && !closingWindow.contains(QLatin1String("main")))
        return;
    // The pending task is cancelled first, so the timer does not write the same notes again.
    m_clock.cancel(d->m_notesSaveTask);
    d->m_notesSaveTask = 0;
    d->m_notesSaveHeld = false;
    writeNotesNow();
}

} // namespace vellory
