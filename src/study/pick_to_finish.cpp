/*
 * Decides when the prompt is due, words the strip, and remembers the picked song and the recent
 * touches. The decision is a pure function of its inputs, so the example checks can run it on a
 * table of cases. The store reads both defaults keys once, when built, and from then on works from
 * memory: pick and touch change the memory, emit changed, and then write their key, so a listener
 * runs before the defaults are up to date.
 */
#include "study/pick_to_finish.h"

#include "platform/defaults.h"

#include <QTimeZone>
#include <cmath>

namespace vellory {

PickToFinishAnswer pickToFinishAnswer(const PickToFinishInputs &in)
{
    if (in.selfCheckBuild && !in.devPickCard)
        return {};
    if (!in.owed || in.settled)
        return {};
    // The count is tested before the block: with two songs a block only delays the prompt, and
    // with fewer it also holds back giving up, which would be final.
    if (in.unfinishedSongs >= 2)
        return {!in.blocked, false};
    if (in.blocked)
        return {};
    return {false, true};
}

QString finishStripLine(const QString &name, const QString &needs)
{
    if (needs.isEmpty())
        return name;
    // Only the first letter is lowered, so names further into the needs line keep their capitals.
    return name + QLatin1Char(' ') + needs.left(1).toLower() + needs.mid(1);
}

bool finishStripLineExamplesHold()
{
    return finishStripLine(QStringLiteral("Porch Light"), QStringLiteral("Just needs lyrics.")) ==
               QLatin1String("Porch Light just needs lyrics.") &&
           finishStripLine(QStringLiteral("Blue Tape"), QStringLiteral("Needs a bridge, an outro and lyrics.")) ==
               QLatin1String("Blue Tape needs a bridge, an outro and lyrics.");
}

bool pickToFinishExamplesHold()
{
    if (!finishStripLineExamplesHold())
        return false;
    using In = PickToFinishInputs;
    using Out = PickToFinishAnswer;
    const struct
    {
        In in;
        Out out;
    } cases[] = {
        {{.owed = true, .unfinishedSongs = 3}, {true, false}},
        {{.owed = true, .unfinishedSongs = 2, .blocked = true}, {false, false}},
        {{.owed = true, .unfinishedSongs = 1}, {false, true}},
        {{.owed = true, .unfinishedSongs = 0}, {false, true}},
        {{.owed = true, .unfinishedSongs = 1, .blocked = true}, {false, false}},
        {{.owed = false, .unfinishedSongs = 3}, {false, false}},
        {{.owed = true, .settled = true, .unfinishedSongs = 3}, {false, false}},
        // The self-check build asks only when its launch switch lets it.
        {{.selfCheckBuild = true, .owed = true, .unfinishedSongs = 3}, {false, false}},
        {{.selfCheckBuild = true, .devPickCard = true, .owed = true, .unfinishedSongs = 3}, {true, false}},
    };
    for (const auto &c : cases)
        if (pickToFinishAnswer(c.in) != c.out)
            return false;
    return true;
}

namespace {
constexpr char kPickUpSongKey[] = "pickUpSong";
constexpr char kSongsTouchedKey[] = "songsTouched";
} // namespace

PickUpStore::PickUpStore(Defaults &defaults) : m_defaults(defaults)
{
    // Absent or malformed text parses to the null id, which counts as no pick.
    const QUuid picked(m_defaults.value(QLatin1String(kPickUpSongKey)).toString());
    if (!picked.isNull())
        m_picked = picked;
    const QVariantMap touched = m_defaults.value(QLatin1String(kSongsTouchedKey)).toMap();
    for (auto it = touched.begin(); it != touched.end(); ++it) {
        const QUuid song(it.key());
        bool number = false;
        const double seconds = it.value().toDouble(&number);
        const auto type = it.value().typeId();
        const bool numeric = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
                             type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::Float;
        // Skips the one bad entry and keeps the others; infinities and NaN must go before llround,
        // which has no defined result for them.
        if (song.isNull() || !numeric || !number || !std::isfinite(seconds))
            continue;
        m_touched.insert(song, QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000)), Qt::UTC));
    }
}

void PickUpStore::pick(const std::optional<QUuid> &songID)
{
    if (m_picked != songID) {
        m_picked = songID;
        Q_EMIT changed();
    }
    if (songID)
        m_defaults.setValue(QLatin1String(kPickUpSongKey), songID->toString(QUuid::WithoutBraces).toUpper());
    else
        m_defaults.setValue(QLatin1String(kPickUpSongKey), QVariant());
}

void PickUpStore::touch(const QUuid &songID, const QDateTime &at)
{
    if (const auto last = m_touched.constFind(songID); last != m_touched.cend()) {
        const qint64 since = last->msecsTo(at);
        // A negative gap, from a time earlier than the last touch, is not a repeat and is
        // recorded. A touch 59.999 s later is ignored, one 60 s later counts.
        if (since >= 0 && since < kRepeatSeconds * 1000)
            return;
    }
    if (m_tourRunning && m_tourRunning())
        return;
    m_touched.insert(songID, at);
    // Age is measured from `at`, not from the current time, so the entry just inserted has age
    // zero and stays. One exactly 14 days old stays too.
    for (auto it = m_touched.begin(); it != m_touched.end();)
        it = it.value().msecsTo(at) > kKeepSeconds * 1000 ? m_touched.erase(it) : std::next(it);
    Q_EMIT changed();
    saveTouched();
}

void PickUpStore::setTouched(const QHash<QUuid, QDateTime> &touched)
{
    if (m_touched == touched)
        return;
    m_touched = touched;
    Q_EMIT changed();
}

void PickUpStore::saveTouched()
{
    QVariantMap out;
    // Seconds with the milliseconds as a fraction, which the constructor rounds back: 1500 ms is
    // stored as 1.5.
    for (auto it = m_touched.cbegin(); it != m_touched.cend(); ++it)
        out.insert(it.key().toString(QUuid::WithoutBraces).toUpper(), double(it.value().toMSecsSinceEpoch()) / 1000.0);
    m_defaults.setValue(QLatin1String(kSongsTouchedKey), out);
}

} // namespace vellory
