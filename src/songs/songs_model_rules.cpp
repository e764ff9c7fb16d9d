// Bringing a stored sort onto the current naming rules.
#include "platform/logger.h"
#include "songs/name_words.h"
#include "songs/song_sorter.h"
#include "songs/songs_model.h"
#include "songs/text_order.h"
#include "songs/title_key.h"

namespace vellory {

namespace {

// QStringList::contains would compare exactly; this goes by sameText, as the other name
// comparisons here do.
bool containsText(const QStringList &list, const QString &text)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const QString &t) { return sameText(t, text); });
}

// Compares whole words: blue, moon, two begins with blue, moon, while blue alone does not. An
// empty start matches any title.
bool beginsWith(const QStringList &words, const QStringList &start)
{
    if (words.size() < start.size())
        return false;
    for (qsizetype i = 0; i < start.size(); ++i)
        if (!sameText(words[i], start[i]))
            return false;
    return true;
}

// The first of a title's words, or nothing for no words and for "new recording …".
std::optional<QString> firstWord(const QStringList &words)
{
    if (words.isEmpty())
        return std::nullopt;
    if (words.size() >= 2 && words[0] == QLatin1String("new") && words[1] == QLatin1String("recording"))
        return std::nullopt;
    return words.first();
}

} // namespace

// Passes on the original titles, so display names have no say in what a song is called.
QHash<QUuid, QString> SongsModel::renameSongsToNewRules(QList<Song> &songs, const QHash<QString, Memo> &memos)
{
    QHash<QString, QString> titles;
    titles.reserve(memos.size());
    for (auto it = memos.cbegin(); it != memos.cend(); ++it)
        titles.insert(it.key(), it->originalTitle);
    return renameSongsToNewRules(songs, titles);
}

// Renames only songs whose name still equals what wholeTitleNameKey makes of their titles, and
// returns the former names by song id. Memo ids and keys are not touched.
QHash<QUuid, QString> SongsModel::renameSongsToNewRules(QList<Song> &songs, const QHash<QString, QString> &titles)
{
    QHash<QUuid, QString> former;
    for (Song &song : songs) {
        QStringList songTitles;
        for (const QString &id : song.memoIDs) {
            const auto title = titles.constFind(id);
            if (title != titles.constEnd())
                songTitles.append(*title);
        }
        QStringList keyTitles;
        // With keys, only titles whose lead word is one of them count, so a memo filed under
        // another word does not sway the name. Without keys every known title counts.
        if (song.keys.isEmpty()) {
            keyTitles = songTitles;
        } else {
            for (const QString &title : songTitles) {
                const std::optional<QString> key = leadWord(nameWords(title));
                if (key && containsText(song.keys, *key))
                    keyTitles.append(title);
            }
        }
        const QStringList nameWordList = nameWords(song.name);
        QStringList nameTitles;
        for (const QString &title : keyTitles)
            if (beginsWith(nameWords(title), nameWordList))
                nameTitles.append(title);

        // One matching title among several is too little to show where the name came from. With 3
        // key titles and 1 match the song is skipped; with 1 and 1 it goes on.
        if (nameTitles.isEmpty() || (nameTitles.size() == 1 && keyTitles.size() > 1))
            continue;
        if (!sameText(wholeTitleNameKey(nameTitles), song.name))
            continue; // a name the user gave
        // The wider set of titles is tried first, and those that begin with the present name only
        // if it has no common name. If both give nothing, the song keeps its name.
        QString newName = commonNameKey(keyTitles);
        if (newName.isEmpty())
            newName = commonNameKey(nameTitles);
        if (newName.isEmpty() || sameText(newName, song.name))
            continue;
        appLogger().log("Song renamed: %{public}s -> %{public}s", song.name, newName);
        // The old name has to be noted before the next line overwrites it.
        former.insert(song.id, song.name);
        song.name = newName;
    }
    return former;
}

