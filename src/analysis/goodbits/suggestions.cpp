/*
 * Finds for each loose memo the one song whose memos agree with it best in key and tempo. The
 * sound labels of each song are gathered first, and then each loose memo is held against the songs
 * that share a label with it and are not ruled out for it. The song with the highest count of
 * agreeing memos wins, and a tie gives no suggestion. Nothing is kept between calls but the
 * constant label set.
 */
#include "analysis/goodbits/suggestions.h"

#include "analysis/goodbits/same_tempo.h"
#include "platform/logger.h"

namespace vellory {

namespace {

// "Not sure" says nothing about the sound, so it is taken out on both sides; two memos that share
// only this label do not count as alike.
const QSet<QString> &notSure()
{
    static const QSet<QString> set{QStringLiteral("Not sure")};
    return set;
}

} // namespace

QHash<QString, QUuid> Suggestions::suggest(const std::vector<MemoInfo> &loose, const std::vector<SongInfo> &songs,
                                            const QHash<QString, QSet<QUuid>> &notThis)
{
    // Runs parallel to songs, index by index, so one entry must be added per song even when its
    // set is empty.
    std::vector<QSet<QString>> songLabels;
    for (const SongInfo &song : songs) {
        QSet<QString> labels;
        for (const MemoInfo &m : song.memos)
            labels.unite(m.labels);
        songLabels.push_back(labels.subtract(notSure()));
    }

    QHash<QString, QUuid> out;
    for (const MemoInfo &memo : loose) {
        // Key and tempo are both needed for the comparison; a memo without either gets no entry.
        if (!memo.key || !memo.bpm)
            continue;
        QSet<QString> labels = memo.labels;
        labels.subtract(notSure());
        if (labels.isEmpty())
            continue;
        const QSet<QUuid> ruledOut = notThis.value(memo.id);
        int best = 0;
        std::vector<QUuid> atBest;
        for (size_t i = 0; i < songs.size(); ++i) {
            const SongInfo &song = songs[i];
            // The label may come from any memo of the song, not just from those that agree in key
            // and tempo.
            if (ruledOut.contains(song.id) || !songLabels[i].intersects(labels))
                continue;
            int count = 0;
            for (const MemoInfo &m : song.memos)
                if (m.key && m.bpm && memo.key->sameOrRelative(*m.key) && sameTempo(*memo.bpm, *m.bpm))
                    ++count;
            // A single agreeing memo is too weak to suggest a song.
            if (count < 2)
                continue;
            if (count > best) {
                best = count;
                // A higher count drops the earlier songs; an equal count joins them, and that tie
                // then blocks the suggestion.
                atBest = {song.id};
            } else if (count == best) {
                atBest.push_back(song.id);
            }
        }
        if (atBest.size() == 1)
            out.insert(memo.id, atBest.front());
    }
    return out;
}

bool Suggestions::examplesHold()
{
    auto info = [](const char *id, const char *key, double bpm, QSet<QString> labels) {
        return MemoInfo{QString::fromLatin1(id), MusicalKey::fromName(QString::fromLatin1(key)), bpm, std::move(labels)};
    };
    const QUuid R = QUuid::createUuid(), H = QUuid::createUuid(), D = QUuid::createUuid(), T = QUuid::createUuid();
    const std::vector<SongInfo> songs{
        {R, {info("r1", "A minor", 92, {"Guitar", "Vocals"}), info("r2", "A minor", 93, {"Guitar"}), info("r3", "D major", 140, {"Keys"})}},
        {H, {info("h1", "G major", 120, {"Keys", "Vocals"}), info("h2", "G major", 121, {"Keys"})}},
        {D, {info("d1", "F major", 100, {"Guitar", "Beat"}), info("d2", "F major", 101, {"Guitar"}),
             info("d3", "D minor", 99, {"Beat"}), info("d4", "D minor", 100, {"Beat"})}},
        {T, {info("t1", "F major", 100, {"Guitar"}), info("t2", "F major", 100, {"Guitar"}), info("t3", "F major", 100, {"Guitar"}),
             info("t4", "F major", 100, {"Guitar"})}},
    };
    const std::vector<MemoInfo> loose{info("plain", "A minor", 91, {"Guitar"}), info("relative", "E minor", 119, {"Vocals"}),
                                      info("half", "G major", 60, {"Keys"}), info("tie", "D minor", 100, {"Guitar", "Beat"})};
    // "plain" agrees with r1 and r2, "relative" reaches G major from E minor, and "half" matches
    // 120 from 60. "tie" finds four memos in both D and T, so it must be missing from the result.
    const QHash<QString, QUuid> all = suggest(loose, songs, {});
    const QHash<QString, QUuid> expected{{"plain", R}, {"relative", H}, {"half", H}};
    const QHash<QString, QUuid> ruled = suggest(loose, songs, {{"half", {H}}});
    bool ok = true;
    if (all != expected) {
        appLogger().error("Suggestion example failed: %{public}s", QStringLiteral("no ruled-out songs"));
        ok = false;
    }
    if (ruled.contains(QStringLiteral("half"))) {
        appLogger().error("Suggestion example failed: %{public}s", QStringLiteral("half ruled out of its song"));
        ok = false;
    }
    return ok;
}

} // namespace vellory
