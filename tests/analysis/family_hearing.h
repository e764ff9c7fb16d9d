#pragma once
// Memos of every family of sound (realistic_memos.h) heard end to end: split by the built-in
// splitter, the notes read back from the voice stem, the stems heard (labels, key and tempo) and
// the tempo shown once settled. Shared by the family table (tests/judge/family_table.cpp) and
// the floors of the families never tuned on.
#include "analysis/stems/voice_judge.h"
#include "fixtures/realistic_memos.h"

#include <QString>
#include <optional>
#include <vector>

namespace vellory::family_hearing {

struct Case
{
    fixtures::realistic::Family family;
    fixtures::realistic::MemoSpec spec;
};

// Five memos a family, in the held-out set's keys, tempi and sounds: four with a voice and an
// instrument, one with the family alone (a voice alone in a room).
std::vector<Case> cases();
std::vector<Case> casesOf(fixtures::realistic::Family family);

struct Outcome
{
    bool made = false, separate = false, instrumentOnly = false, voiceOnly = false;
    double gainDb = 0, keptShare = 0, voiceUnderMusicDb = 0, musicUnderVoiceDb = 0;
    // Notes found on the voice stem, and on the true voice (the voice alone, conditioned as the
    // memo): what the second finds and the first misses, the splitter lost.
    std::optional<double> notesFound, notesFoundOnTheVoice;
    // The instrument's label shown under a voice; a hum or whistle shown as such, without singing;
    // the tempo shown within 3 % or at half or double (none, where the music has no beat), with
    // the recording's reading standing in for a nearly empty music stem, and with any stem's
    // reading standing.
    std::optional<bool> instrumentLabelled, voiceLabelled, tempoRight, tempoRightFromStem;
    QString labels;
    std::optional<int> bpm;
};

// Makes, splits and hears the memo in `folder` (its own), removing the folder after; `melody` reads the
// notes back too (the pitch model takes a while). `judge`: the splitter's trained trees, where
// they are not the compiled-in ones (trees grown without the case's family).
Outcome measure(const Case &c, const QString &folder, bool melody = true, const std::optional<VoiceJudge> &judge = std::nullopt);

} // namespace vellory::family_hearing