// Splits the songs into those kept, perhaps under a new name, and those taken apart, then groups
// the memos of the latter afresh. Works on the state passed in, but reads titles and reach from
// the model.
void SongsModel::applyNamingRules(SortState &state)
{
    const qsizetype songsBefore = state.songs.size();
    const qsizetype looseBefore = state.looseIDs.size();
    QList<Song> kept;
    QStringList pool;
    // A copy, since name and keys may change while state.songs stays as it was until the new list
    // replaces it.
    for (Song song : state.songs) {
        QStringList titles;
        for (const QString &id : song.memoIDs) {
            const auto memo = m_memos.constFind(id);
            if (memo != m_memos.constEnd())
                titles.append(memo->originalTitle);
        }
        // Only a song with exactly one key and a name equal to its titles' common leading words is
        // up for change. Others, such as a song renamed by the user, are kept as they are.
        bool qualifies = song.keys.size() == 1 && sameText(song.name, commonLeadingWords(titles));
        for (qsizetype i = 0; qualifies && i < titles.size(); ++i) {
            // A title with no first word, or with one other than the key, ends the loop and keeps
            // the song unchanged.
            const std::optional<QString> first = firstWord(nameWords(titles[i]));
            qualifies = first && sameText(*first, song.keys.first());
        }
        if (!qualifies) {
            kept.append(song);
            continue;
        }
        std::optional<QString> shared;
        bool oneKey = !titles.isEmpty();
        for (const QString &title : titles) {
            const QString key = leadWord(nameWords(title)).value_or(QString());
            // All titles must give the same lead word. Lead words river and river keep the song
            // together; river and stone, or a title with no lead word, take it apart.
            if (key.isEmpty() || (shared && !sameText(*shared, key))) {
                oneKey = false;
                break;
            }
            if (!shared)
                shared = key;
        }
        if (oneKey) {
            const QString newName = commonNameKey(titles);
            if (!sameText(newName, song.name)) {
                appLogger().log("Song renamed: %{public}s -> %{public}s", song.name, newName);
                m_leadRenamed.insert(song.id, song.name);
                song.name = newName;
            }
            // shared has a value here: oneKey needs at least one title, and the first title sets
            // it.
            song.keys = QStringList{*shared};
            kept.append(song);
        } else {
            appLogger().log("Song taken apart: %{public}s (%{public}ld memos)", song.name, song.memoIDs.size());
            pool.append(song.memoIDs);
        }
    }

    QList<SongSorter::Input> inputs;
    QStringList unseen; // out of reach: no title to regroup by, but not to be lost from the sort
    for (const QString &id : pool) {
        const auto memo = m_memos.constFind(id);
        if (memo != m_memos.constEnd())
            inputs.append(SongSorter::Input{id, memo->originalTitle});
        else if (isOutOfReach(id))
            unseen.append(id);
    }
    // Only memos from songs taken apart are grouped; those already in Loose ideas stay there.
    const SortState regrouped = SongSorter::group(inputs);
    for (const Song &song : regrouped.songs)
        appLogger().log("Song made: %{public}s (%{public}ld memos)", song.name, song.memoIDs.size());
    state.songs = kept + regrouped.songs;
    state.looseIDs.append(regrouped.looseIDs);
    state.looseIDs.append(unseen);

    QList<SongSorter::Input> everything;
    for (const Memo &memo : allMemos())
        everything.append(SongSorter::Input{memo.id, memo.originalTitle});
    // Made for the counts in the log alone; the state does not take anything from it.
    const SortState scratch = SongSorter::group(everything);
    appLogger().log("New naming rules applied. before: %{public}ld songs %{public}ld loose after: %{public}ld songs "
                    "%{public}ld loose a sort from scratch would give: %{public}ld songs %{public}ld loose",
                    songsBefore, looseBefore, state.songs.size(), state.looseIDs.size(), scratch.songs.size(),
                    scratch.looseIDs.size());
}

} // namespace vellory
