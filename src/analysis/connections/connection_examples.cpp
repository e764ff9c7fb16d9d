// The built-in connection examples: synthetic takes through extraction and comparison.
#include "analysis/connections/connection_engine.h"

namespace vellory::ConnectionEngine {

namespace {

// The tune under test. Its 18 notes give 17 steps, above the 15 matched steps at which
// noteMelodyMatch reaches full strength, so extraction may lose a little before the score suffers.
const std::vector<MelodyNote> &melodyA()
{
    static const std::vector<MelodyNote> notes{{62, 0.3}, {64, 0.3}, {66, 0.6}, {64, 0.3}, {62, 0.3}, {69, 0.9},
                                               {67, 0.3}, {66, 0.3}, {64, 0.6}, {62, 0.3}, {61, 0.3}, {62, 0.9},
                                               {66, 0.3}, {69, 0.6}, {71, 0.3}, {69, 0.3}, {66, 0.6}, {64, 1.0}};
    return notes;
}

// The control tune, whose score against melodyA has to stay below 0.8.
const std::vector<MelodyNote> &melodyB()
{
    static const std::vector<MelodyNote> notes{{60, 0.5}, {60, 0.25}, {67, 0.25}, {67, 0.5}, {69, 0.25}, {69, 0.25},
                                               {67, 1.0}, {65, 0.5},  {65, 0.5},  {64, 0.25}, {64, 0.25}, {62, 0.5},
                                               {62, 0.5}, {60, 1.0},  {72, 0.4},  {55, 0.4}};
    return notes;
}

// A side with no melody, chords, sections or words yet. The current time is harmless here because
// compare does not read the date.
Side side(const QString &id, const char *key, int bpm)
{
    Side s;
    s.id = id;
    s.date = QDateTime::currentDateTime();
    s.key = MusicalKey::fromName(QString::fromLatin1(key));
    s.bpm = bpm;
    s.labels = {QStringLiteral("Humming")};
    return s;
}

// Fills only the features and leaves the side's own melody unset, so compare has to go through
// noteMelodyMatch. withChords does the same for featureChordMatch.
Side withNotes(Side s, std::vector<MelodyNote> notes)
{
    s.features = MemoFeatures{std::move(notes), std::nullopt};
    return s;
}

Side withChords(Side s, std::vector<int> chords)
{
    s.features = MemoFeatures{std::nullopt, std::move(chords)};
    return s;
}

} // namespace

// Runs four comparisons, two that must reach 0.8 and two that must stay below it, so a measure
// that has become too strict or too generous makes it return false. The log line includes the
// extracted list sizes, which helps to tell a failed extraction from a failed comparison.
bool examplesHold(QString *line)
{
    std::vector<MelodyNote> moved;
    for (const MelodyNote &n : melodyA())
        moved.push_back({n.pitch + 3, n.length * 0.8});
    const auto notesA = MemoFeatures::makeNotes(MemoFeatures::synthNotes(melodyA()));
    const auto notesMoved = MemoFeatures::makeNotes(MemoFeatures::synthNotes(moved));
    const auto notesB = MemoFeatures::makeNotes(MemoFeatures::synthNotes(melodyB()));

    std::vector<int> loop;
    // Four rounds make 16 chords and 15 steps, well over the 8 matched steps that give full chord
    // strength.
    for (int round = 0; round < 4; ++round)
        loop.insert(loop.end(), {19, 10, 0, 14});
    std::vector<int> movedLoop;
    // Raises the root by 3 and keeps the low bit: 19 has root 9, which wraps to 0, giving 1; 10
    // becomes 16.
    for (int code : loop)
        movedLoop.push_back(((code / 2 + 3) % 12) * 2 + code % 2);
    const std::vector<int> other{4, 15, 19, 14, 9, 4, 22, 15, 4, 19};
    const auto chordsLoop = MemoFeatures::makeChords(MemoFeatures::synthChords(loop, 4, 100), 100);
    const auto chordsMoved = MemoFeatures::makeChords(MemoFeatures::synthChords(movedLoop, 4, 100), 100);
    const auto chordsOther = MemoFeatures::makeChords(MemoFeatures::synthChords(other, 4, 100), 100);

    // The gates are 0.0 because compare looks only at whether they are present; an empty gate
    // would drop that measure from the score.
    const double melodySame = compare(withNotes(side(QStringLiteral("a"), "D major", 100), notesA),
                                      withNotes(side(QStringLiteral("b"), "F major", 125), notesMoved), 0.0, 0.0, false)
                                  .score;
    const double melodyOther = compare(withNotes(side(QStringLiteral("a"), "D major", 100), notesA),
                                       withNotes(side(QStringLiteral("c"), "C major", 90), notesB), 0.0, 0.0, false)
                                   .score;
    // Chords alone reach at most 0.9 * 0.85 = 0.765, so this pair needs its equal tempo: the extra
    // 0.075 makes 0.84 possible. Giving the sides different tempos could fail the example with
    // perfect chords.
    const double chordsSame = compare(withChords(side(QStringLiteral("a"), "A minor", 100), chordsLoop),
                                      withChords(side(QStringLiteral("b"), "C minor", 100), chordsMoved), 0.0, 0.0, false)
                                  .score;
    const double chordsOtherScore =
        compare(withChords(side(QStringLiteral("a"), "A minor", 100), chordsLoop),
                withChords(side(QStringLiteral("c"), "D major", 100), chordsOther), 0.0, 0.0, false)
            .score;
    if (line)
        *line = QStringLiteral("Connection example: notes %1/%2/%3, melody %4 vs other %5, chords %6/%7/%8 %9 vs other %10")
                    .arg(notesA.size())
                    .arg(notesMoved.size())
                    .arg(notesB.size())
                    .arg(melodySame, 0, 'f', 2)
                    .arg(melodyOther, 0, 'f', 2)
                    .arg(chordsLoop.size())
                    .arg(chordsMoved.size())
                    .arg(chordsOther.size())
                    .arg(chordsSame, 0, 'f', 2)
                    .arg(chordsOtherScore, 0, 'f', 2);
    return melodySame >= 0.8 && melodyOther < 0.8 && chordsSame >= 0.8 && chordsOtherScore < 0.8;
}

} // namespace vellory::ConnectionEngine
