#include "selftest/selftest_library.h"

#include "fixtures/musical_fixtures.h"
#include "fixtures/tool_runner.h"
#include "fixtures/voice_memos_folder.h"
#include "selfcheck/core/fixture_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUuid>
#include <utility>

namespace vellory::selftest {
namespace {

using namespace fixtures;

// Raised whenever what a variant holds changes.
constexpr int kFixtureRevision = 5;

struct SongPlan
{
    QString name;
    QString key;
    double bpm;
    int takes;
    int repeats = 1; // times each take plays the progression through
    QStringList titles = {}; // the takes' titles; empty: the name and the take's number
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
        recording.title = take <= plan.titles.size() ? plan.titles.at(take - 1)
                                                     : QStringLiteral("%1 %2").arg(plan.name).arg(take);
        recording.sourceAudio = source;
        folder.add(recording);
    }
    return true;
}

// With threeParts, three of Porch Light's takes are titled by the part each holds; their files
// (and so their ids) stay the template's.
bool buildBase(VoiceMemosFolder &folder, const QString &scratch, bool threeParts, QString &error)
{
    const QStringList threePartTitles{QStringLiteral("Porch Light verse"), QStringLiteral("Porch Light chorus"),
                                      QStringLiteral("Porch Light bridge")};
    const SongPlan songs[] = {
        {QStringLiteral("Porch Light"), QStringLiteral("G major"), 96, 4, 1, threeParts ? threePartTitles : QStringList()},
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

// Loose musical memos: a short progression each, in keys and tempos no song has, so the
// first sort keeps them loose and they are nothing "Probably nothing" would take.
struct LoosePlan
{
    const char *file;
    const char *title; // none: the row has no title
    const char *key;
    double bpm;
    Timbre timbre;
};

bool addLooseTunes(VoiceMemosFolder &folder, const QString &scratch, const QList<LoosePlan> &plans, int seedBase,
                   QString &error)
{
    int seed = seedBase;
    for (const LoosePlan &plan : plans) {
        ProgressionSpec spec;
        spec.key = *KeySpec::fromName(QString::fromLatin1(plan.key));
        spec.bpm = plan.bpm;
        spec.repeats = 1;
        spec.numerals = {"I", "IV", "V", "I"};
        spec.timbre = plan.timbre;
        spec.seed = std::uint32_t(++seed);
        const QString source = QStringLiteral("%1/loose %2.wav").arg(scratch).arg(seed);
        if (!writeProgression(source, spec)) {
            error = QStringLiteral("the loose memo %1 couldn't be made").arg(QString::fromLatin1(plan.file));
            return false;
        }
        VoiceMemoRecording recording;
        recording.fileName = QString::fromLatin1(plan.file);
        if (plan.title)
            recording.title = QString::fromLatin1(plan.title);
        recording.sourceAudio = source;
        folder.add(recording);
    }
    return true;
}

// Names the first sort leaves messy: a street, a date and words run together.
bool addMessyNames(VoiceMemosFolder &folder, const QString &scratch, QString &error)
{
    return addLooseTunes(folder, scratch,
                         {
                             {"Elm Street 4.m4a", "Elm Street 4", "F major", 72, Timbre::Piano},
                             {"Oak Avenue.m4a", "Oak Avenue", "Bb major", 132, Timbre::Guitar},
                             {"2024-03-05 0914.m4a", "2024-03-05 09.14", "C minor", 90, Timbre::Guitar},
                             {"chorusidea.m4a", "chorusidea", "Eb major", 78, Timbre::Piano},
                             {"latenightriff.m4a", "latenightriff", "B minor", 140, Timbre::Guitar},
                             {"bridgethingnew.m4a", "bridgethingnew", "F# minor", 66, Timbre::Piano},
                         },
                         100, error);
}

// One more take of every song and a fifth of Porch Light, all in Recently Deleted.
bool addRecentlyDeleted(VoiceMemosFolder &folder, const QString &scratch, QString &error)
{
    const SongPlan takes[] = {
        {QStringLiteral("Porch Light"), QStringLiteral("G major"), 96, 5},
        {QStringLiteral("River Song"), QStringLiteral("A minor"), 84, 4},
        {QStringLiteral("Night Drive"), QStringLiteral("E minor"), 120, 5},
        {QStringLiteral("Paper Boats"), QStringLiteral("D major"), 108, 4},
        {QStringLiteral("Porch Light"), QStringLiteral("G major"), 96, 6},
    };
    const QDateTime deletedAt(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());
    for (const SongPlan &plan : takes) {
        ProgressionSpec spec;
        spec.key = *KeySpec::fromName(plan.key);
        spec.bpm = plan.bpm;
        spec.repeats = 1;
        spec.timbre = plan.takes % 2 ? Timbre::Guitar : Timbre::Piano;
        spec.seed = std::uint32_t(plan.takes * 11 + 3);
        const QString source = QStringLiteral("%1/%2 %3 deleted.wav").arg(scratch, plan.name).arg(plan.takes);
        if (!writeProgression(source, spec)) {
            error = QStringLiteral("the deleted takes of %1 couldn't be made").arg(plan.name);
            return false;
        }
        VoiceMemoRecording recording;
        recording.fileName = QStringLiteral("%1 %2.m4a").arg(plan.name).arg(plan.takes);
        recording.title = QStringLiteral("%1 %2").arg(plan.name).arg(plan.takes);
        recording.sourceAudio = source;
        recording.deletedAt = deletedAt;
        folder.add(recording);
    }
    return true;
}

bool addUnheard(VoiceMemosFolder &folder, const QString &scratch, QString &error)
{
    return addLooseTunes(folder, scratch,
                         {
                             {"Late Idea 1.m4a", "Late Idea 1", "Ab major", 100, Timbre::Piano},
                             {"Late Idea 2.m4a", "Late Idea 2", "C# minor", 112, Timbre::Guitar},
                             {"Late Idea 3.m4a", "Late Idea 3", "E major", 86, Timbre::Piano},
                             {"Late Idea 4.m4a", "Late Idea 4", "G minor", 124, Timbre::Guitar},
                             {"Late Idea 5.m4a", "Late Idea 5", "A major", 94, Timbre::Piano},
                             {"Late Idea 6.m4a", "Late Idea 6", "D minor", 104, Timbre::Guitar},
                         },
                         200, error);
}

// The titles the names break gives bad names and its repair check reads: a song's two takes
// named with underscores, an underscore name the old rename moved on, the memo named by hand
// and a street.
bool addBrokenNameTitles(VoiceMemosFolder &folder, const QString &scratch, QString &error)
{
    return addLooseTunes(folder, scratch,
                         {
                             {"Orla_VocalMelody_Upbeat.m4a", "Orla_VocalMelody_Upbeat", "A major", 118, Timbre::Guitar},
                             {"Orla_VocalMelody_Upbeat_V2.m4a", "Orla_VocalMelody_Upbeat_V2", "A major", 118, Timbre::Guitar},
                             {"Casimir70s_Talking.m4a", "Casimir70s_Talking", "Db major", 70, Timbre::Piano},
                             {"PetrolMoney_Riff.m4a", "PetrolMoney_Riff", "E minor", 150, Timbre::Guitar},
                             {"Fern St 2.m4a", "Fern St 2", "F minor", 80, Timbre::Piano},
                         },
                         400, error);
}

// Twenty musical loose memos a year older than the rest: the library covers two years, and
// the earlier has the 20 memos a year needs before the next compares with it.
bool addEarlierYear(VoiceMemosFolder &folder, const QString &scratch, QString &error)
{
    const char *keys[] = {"C major", "D minor", "E minor", "F major", "G major", "A minor", "Bb major", "B minor",
                          "Eb major", "Ab major"};
    const QDateTime first(QDate(2023, 2, 1), QTime(10, 0), QTimeZone::utc());
    for (int i = 0; i < 20; ++i) {
        ProgressionSpec spec;
        spec.key = *KeySpec::fromName(QString::fromLatin1(keys[i % 10]));
        spec.bpm = 70 + 4 * i;
        spec.repeats = 1;
        spec.numerals = {"I", "V", "vi", "IV"};
        spec.timbre = i % 2 ? Timbre::Guitar : Timbre::Piano;
        spec.seed = std::uint32_t(400 + i);
        const QString source = QStringLiteral("%1/earlier %2.wav").arg(scratch).arg(i + 1);
        if (!writeProgression(source, spec)) {
            error = QStringLiteral("the earlier year's memo %1 couldn't be made").arg(i + 1);
            return false;
        }
        VoiceMemoRecording recording;
        recording.fileName = QStringLiteral("Last Year %1.m4a").arg(i + 1);
        recording.title = QStringLiteral("Last Year %1").arg(i + 1);
        recording.sourceAudio = source;
        recording.date = first.addDays(i * 9);
        folder.add(recording);
    }
    return true;
}

// 12 memos of plain talking and 6 musical ones whose titles begin "music test".
bool buildSpoken(VoiceMemosFolder &folder, const QString &scratch, QString &error)
{
    const char *talks[] = {
        "Call the venue about Friday and ask whether the stage has a monitor for the keys, then text the others.",
        "Shopping list for the weekend. Strings, a new capo, batteries for the tuner and coffee for the studio.",
        "Note to self, the lyric sheet for the second song is in the blue folder on the kitchen table.",
        "I talked to Sam today. He can do the mixing in March, but he wants the parts sent over by the end of February.",
        "Remember to back up the laptop before the trip, and bring the spare cable for the interface.",
        "The rehearsal moved to Thursday evening at seven. Same room as last time, bring the long lead.",
        "Ideas for the cover: an old photo of the street, black and white, with the title in small letters.",
        "Tell Maria the van is booked for the twelfth and we have to be back with it by noon the next day.",
        "The drummer asked about the set list, so send him the order and the tempos tonight.",
        "I should rewrite the second verse. It says too much too early, and the chorus loses its point.",
        "Pay the rehearsal room for January and ask them about a key for the storage cupboard.",
        "Thoughts after the show. The sound was fine, the crowd was quiet, and we played the last song too fast.",
    };
    int index = 0;
    for (const char *words : talks) {
        ++index;
        VoiceMemoRecording recording;
        recording.fileName = QStringLiteral("Talk %1.m4a").arg(index);
        recording.title = QStringLiteral("Voice note %1").arg(index);
        recording.speech = QString::fromLatin1(words);
        folder.add(recording);
    }
    return addLooseTunes(folder, scratch,
                         {
                             {"music test 1.m4a", "music test 1", "G major", 96, Timbre::Guitar},
                             {"music test 2.m4a", "music test 2", "A minor", 84, Timbre::Piano},
                             {"music test 3.m4a", "music test 3", "E minor", 120, Timbre::Guitar},
                             {"music test 4.m4a", "music test 4", "D major", 108, Timbre::Piano},
                             {"music test 5.m4a", "music test 5", "F major", 72, Timbre::Guitar},
                             {"music test 6.m4a", "music test 6", "Bb major", 132, Timbre::Piano},
                         },
                         300, error);
}

// Recordings that reach the heard template's library later, ids beginning "new-": two
// unrelated tunes of one evening, then two more takes of Porch Light 10 and 15 minutes on
// (numbered past the takes waiting in Recently Deleted).
bool addArrivals(VoiceMemosFolder &folder, const QString &scratch, QString &error)
{
    // After every recording there (each made an hour after the one before).
    const QDateTime evening = QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC)
                                  .addSecs(qint64(folder.recordings().size() + 2) * 3600);
    const struct
    {
        const char *id, *title, *key;
        double bpm;
        int take;
        qint64 at;
    } arrivals[] = {
        {"new-other-1", "New Recording 21", "Bb minor", 140, 0, 0},
        {"new-other-2", "New Recording 22", "F# major", 66, 0, 240},
        {"new-porch-7", "Porch Light 7", "G major", 96, 7, 600},
        {"new-porch-8", "Porch Light 8", "G major", 96, 8, 900},
    };
    for (const auto &a : arrivals) {
        ProgressionSpec spec;
        spec.key = *KeySpec::fromName(QString::fromLatin1(a.key));
        spec.bpm = a.bpm;
        spec.timbre = a.take % 2 ? Timbre::Guitar : Timbre::Piano;
        // The song's own takes' seeds go on (take × 7 + its four takes).
        spec.seed = std::uint32_t(a.take ? a.take * 7 + 4 : a.bpm);
        const QString source = QStringLiteral("%1/%2.wav").arg(scratch, QString::fromLatin1(a.id));
        if (!writeProgression(source, spec)) {
            error = QStringLiteral("the arrival %1 couldn't be made").arg(QString::fromLatin1(a.id));
            return false;
        }
        VoiceMemoRecording recording;
        recording.fileName = QString::fromLatin1(a.title) + QStringLiteral(".m4a");
        recording.title = QString::fromLatin1(a.title);
        recording.uniqueId = QString::fromLatin1(a.id);
        recording.date = evening.addSecs(a.at);
        recording.sourceAudio = source;
        folder.add(recording);
    }
    return true;
}

// One more take of Porch Light, kept outside Recordings: it reaches the song only when its
// folder is imported and the arrival is filed by its name (one the song's numbered takes
// don't share). Tried in another key, tempo and sound, so the import doesn't take it for a
// copy of a take the library has.
bool addImportedTake(const QString &folder, QString &error)
{
    ProgressionSpec spec;
    spec.key = *KeySpec::fromName(QStringLiteral("C major"));
    spec.bpm = 72;
    spec.repeats = 1;
    spec.numerals = {"vi", "IV", "I", "V"};
    spec.timbre = Timbre::Piano;
    spec.seed = 707;
    if (!QDir().mkpath(folder) || !writeProgression(folder + QStringLiteral("/Porch Light at rehearsal.wav"), spec)) {
        error = QStringLiteral("the imported take couldn't be made in ") + folder;
        return false;
    }
    return true;
}

// Recordings outside the library for checks that import them while they watch: in keys,
// tempos and sounds no take of the library has, so the import takes none for a copy.
bool addImportFolders(const QString &root, QString &error)
{
    const struct
    {
        const char *folder;
        const char *file;
        const char *key;
        double bpm;
        int repeats;
        Timbre timbre;
    } takes[] = {
        {kLongTakesFolder, "Slow Tide 1.wav", "F major", 100, 4, Timbre::Piano},
        {kLongTakesFolder, "Slow Tide 2.wav", "F major", 100, 4, Timbre::Guitar},
        {kLongTakesFolder, "Hollow Pines.wav", "B minor", 76, 3, Timbre::Piano},
        {kSecondImportFolder, "Glass Harbour 1.wav", "Bb major", 92, 5, Timbre::Guitar},
        {kSecondImportFolder, "Glass Harbour 2.wav", "Bb major", 92, 5, Timbre::Piano},
        {kSecondImportFolder, "Copper Wire.wav", "G minor", 110, 6, Timbre::Guitar},
        {kSecondImportFolder, "Late Bus.wav", "E major", 104, 5, Timbre::Piano},
    };
    std::uint32_t seed = 811;
    for (const auto &take : takes) {
        const QString folder = root + QLatin1Char('/') + QLatin1String(take.folder);
        ProgressionSpec spec;
        spec.key = *KeySpec::fromName(QString::fromLatin1(take.key));
        spec.bpm = take.bpm;
        spec.repeats = take.repeats;
        spec.numerals = {"I", "iii", "IV", "V"};
        spec.timbre = take.timbre;
        spec.seed = seed++;
        if (!QDir().mkpath(folder) || !writeProgression(folder + QLatin1Char('/') + QLatin1String(take.file), spec)) {
            error = QStringLiteral("the recording %1 couldn't be made in %2").arg(QLatin1String(take.file), folder);
            return false;
        }
    }
    return true;
}

// The truth of the arrivals library: each song's takes by their titles, Porch Light's under
// the name the new melodies were written for ("Keep Falling"), the rest loose.
bool writeArrivalsKey(const VoiceMemosFolder &folder, const QString &path)
{
    const std::pair<const char *, const char *> songs[] = {
        {"Porch Light ", "Keep Falling"}, {"River Song ", "River Song"}, {"Night Drive ", "Night Drive"},
        {"Paper Boats ", "Paper Boats"}};
    QJsonArray keySongs, loose;
    QJsonObject memos;
    QMap<QString, QJsonArray> members;
    for (const VoiceMemoRecording &r : folder.recordings()) {
        const QString id = r.uniqueId.value_or(QUuid::createUuidV5(QUuid(), r.fileName).toString(QUuid::WithoutBraces).toUpper());
        const QString title = r.title.value_or(QFileInfo(r.fileName).completeBaseName());
        const bool newOther = id.startsWith(QLatin1String("new-other"));
        QJsonObject entry;
        for (const auto &[prefix, name] : songs) {
            if (!newOther && !r.deletedAt && title.startsWith(QLatin1String(prefix))) {
                entry.insert(QStringLiteral("song"), QString::fromLatin1(name));
                members[QString::fromLatin1(name)].append(id);
            }
        }
        if (entry.isEmpty())
            loose.append(id);
        memos.insert(id, entry);
    }
    for (const auto &[prefix, name] : songs)
        keySongs.append(QJsonObject{{QStringLiteral("id"), QString::fromLatin1(name)},
                                    {QStringLiteral("name"), QString::fromLatin1(name)},
                                    {QStringLiteral("memos"), members.value(QString::fromLatin1(name))}});
    const QJsonObject key{{QStringLiteral("songs"), keySongs},   {QStringLiteral("loose"), loose},
                          {QStringLiteral("memos"), memos},      {QStringLiteral("joins"), QJsonArray()},
                          {QStringLiteral("notThis"), QJsonObject()}, {QStringLiteral("strayDismissals"), QJsonObject()},
                          {QStringLiteral("removed"), QJsonArray()}};
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(QJsonDocument(key).toJson()) > 0;
}

QByteArray optionsStamp(const SelftestLibraryOptions &o)
{
    QByteArray parts;
    for (const auto &[on, name] : {std::pair{o.messyNames, "messyNames"}, std::pair{o.recentlyDeleted5, "recentlyDeleted5"},
                                   std::pair{o.unheard6, "unheard6"}, std::pair{o.spoken, "spoken"},
                                   std::pair{o.brokenNames, "brokenNames"}, std::pair{o.twoYears, "twoYears"},
                                   std::pair{o.arrivals, "arrivals"}, std::pair{o.importedTake, "importedTake"},
                                   std::pair{o.secondImport, "secondImport"}, std::pair{o.group1, "group1"},
                                   std::pair{o.fourMemos, "fourMemos"}, std::pair{o.long180, "long180"},
                                   std::pair{o.longMusic, "longMusic"}, std::pair{o.hearParts, "hearParts"},
                                   std::pair{o.threeMemoSong, "threeMemoSong"},
                                   std::pair{o.threeParts, "threeParts"}})
        if (on)
            parts += QByteArray(" ") + name;
    return parts;
}

// Eight songs played through for four to six minutes a take, as a songwriter keeps whole
// run-throughs: a first listen that runs for minutes, so a check that must see the app
// listening all along still does at its end.
bool addLongTakes(VoiceMemosFolder &folder, const QString &scratch, QString &error)
{
    const SongPlan songs[] = {
        {QStringLiteral("Long Way Round"), QStringLiteral("C major"), 92, 4, 28},
        {QStringLiteral("Harbour Lights"), QStringLiteral("B minor"), 76, 4, 24},
        {QStringLiteral("Second Hand Sun"), QStringLiteral("F major"), 112, 4, 40},
        {QStringLiteral("Winter Kitchen"), QStringLiteral("D minor"), 88, 3, 28},
        {QStringLiteral("Open Road"), QStringLiteral("A major"), 104, 4, 36},
        {QStringLiteral("Lantern Hill"), QStringLiteral("E major"), 96, 4, 30},
        {QStringLiteral("Salt and Rust"), QStringLiteral("G minor"), 84, 4, 26},
        {QStringLiteral("Quiet Hours"), QStringLiteral("Bb major"), 100, 4, 32},
    };
    for (const SongPlan &plan : songs)
        if (!addSongTakes(folder, scratch, plan, error))
            return false;
    return true;
}

// Takes long enough for the sound checks: five of one song played through three times
// (about 30 s each), dated after every other.
bool addLongSongTakes(VoiceMemosFolder &folder, const QString &scratch, int takes, QString &error)
{
    return addSongTakes(folder, scratch, {QStringLiteral("Glass Harbour"), QStringLiteral("Bb major"), 92, takes, 3}, error);
}

// A memo of two parts, about 280 s of piano and then half a minute of talking: long enough
// for the listen to give it chapters, and two of them.
bool addTwoPartMemo(VoiceMemosFolder &folder, const QString &scratch, QString &error)
{
    ProgressionSpec piano;
    piano.key = *KeySpec::fromName(QStringLiteral("C major"));
    piano.bpm = 80;
    piano.repeats = 23;
    piano.timbre = Timbre::Piano;
    piano.seed = 41;
    SpeechSpec talk;
    talk.text = QStringLiteral(
        "Right, that was the whole verse and chorus played through, so now some notes for later. The second verse "
        "needs a new line at the end, the chorus should come in a bar earlier, and the bridge could drop to the "
        "relative minor before it lifts again. Try it slower next time, with the capo on the second fret, and record "
        "the piano part again with a softer touch so the words have room. Then send it to the others and ask them "
        "what they think about the ending before the weekend.");
    talk.wordsPerMinute = 150;
    const QString first = scratch + QStringLiteral("/two parts a.wav");
    const QString second = scratch + QStringLiteral("/two parts b.wav");
    const QString firstEven = scratch + QStringLiteral("/two parts a even.wav");
    const QString secondEven = scratch + QStringLiteral("/two parts b even.wav");
    const QString joined = scratch + QStringLiteral("/Two Rooms.wav");
    const QStringList even{QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("1"),
                           QStringLiteral("-b"), QStringLiteral("16")};
    if (!writeProgression(first, piano) || !writeSpeech(second, talk) ||
        !runTool("sox", QStringList{first} + even + QStringList{firstEven}) ||
        !runTool("sox", QStringList{second} + even + QStringList{secondEven}) ||
        !runTool("sox", {firstEven, secondEven, joined})) {
        error = QStringLiteral("the two-part memo couldn't be made");
        return false;
    }
    VoiceMemoRecording recording;
    recording.fileName = QStringLiteral("Two Rooms.m4a");
    recording.title = QStringLiteral("Two Rooms");
    recording.sourceAudio = joined;
    folder.add(recording);
    return true;
}

// Whole seconds of mono samples at the fixtures' rate: a stretch of `from` (repeated when
// it is shorter) from `start` seconds on.
std::vector<float> longMusicStretch(const std::vector<float> &from, double start, double seconds)
{
    std::vector<float> out;
    if (from.empty())
        return out;
    const auto length = size_t(seconds * kMusicRate);
    out.reserve(length);
    size_t at = size_t(start * kMusicRate) % from.size();
    while (out.size() < length) {
        out.push_back(from[at]);
        at = (at + 1) % from.size();
    }
    return out;
}

struct LongMusicPlan
{
    const char *title;
    const char *key;
    double bpm;
    Timbre timbre;
    std::uint32_t seed;
    bool comesBack; // the full band drops out and comes back, or only builds
};

// One memo of about three minutes. Coming back: soft chords (0 to 40 s), drums come in (40 to
// 80 s), a sung line over louder chords (80 to 130 s), soft chords alone (130 to 150 s), then
// everything again to the end (150 to 185 s). Only building: soft chords (0 to 50 s), drums
// (from 50 s), then the sung line over louder chords (110 to 185 s).
bool addLongMusicMemo(VoiceMemosFolder &folder, const QString &scratch, const LongMusicPlan &plan, QString &error)
{
    const QString stem = QStringLiteral("%1/%2").arg(scratch, QString::fromLatin1(plan.title));
    ProgressionSpec chords;
    chords.key = *KeySpec::fromName(QString::fromLatin1(plan.key));
    chords.bpm = plan.bpm;
    chords.repeats = 4;
    chords.endOnTonic = false;
    chords.timbre = plan.timbre;
    chords.seed = plan.seed;
    DrumSpec drums;
    drums.bpm = plan.bpm;
    drums.bars = 16;
    drums.seed = plan.seed;
    MelodySpec melody;
    melody.key = chords.key;
    melody.bpm = plan.bpm;
    melody.seed = plan.seed;
    const auto chordFile = writeProgression(stem + QStringLiteral(" chords.wav"), chords);
    const auto drumFile = writeDrumPattern(stem + QStringLiteral(" drums.wav"), drums);
    const auto voiceFile = writeVoiceMelody(stem + QStringLiteral(" voice.wav"), melody, VoiceStyle::Sung);
    const auto chordAudio = chordFile ? readFixtureAudio(chordFile->path) : std::nullopt;
    const auto drumAudio = drumFile ? readFixtureAudio(drumFile->path) : std::nullopt;
    const auto voiceAudio = voiceFile ? readFixtureAudio(voiceFile->path) : std::nullopt;
    if (!chordAudio || !drumAudio || !voiceAudio) {
        error = QStringLiteral("the parts of %1 couldn't be made").arg(QString::fromLatin1(plan.title));
        return false;
    }
    struct Part
    {
        const char *name;
        const std::vector<float> &audio;
        double from, to, gainDb;
    };
    const std::vector<Part> parts =
        plan.comesBack ? std::vector<Part>{{"chords soft", *chordAudio, 0, 40, -10},
                                           {"chords", *chordAudio, 40, 80, -4},
                                           {"drums", *drumAudio, 40, 130, -3},
                                           {"chords loud", *chordAudio, 80, 130, 0},
                                           {"voice", *voiceAudio, 80, 130, 0},
                                           {"chords drop", *chordAudio, 130, 150, -10},
                                           {"chords again", *chordAudio, 150, 185, 0},
                                           {"drums again", *drumAudio, 150, 185, -3},
                                           {"voice again", *voiceAudio, 150, 185, 0}}
                       : std::vector<Part>{{"chords soft", *chordAudio, 0, 50, -10},
                                           {"chords", *chordAudio, 50, 110, -4},
                                           {"drums", *drumAudio, 50, 185, -3},
                                           {"chords loud", *chordAudio, 110, 185, 0},
                                           {"voice", *voiceAudio, 110, 185, 0}};
    std::vector<MixPart> mix;
    for (const Part &part : parts)
        mix.push_back({QString::fromLatin1(part.name), QString(), longMusicStretch(part.audio, part.from, part.to - part.from),
                       part.gainDb, part.from});
    const auto mixed = mixToFile(stem + QStringLiteral(" mix.wav"), mix);
    if (!mixed) {
        error = QStringLiteral("%1 couldn't be mixed").arg(QString::fromLatin1(plan.title));
        return false;
    }
    VoiceMemoRecording recording;
    recording.fileName = QString::fromLatin1(plan.title) + QStringLiteral(".m4a");
    recording.title = QString::fromLatin1(plan.title);
    recording.sourceAudio = mixed->mixPath;
    folder.add(recording);
    return true;
}

bool addLongMusic(VoiceMemosFolder &folder, const QString &scratch, QString &error)
{
    const LongMusicPlan plans[] = {
        {"Full Band Sketch", "C major", 100, Timbre::Piano, 901, true},
        {"Garage Run", "E minor", 124, Timbre::Guitar, 902, true},
        {"Slow Build", "Bb major", 80, Timbre::Piano, 903, false},
        {"Late Night Jam", "A minor", 112, Timbre::Guitar, 904, false},
    };
    for (const LongMusicPlan &plan : plans)
        if (!addLongMusicMemo(folder, scratch, plan, error))
            return false;
    return true;
}

// More takes of Porch Light, titled by the parts they hold: a verse, two choruses and a
// bridge, each twice through the song's progression (about 20 s at 96).
bool addPartTitledTakes(VoiceMemosFolder &folder, const QString &scratch, QString &error)
{
    const char *titles[] = {"Porch Light verse", "Porch Light chorus", "Porch Light chorus again",
                            "Porch Light bridge"};
    int take = 0;
    for (const char *title : titles) {
        ++take;
        ProgressionSpec spec;
        spec.key = *KeySpec::fromName(QStringLiteral("G major"));
        spec.bpm = 96;
        spec.repeats = 2;
        spec.timbre = take % 2 ? Timbre::Guitar : Timbre::Piano;
        spec.seed = std::uint32_t(300 + take);
        const QString source = QStringLiteral("%1/porch part %2.wav").arg(scratch).arg(take);
        if (!writeProgression(source, spec)) {
            error = QStringLiteral("the part takes of Porch Light couldn't be made");
            return false;
        }
        VoiceMemoRecording recording;
        recording.fileName = QString::fromLatin1(title) + QStringLiteral(".m4a");
        recording.title = QString::fromLatin1(title);
        recording.sourceAudio = source;
        folder.add(recording);
    }
    return true;
}

// A song of three takes in B major at 88, recorded the day before every other memo but those
// of an earlier year: the first two once through (about 14 s), the third a longer progression
// (about 16.5 s, under the 20 s another check counts from).
bool addThreeMemoSong(VoiceMemosFolder &folder, const QString &scratch, QString &error)
{
    const QDateTime dayBefore(QDate(2024, 2, 29), QTime(9, 0), QTimeZone::utc());
    for (int take = 1; take <= 3; ++take) {
        ProgressionSpec spec;
        spec.key = *KeySpec::fromName(QStringLiteral("B major"));
        spec.bpm = 88;
        spec.repeats = 1;
        if (take == 3)
            spec.numerals = {"I", "IV", "V", "vi", "IV"};
        spec.timbre = take % 2 ? Timbre::Guitar : Timbre::Piano;
        spec.seed = std::uint32_t(700 + take);
        const QString source = QStringLiteral("%1/Tide Line %2.wav").arg(scratch).arg(take);
        if (!writeProgression(source, spec)) {
            error = QStringLiteral("the takes of Tide Line couldn't be made");
            return false;
        }
        VoiceMemoRecording recording;
        recording.fileName = QStringLiteral("Tide Line %1.m4a").arg(take);
        recording.title = QStringLiteral("Tide Line %1").arg(take);
        recording.sourceAudio = source;
        recording.date = dayBefore.addSecs(3600 * (take - 1));
        folder.add(recording);
    }
    return true;
}

// ---- the cut check's long take and a library of loose memos only ----

// A take of Porch Light three times through (about 40 s), kept outside Recordings as the
// two-places take is: it reaches the song when its folder is imported and the arrival is filed
// by its name. Another key, tempo and sound, so the import takes it for no copy.
bool addLongImportedTake(const QString &folder, QString &error)
{
    ProgressionSpec spec;
    spec.key = *KeySpec::fromName(QStringLiteral("C major"));
    spec.bpm = 72;
    spec.repeats = 3;
    spec.numerals = {"vi", "IV", "I", "V"};
    spec.timbre = Timbre::Piano;
    spec.seed = 708;
    if (!QDir().mkpath(folder) || !writeProgression(folder + QStringLiteral("/Porch Light at rehearsal.wav"), spec)) {
        error = QStringLiteral("the long imported take couldn't be made in ") + folder;
        return false;
    }
    return true;
}

QByteArray cutAndLooseStamp(const SelftestLibraryOptions &o)
{
    QByteArray parts;
    if (o.longImportedTake)
        parts += " longImportedTake";
    if (o.looseOnly)
        parts += " looseOnly";
    return parts;
}

} // namespace

const QStringList &selftestVariants()
{
    static const QStringList names{QStringLiteral("base"), QStringLiteral("template"), QStringLiteral("template-unheard6"),
                                   QStringLiteral("spoken"),
                                   QStringLiteral("slowListen"),
                                   QStringLiteral("messyNames"), QStringLiteral("brokenNames"),
                                   QStringLiteral("template-twoYears"), QStringLiteral("template-arrivals"),
                                   QStringLiteral("template-twoPlaces"), QStringLiteral("template-secondImport"),
                                   QStringLiteral("template-group1"), QStringLiteral("fourMemos"),
                                   QStringLiteral("template-long180"), QStringLiteral("template-longMusic"),
                                   QStringLiteral("template-hearParts"),
                                   QStringLiteral("template-threeParts"),
                                   QStringLiteral("template-longTake"), QStringLiteral("looseOnly")};
    return names;
}

std::optional<SelftestLibraryOptions> selftestVariantOptions(const QString &variant)
{
    if (!selftestVariants().contains(variant))
        return std::nullopt;
    SelftestLibraryOptions o;
    o.variant = variant;
    o.messyNames = o.recentlyDeleted5 = o.threeMemoSong = variant.startsWith(QLatin1String("template"));
    // Enough memos for the first build's recap, and no Recently Deleted question on the way.
    if (variant == QLatin1String("messyNames"))
        o.messyNames = true;
    o.unheard6 = variant == QLatin1String("template-unheard6");
    o.spoken = variant == QLatin1String("spoken");
    o.brokenNames = variant == QLatin1String("brokenNames");
    o.twoYears = variant == QLatin1String("template-twoYears");
    o.arrivals = variant == QLatin1String("template-arrivals");
    o.importedTake = variant == QLatin1String("template-twoPlaces");
    o.secondImport = variant == QLatin1String("template-secondImport");
    o.group1 = variant == QLatin1String("template-group1");
    o.fourMemos = variant == QLatin1String("fourMemos");
    o.long180 = variant == QLatin1String("template-long180");
    o.longMusic = variant == QLatin1String("template-longMusic");
    o.hearParts = variant == QLatin1String("template-hearParts");
    o.threeParts = variant == QLatin1String("template-threeParts");
    o.longImportedTake = variant == QLatin1String("template-longTake");
    o.looseOnly = variant == QLatin1String("looseOnly");
    o.messyNames = o.messyNames || o.looseOnly;
    return o;
}

SelftestLibrary make_selftest_library(const QString &folder, const SelftestLibraryOptions &asked)
{
    SelftestLibrary out;
    const std::optional<SelftestLibraryOptions> named = selftestVariantOptions(asked.variant);
    if (!named) {
        out.error = QStringLiteral("no fixture library variant named \"%1\"").arg(asked.variant);
        return out;
    }
    const SelftestLibraryOptions options =
        optionsStamp(asked).isEmpty() && cutAndLooseStamp(asked).isEmpty() ? *named : asked;
    // Absolute: the app is given the path and starts in a folder of its own.
    const QString root = QDir(QDir(folder).absolutePath()).filePath(QLatin1String(kFixtureLibraryFolder));
    const QString recordings = root + QStringLiteral("/Recordings");
    const QString marker = root + QLatin1Char('/') + QLatin1String(kFixtureLibraryMarker);
    const QString importFolder = options.importedTake || options.longImportedTake
                                     ? root + QLatin1Char('/') + QLatin1String(kImportedTakeFolder)
                                     : QString();
    // The marker names the variant and its revision: a library made by an older kit is made again.
    const QByteArray stamp = options.variant.toUtf8() + " " + QByteArray::number(kFixtureRevision) +
                             optionsStamp(options) + cutAndLooseStamp(options);
    QFile kept(marker);
    if (kept.open(QIODevice::ReadOnly) && kept.readAll().trimmed() == stamp) {
        out.recordings = recordings;
        out.memos = int(QDir(recordings).entryList({"*.m4a", "*.wav"}, QDir::Files).size());
        out.importFolder = importFolder;
        return out;
    }
    QDir(root).removeRecursively();
    QTemporaryDir scratch;
    VoiceMemosFolder library(recordings);
    // The parts in a fixed order: the dates (one hour per recording) and so the ids of the
    // memos two variants share stay the same in both.
    bool made = options.spoken      ? buildSpoken(library, scratch.path(), out.error)
                : options.fourMemos ? addLongSongTakes(library, scratch.path(), 4, out.error)
                : options.looseOnly ? true
                                    : buildBase(library, scratch.path(), options.threeParts, out.error);
    if (made && options.messyNames)
        made = addMessyNames(library, scratch.path(), out.error);
    if (made && options.recentlyDeleted5)
        made = addRecentlyDeleted(library, scratch.path(), out.error);
    if (made && options.unheard6)
        made = addUnheard(library, scratch.path(), out.error);
    if (made && options.brokenNames)
        made = addBrokenNameTitles(library, scratch.path(), out.error);
    if (made && options.twoYears)
        made = addEarlierYear(library, scratch.path(), out.error);
    if (made && options.arrivals)
        made = addArrivals(library, scratch.path(), out.error);
    if (made && options.variant == QLatin1String("slowListen"))
        made = addLongTakes(library, scratch.path(), out.error);
    if (made && options.longMusic)
        made = addLongMusic(library, scratch.path(), out.error);
    if (made && options.hearParts)
        made = addPartTitledTakes(library, scratch.path(), out.error);
    if (made && options.importedTake)
        made = addImportedTake(importFolder, out.error);
    if (made && options.longImportedTake)
        made = addLongImportedTake(importFolder, out.error);
    if (made && options.secondImport)
        made = addImportFolders(root, out.error);
    if (made && options.group1)
        made = addLongSongTakes(library, scratch.path(), 5, out.error) && addTwoPartMemo(library, scratch.path(), out.error);
    // 19 times through four bars at 96: about 190 s.
    if (made && options.long180)
        made = addSongTakes(library, scratch.path(), {QStringLiteral("Long Run"), QStringLiteral("C major"), 96, 1, 19},
                            out.error);
    // Last, so the parts before keep their dates; its own dates are given.
    if (made && options.threeMemoSong)
        made = addThreeMemoSong(library, scratch.path(), out.error);
    if (!made)
        return out;
    if (!library.build()) {
        out.error = library.error();
        return out;
    }
    if (options.arrivals && !writeArrivalsKey(library, root + QLatin1Char('/') + QLatin1String(kArrivalsKeyName))) {
        out.error = QStringLiteral("the answer key couldn't be written");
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
    out.importFolder = importFolder;
    return out;
}

} // namespace vellory::selftest
