// Key, tempo and chords of memos as songwriters record them, heard on the recording and on
// the music stem the built-in splitter leaves, on the tuned and the held-out memos. The
// estimators themselves are fixed; the figures say how far they carry on such material.
#include "analysis/features/audio_analysis.h"
#include "analysis/features/chords.h"
#include "analysis/features/musical_key.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/realistic_memos.h"
#include "split_quality.h"
#include "support/sequences.h"

#include <QDir>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using namespace fixtures::realistic;
namespace AA = AudioAnalysis;

// One line of the table: a mix of instrument, voice and recording condition. Key, tempo and seed
// are not kept here; runTable derives them from the row's position, so moving a row changes its
// memo.
struct Row
{
    const char *name;
    Music music;
    Voice voice;
    Condition condition;
};

// Counts for one kind of input, added up by hear over the table and compared with Floors at the
// end.
struct Tally
{
    // Chords have their own denominator, chordRows, because drums and bass count in rows but have
    // no loop to match: a full table gives 7 rows and 6 chordRows.
    int exactKey = 0, keyOrRelative = 0, tempo = 0, chords = 0, rows = 0, chordRows = 0;
    QString line() const
    {
        return QString("key %1/%2 (same or relative %3/%2), tempo %4/%2, chord loop %5/%6")
            .arg(exactKey)
            .arg(rows)
            .arg(keyOrRelative)
            .arg(tempo)
            .arg(chords)
            .arg(chordRows);
    }
};

// True when the heard tempo is within 3 % of the true one, its half or its double. For a truth of
// 88 that accepts about 85.4 to 90.6, 42.7 to 45.3 and 170.7 to 181.3; no tempo at all is a miss.
bool tempoFits(std::optional<double> heard, double truth)
{
    if (!heard)
        return false;
    for (double octave : {1.0, 0.5, 2.0})
        if (std::fabs(*heard / (truth * octave) - 1) <= 0.03)
            return true;
    return false;
}

// Hears one file and counts what it gets right.
void hear(const QString &path, const MemoSpec &spec, bool hasChords, Tally &tally, QString &said)
{
    // Counted before anything is read, so a file without an estimate lowers the score instead of
    // dropping out of it.
    ++tally.rows;
    const auto estimate = AA::estimateFromFile(path, 0);
    // The optional is dereferenced unchecked, so the name of each key in the table must be one
    // that fromName can parse.
    const MusicalKey truth = *MusicalKey::fromName(spec.key.name());
    QString key = "none";
    if (estimate && estimate->key) {
        key = estimate->key->name();
        tally.exactKey += *estimate->key == truth;
        tally.keyOrRelative += estimate->key->sameOrRelative(truth);
    }
    const std::optional<double> bpm = estimate ? estimate->bpm : std::nullopt;
    tally.tempo += tempoFits(bpm, spec.bpm);
    said += QString("%1 %2 bpm").arg(key, -9).arg(bpm ? *bpm : 0.0, 5, 'f', 1);
    if (!hasChords)
        return;
    ++tally.chordRows;
    std::vector<int> loop;
    // Two codes per root, even for major and odd for minor: root 9 minor becomes 19, root 0 major
    // becomes 0. It must stay the coding of MemoChords::main, which is compared with it.
    for (const fixtures::ChordSpec &c : progression(spec))
        loop.push_back(c.root * 2 + (c.quality == fixtures::ChordSpec::Minor ? 1 : 0));
    const auto samples = AA::readMono(path, 0, kChordSeconds);
    QStringList heard;
    if (samples) {
        // The chords get the memo's true tempo, not the heard one, so a tempo mistake does not
        // also cost the chord loop.
        const MemoChords chords = estimateChords(*samples, int(std::lround(spec.bpm)));
        tally.chords += test::isRotationOf(chords.main, loop);
        for (int c : chords.main)
            heard << chordName(c);
    }
    said += " | " + heard.join(' ').leftJustified(14);
}

