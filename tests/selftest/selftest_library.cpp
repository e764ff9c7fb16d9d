#include "selftest/selftest_library.h"

#include "fixtures/musical_fixtures.h"
#include "fixtures/voice_memos_folder.h"
#include "selfcheck/core/fixture_library.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vellory::selftest {
namespace {

using namespace fixtures;

// Raised whenever what a variant holds changes.
constexpr int kFixtureRevision = 2;

struct SongPlan
{
    QString name;
    QString key;
    double bpm;
    int takes;
    int repeats = 1; // times each take plays the progression through
};

// A take of a song: its progression in the song's key and tempo, a little different each
// time (seed), as a songwriter plays the same idea again.
bool addSongTakes(VoiceMemosFolder &folder, const QString &scratch, const SongPlan &plan, QString &error)
{
    for (int take = 1; take <= plan.takes; ++take) {
        ProgressionSpec spec;
        spec.key = *KeySpec::fromName(plan.key);
        spec.bpm = plan.bpm;
        spec.repeats = plan.repeats;
        spec.timbre = take % 2 ? Timbre::Guitar : Timbre::Piano;
        spec.seed = std::uint32_t(take * 7 + plan.takes);
        const QString source = QStringLiteral("%1/%2 %3.wav").arg(scratch, plan.name).arg(take);
        if (!writeProgression(source, spec)) {
            error = QStringLiteral("the takes of %1 couldn't be made").arg(plan.name);
            return false;
        }
        VoiceMemoRecording recording;
        // Every fourth take as wav, the others as Voice Memos keeps them.
        recording.fileName = QStringLiteral("%1 %2.%3").arg(plan.name).arg(take).arg(take == 4 ? "wav" : "m4a");
        recording.title = QStringLiteral("%1 %2").arg(plan.name).arg(take);
        recording.sourceAudio = source;
        folder.add(recording);
    }
    return true;
}

bool buildBase(VoiceMemosFolder &folder, const QString &scratch, QString &error)
{
    const SongPlan songs[] = {
        {QStringLiteral("Porch Light"), QStringLiteral("G major"), 96, 4},
        {QStringLiteral("River Song"), QStringLiteral("A minor"), 84, 3},
        {QStringLiteral("Night Drive"), QStringLiteral("E minor"), 120, 4},
        {QStringLiteral("Paper Boats"), QStringLiteral("D major"), 108, 3},
    };
    for (const SongPlan &plan : songs)
        if (!addSongTakes(folder, scratch, plan, error))
            return false;
    VoiceMemoRecording hum;
    hum.fileName = QStringLiteral("New Recording.m4a");
    hum.seconds = 3;
    hum.toneHz = 220;
    folder.add(hum);
    const struct
    {
        const char *file;
        const char *words;
    } spoken[] = {
        {"New Recording 2.m4a", "Remember the chorus goes up a third on the last line, and the bridge waits for the drums to drop out "
                                "before the second verse comes back in. Keep the capo on the second fret, play the verse softly, and "
                                "let the last chord ring for a whole bar before the count in."},
        {"New Recording 3.wav", "Idea for the second verse. The car is parked by the river, the radio is playing something old, and "
                                "she says nothing for a long time. Then the rain starts and we drive home slowly. Maybe the third "
                                "verse is the same street years later, the river is lower, the radio is gone, and I still know every "
                                "turn of the road without looking."},
    };
    for (const auto &memo : spoken) {
        VoiceMemoRecording recording;
        recording.fileName = QString::fromLatin1(memo.file);
        recording.speech = QString::fromLatin1(memo.words);
        folder.add(recording);
    }
    return true;
}

// The base library and five songs played through for two to three minutes a take, as a
// songwriter keeps whole run-throughs: a first listen that runs for minutes, so a check
// that must see the app listening all along still does at its end.
bool buildSlowListen(VoiceMemosFolder &folder, const QString &scratch, QString &error)
{
    if (!buildBase(folder, scratch, error))
        return false;
    const SongPlan songs[] = {
        {QStringLiteral("Long Way Round"), QStringLiteral("C major"), 92, 4, 14},
        {QStringLiteral("Harbour Lights"), QStringLiteral("B minor"), 76, 4, 12},
        {QStringLiteral("Second Hand Sun"), QStringLiteral("F major"), 112, 4, 20},
        {QStringLiteral("Winter Kitchen"), QStringLiteral("D minor"), 88, 3, 14},
        {QStringLiteral("Open Road"), QStringLiteral("A major"), 104, 4, 18},
    };
    for (const SongPlan &plan : songs)
        if (!addSongTakes(folder, scratch, plan, error))
            return false;
    return true;
}

} // namespace

const QStringList &selftestVariants()
{
    static const QStringList names{
        QStringLiteral("base"),
        QStringLiteral("slowListen"),
    };
    return names;
}

SelftestLibrary make_selftest_library(const QString &folder, const SelftestLibraryOptions &options)
{
    SelftestLibrary out;
    if (!selftestVariants().contains(options.variant)) {
        out.error = QStringLiteral("no fixture library variant named \"%1\"").arg(options.variant);
        return out;
    }
    // Absolute: the app is given the path and starts in a folder of its own.
    const QString root = QDir(QDir(folder).absolutePath()).filePath(QLatin1String(kFixtureLibraryFolder));
    const QString recordings = root + QStringLiteral("/Recordings");
    const QString marker = root + QLatin1Char('/') + QLatin1String(kFixtureLibraryMarker);
    // The marker names the variant and its revision: a library made by an older kit is made again.
    const QByteArray stamp = options.variant.toUtf8() + " " + QByteArray::number(kFixtureRevision);
    QFile kept(marker);
    if (kept.open(QIODevice::ReadOnly) && kept.readAll().trimmed() == stamp) {
        out.recordings = recordings;
        out.memos = int(QDir(recordings).entryList({"*.m4a", "*.wav"}, QDir::Files).size());
        return out;
    }
    QDir(root).removeRecursively();
    QTemporaryDir scratch;
    VoiceMemosFolder library(recordings);
    bool made = false;
    if (options.variant == QLatin1String("base"))
        made = buildBase(library, scratch.path(), out.error);
    else if (options.variant == QLatin1String("slowListen"))
        made = buildSlowListen(library, scratch.path(), out.error);
    if (!made)
        return out;
    if (!library.build()) {
        out.error = library.error();
        return out;
    }
    // The marker last: a half-made library is never taken for a finished one.
    QFile mark(marker);
    if (!mark.open(QIODevice::WriteOnly | QIODevice::Truncate) || mark.write(stamp) < 0) {
        out.error = QStringLiteral("the marker couldn't be written");
        return out;
    }
    mark.close();
    out.recordings = recordings;
    out.memos = int(library.recordings().size());
    return out;
}

} // namespace vellory::selftest
