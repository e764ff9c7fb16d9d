/*
 * Keeps the highest take number given for each song and part, and turns names into the words and
 * number that filing works with. Parts arrive either as a word list or as one string, and both
 * forms lead to the same stored entry. Lookups and records load the file on first use; parsing a
 * name does not touch it.
 */
#include "model/takes/take_numbers.h"

#include "platform/assert_main_thread.h"
#include "platform/logger.h"
#include "songs/name_words.h"
#include "store/state_file.h"


namespace vellory {

namespace {
const QString kTakeNumbersFile = QStringLiteral("takes.json");

QString songKey(const QUuid &song) { return song.toString(QUuid::WithoutBraces).toUpper(); }

// The largest take number kept: far past any real count, and one more still fits.
constexpr qint64 kLargestTake = qint64(1) << 53;
} // namespace

FilingTakes::Parsed TakesStore::parseTake(const QString &name) const
{
    const NameWords::Take take = NameWords::parseTake(name);
    return Parsed{take.base.split(QLatin1Char(' '), Qt::SkipEmptyParts), take.number};
}

qint64 TakesStore::highestTakeNumber(const QStringList &part, const QUuid &song) const
{
    // Joined with single spaces, the form recordTakeNumber uses too; a different separator would
    // miss the stored entry.
    return recorded(part.join(QLatin1Char(' ')), song);
}

void TakesStore::recordTakeNumber(qint64 number, const QStringList &part, const QUuid &song)
{
    assertMainThread();
    recordTake(number, part.join(QLatin1Char(' ')), song);
}

void TakesStore::load() const
{
    if (m_loaded)
        return;
    // Set before reading, so a file that gives nothing is not tried again on each call.
    m_loaded = true;
    m_file = loadStateFile<TakesFile>(kTakeNumbersFile).value_or(TakesFile{});
    // A number no take can follow (or none at all) is left out; the file's other numbers stand.
    for (auto song = m_file.highest.begin(); song != m_file.highest.end();) {
        // Keeps 1 up to the largest take. What is left out here goes from memory at once and from
        // disk at the next save, which writes the whole map.
        song->removeIf([&](const auto &entry) {
            if (entry.value() >= 1 && entry.value() <= kLargestTake)
                return false;
            appLogger().error("takes.json: left out the take number %{public}ld of %{public}s", entry.value(), entry.key());
            return true;
        });
        // erase() already returns the next song, so the loop must not step again after it.
        song = song->isEmpty() ? m_file.highest.erase(song) : std::next(song);
    }
}

qint64 TakesStore::highestTake(const QString &part, const QUuid &song)
{
    assertMainThread();
    return recorded(part, song);
}

qint64 TakesStore::recorded(const QString &part, const QUuid &song) const
{
    load();
    return m_file.highest.value(songKey(song)).value(part, 0);
}

void TakesStore::recordTake(qint64 take, const QString &part, const QUuid &song)
{
    assertMainThread();
    load();
    QMap<QString, qint64> &parts = m_file.highest[songKey(song)];
    const auto found = parts.constFind(part);
    const bool known = found != parts.constEnd();
    // A number above the limit is refused because the next load would leave it out, losing the
    // part's record. With 5 recorded, 5 is refused and 6 stored.
    if ((known && *found >= take) || (!known && take < 1) || take > kLargestTake) {
        if (parts.isEmpty())
            m_file.highest.remove(songKey(song)); // asked about, not recorded
        return;
    }
    parts.insert(part, take);
    saveStateFile(m_file, kTakeNumbersFile);
}

bool nextNumberExamplesHold()
{
    // Only the names are read: a store of its own parses without loading takes.json.
    const TakesStore takes{};
    const QStringList five = {QStringLiteral("KeepFalling_VocalMelody_01"), QStringLiteral("KeepFalling_VocalMelody_02"),
                              QStringLiteral("KeepFalling_VocalMelody_03"), QStringLiteral("KeepFalling_VocalMelody_04"),
                              QStringLiteral("KeepFalling_VocalMelody_05")};
    const QStringList melody = {QStringLiteral("keep"), QStringLiteral("falling"), QStringLiteral("vocal"),
                                QStringLiteral("melody")};
    const QStringList bridge = {QStringLiteral("keep"), QStringLiteral("falling"), QStringLiteral("bridge")};
    const struct
    {
        QStringList part, names;
        qint64 givenBefore, next;
    } examples[] = {
        {melody, five, 0, 6},
        {melody, five.mid(0, 3), 5, 6}, // the number given before outranks the names' highest
        {bridge, five, 0, 1},
        {bridge, {QStringLiteral("Keep Falling Bridge")}, 0, 2}, // an unnumbered name is take 1
        {bridge, {}, 0, 1},
    };
    // The names' underscores and capitals have to parse to the same lower-case words as the part,
    // or the first example would give 1 instead of 6.
    for (const auto &example : examples)
        if (nextFilingTake(example.part, example.names, example.givenBefore, takes) != example.next)
            return false;
    return true;
}

} // namespace vellory