std::pair<Tally, Tally> runTable(Set set)
{
    const bool tuned = set == Set::Tuned;
    const Music keys = tuned ? Music::Piano : Music::ElectricPiano;
    // Only the entries that use `keys` change instrument between the sets; the vibrato row is a
    // piano in both.
    const Row rows[] = {
        {"strummed guitar with a voice", Music::Strummed, Voice::Plain, Condition::Clean},
        {"picked guitar with a hummed line", Music::FingerPicked, Voice::Hummed, Condition::Room},
        {"keys with a breathy voice", keys, Voice::Breathy, Condition::Clean},
        {"piano with a vibrato voice", Music::Piano, Voice::Vibrato, Condition::Phone},
        {"strummed guitar alone", Music::Strummed, Voice::None, Condition::Aac128},
        {"keys alone", keys, Voice::None, Condition::Room},
        {"drums and bass", Music::DrumsAndBass, Voice::None, Condition::Clean},
    };
    const fixtures::KeySpec keysOfSet[] = {
        tuned ? fixtures::KeySpec{7, false} : fixtures::KeySpec{2, false},
        tuned ? fixtures::KeySpec{9, true} : fixtures::KeySpec{4, true},
        tuned ? fixtures::KeySpec{0, false} : fixtures::KeySpec{10, false},
    };
    const QString out = fixtures::freshFolder();
    Tally recording, stem;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row &row = rows[i];
        MemoSpec spec;
        spec.name = QString("music ") + row.name;
        spec.set = set;
        spec.music = row.music;
        spec.voice = row.voice;
        spec.condition = row.condition;
        spec.key = keysOfSet[i % 3];
        // Keys repeat every three rows and tempi every four, so the pairings shift: tuned tempi
        // run 88, 96, 104, 112, 88, 96, 104 and held-out ones start at 100.
        spec.bpm = (tuned ? 88 : 100) + 8 * double(i % 4);
        spec.seed = std::uint32_t(i + (tuned ? 11 : 41));
        const Memo *memo = cachedMemo(spec);
        if (!memo) {
            // A non-fatal failure: the test fails, the other rows still run, and this one enters
            // neither tally.
            ADD_FAILURE() << row.name << ": the memo could not be made";
            continue;
        }
        const bool hasChords = row.music != Music::DrumsAndBass;
        QString said;
        // The recording is tallied before the split, so a row that fails to split still counts
        // there and is absent from the stem's tally.
        hear(memo->path, spec, hasChords, recording, said);
        const auto stems = split_quality::split(memo->path);
        if (!stems) {
            ADD_FAILURE() << row.name << ": not split";
            continue;
        }
        const QString musicPath = QDir(out).filePath(QString("music-%1.wav").arg(i));
        if (!fixtures::writeFixtureWav(musicPath, stems->music, true)) {
            ADD_FAILURE() << row.name << ": the music stem could not be written";
            continue;
        }
        said += "  ||  stem: ";
        hear(musicPath, spec, hasChords, stem, said);
        std::printf("%-34s %-9s %3.0f bpm | %s\n", row.name, qPrintable(spec.key.name()), spec.bpm, qPrintable(said));
    }
    std::printf("%s set, recording: %s\n%s set, music stem: %s\n", tuned ? "tuned" : "held-out",
                qPrintable(recording.line()), tuned ? "tuned" : "held-out", qPrintable(stem.line()));
    return {recording, stem};
}

// Floors one under what the estimators reach today (figures in the output), so a change to the
// splitter or the fixtures that costs the recording or the music stem its key, tempo or chords
// shows. Held-out chord loops mostly miss a chord on the recording itself.
struct Floors
{
    // Numbers of rows, not shares; `key` is held against keyOrRelative, while exactKey is only
    // printed.
    int key, tempo, chords;
};

void expectAtLeast(const Tally &t, const Floors &f, const char *what)
{
    EXPECT_GE(t.keyOrRelative, f.key) << what;
    EXPECT_GE(t.tempo, f.tempo) << what;
    EXPECT_GE(t.chords, f.chords) << what;
}

TEST(RealisticMusic, KeyTempoAndChordsOfTheTunedMemos)
{
    const auto [recording, stem] = runTable(Set::Tuned);
    expectAtLeast(recording, {4, 6, 1}, "recording");
    expectAtLeast(stem, {5, 5, 2}, "music stem");
}

TEST(RealisticMusic, KeyTempoAndChordsOfTheHeldOutMemos)
{
    const auto [recording, stem] = runTable(Set::HeldOut);
    // A chord floor of 0 holds for any count, so here the loops are reported without being
    // enforced.
    expectAtLeast(recording, {6, 5, 0}, "recording");
    // The music stem's loops miss a chord where the recording's own do.
    expectAtLeast(stem, {4, 5, 0}, "music stem");
}

} // namespace
} // namespace vellory
