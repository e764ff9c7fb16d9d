/*
 * Works in two passes: the first collects memo ids and title words under each title's lead key,
 * the second turns groups of two or more into songs and sends the rest loose.
 */
#include "songs/song_sorter.h"

#include "songs/name_words.h"
#include "songs/text_order.h"
#include "songs/title_key.h"

#include <QHash>

namespace vellory::SongSorter {

SortState group(const QList<Input> &inputs)
{
    struct Group
    {
        QString key;
        QStringList ids;
        QList<QStringList> words;
    };
    QList<Group> groups;          // in order of first appearance
    QHash<QString, qsizetype> at; // canonical key -> index in groups
    SortState result;
    for (const Input &input : inputs) {
        const std::optional<QString> key = leadWord(nameWords(input.title));
        if (!key) {
            result.looseIDs.append(input.id);
            continue;
        }
        // Groups are found by canonical text, while the song's key keeps the spelling of the first
        // title that had it.
        const QString canonical = canonicalText(*key);
        auto found = at.constFind(canonical);
        if (found == at.constEnd()) {
            // The size before the append is the index of the group added next.
            found = at.insert(canonical, groups.size());
            groups.append(Group{*key, {}, {}});
        }
        // Taken after the append, which may move the groups in memory.
        Group &group = groups[*found];
        group.ids.append(input.id);
        group.words.append(titleWords(input.title));
    }
    for (const Group &group : groups) {
        if (group.ids.size() < 2) {
            result.looseIDs.append(group.ids);
            continue;
        }
        Song song;
        song.id = QUuid::createUuid();
        // The name is built from the words the members' titles share at their start, not from the
        // key.
        song.name = titleCased(trimTrailingWords(commonPrefix(group.words)));
        song.keys = QStringList{group.key};
        song.memoIDs = group.ids;
        result.songs.append(song);
    }
    result.rulesVersion = kCurrentRulesVersion;
    return result;
}

} // namespace vellory::SongSorter
