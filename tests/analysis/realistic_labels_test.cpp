// Sound labels of memos as songwriters record them: sampled instruments, sung, hummed, whistled
// and spoken voices, in rooms, on phones, through AAC. One table the classifier was tuned on and
// one it never saw.
#include "family_hearing.h"

#include "analysis/listening/sound_label_rules.h"
#include "analysis/listening/sound_labeler.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/realistic_memos.h"

#include <QDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using namespace fixtures::realistic;
using fixtures::KeySpec;

struct Row
{
    MemoSpec memo;
    QStringList required;
    QStringList forbidden;
    bool only = false; // the labels are exactly the required ones
};

MemoSpec spec(const char *name, Set set, Music music, Voice voice, Condition condition, KeySpec key, double bpm,
              double voiceDb = 0, std::uint32_t seed = 1)
{
    MemoSpec s;
    s.name = name;
    s.set = set;
    s.music = music;
    s.voice = voice;
    s.condition = condition;
    s.key = key;
    s.bpm = bpm;
    s.voiceDb = voiceDb;
    s.seed = seed;
    return s;
}

std::vector<Row> table(Set set)
{
    const bool tuned = set == Set::Tuned;
    // Other keys, tempi and voices (the seed picks high or low, and the talker) when held out.
    const KeySpec a = tuned ? KeySpec{7, false} : KeySpec{2, false}, b = tuned ? KeySpec{0, false} : KeySpec{9, true},
                  c = tuned ? KeySpec{9, true} : KeySpec{4, false};
    const double slow = tuned ? 84 : 76, mid = tuned ? 96 : 104, fast = tuned ? 118 : 126;
    const std::uint32_t s = tuned ? 0 : 2;
    const Music keys = tuned ? Music::Piano : Music::ElectricPiano;
    return {
        {spec("voice and strummed guitar", set, Music::Strummed, Voice::Plain, Condition::Clean, a, mid, 0, 1 + s),
         {"Vocals", "Guitar"}, {}},
        {spec("low voice and strummed guitar in a room", set, Music::Strummed, Voice::Vibrato, Condition::Room, c, slow, 0,
              2 + s),
         {"Vocals", "Guitar"}, {}},
        {spec("voice and picked guitar on a phone", set, Music::FingerPicked, Voice::Plain, Condition::Phone, b, mid, 0,
              3 + s),
         {"Vocals", "Guitar"}, {}},
        {spec("breathy voice and keys", set, keys, Voice::Breathy, Condition::Clean, b, slow, 0, 1 + s),
         {"Vocals", "Keys"}, {}},
        {spec("voice and keys over a noise floor", set, keys, Voice::Vibrato, Condition::Noise, a, fast, 0, 4 + s),
         {"Vocals", "Keys"}, {}},
        {spec("voice and piano in AAC", set, Music::Piano, Voice::Plain, Condition::Aac64, c, mid, 0, 2 + s),
         {"Vocals", "Keys"}, {}},
        {spec("hummed line over picked guitar", set, Music::FingerPicked, Voice::Hummed, Condition::Clean, a, slow, 0,
              1 + s),
         {"Humming", "Guitar"}, {"Vocals"}},
        {spec("hummed line over strummed guitar in a room", set, Music::Strummed, Voice::Hummed, Condition::Room, b, mid,
              0, 2 + s),
         {"Humming", "Guitar"}, {"Vocals"}},
        {spec("talk over quiet guitar", set, Music::Strummed, Voice::Talk, Condition::Aac128, a, mid, 10, 1 + s),
         {"Talking", "Guitar"}, {"Vocals"}},
        {spec("talk over quiet picking", set, Music::FingerPicked, Voice::Talk, Condition::Clean, c, slow, 10, 2 + s),
         {"Talking", "Guitar"}, {"Vocals"}},
        {spec("whistled line", set, Music::None, Voice::Whistled, Condition::Clean, a, mid, 0, 1 + s), {"Whistling"},
         {"Vocals"}},
        {spec("whistled line in a room", set, Music::None, Voice::Whistled, Condition::Room, c, fast, 0, 2 + s),
         {"Whistling"}, {"Vocals"}},
        {spec("drums and bass", set, Music::DrumsAndBass, Voice::None, Condition::Clean, a, fast, 0, 1 + s), {"Beat"}, {}},
        {spec("drums and bass clipped", set, Music::DrumsAndBass, Voice::None, Condition::Clipped, b, mid, 0, 2 + s),
         {"Beat"}, {}},
        {spec("strummed guitar alone", set, Music::Strummed, Voice::None, Condition::Aac128, b, mid, 0, 3 + s),
         {"Guitar"}, {}, true},
        {spec("picked guitar alone clipped", set, Music::FingerPicked, Voice::None, Condition::Clipped, c, fast, 0, 4 + s),
         {"Guitar"}, {}, true},
        {spec("piano alone in a room", set, Music::Piano, Voice::None, Condition::Room, a, slow, 0, 3 + s), {"Keys"}, {},
         true},
        {spec("keys alone on a phone", set, keys, Voice::None, Condition::Phone, c, mid, 0, 4 + s), {"Keys"}, {}, true},
        {spec("room noise", set, Music::None, Voice::None, Condition::Clean, a, mid, 0, 1 + s), {"Not sure"}, {}, true},
    };
}

struct TableOutcome
{
    double share = 0;     // of the rows that come out right
    QStringList missing;  // rows that lack a label they require
};

// Labels as the user sees them, and how many rows come out right.
TableOutcome runTable(Set set)
{
    const auto rows = table(set);
    int right = 0;
    TableOutcome outcome;
    for (const Row &row : rows) {
        const Memo *memo = nullptr;
        std::optional<Memo> noise;
        if (row.memo.music == Music::None && row.memo.voice == Voice::None) {
            noise = makeRoomNoise(fixtures::freshFolder(), "room", 14, row.memo.seed);
            memo = noise ? &*noise : nullptr;
        } else {
            memo = cachedMemo(row.memo);
        }
        if (!memo) {
            ADD_FAILURE() << row.memo.name.toStdString() << ": the memo could not be made";
            continue;
        }
        const auto heard = SoundLabeler::listen(memo->path, memo->seconds);
        if (!heard) {
            ADD_FAILURE() << row.memo.name.toStdString() << ": not heard";
            continue;
        }
        const QStringList labels = applyGuitarRule(heard->labels, heard->style);
        bool ok = true;
        for (const QString &label : row.required)
            ok = ok && labels.contains(label);
        if (!ok)
            outcome.missing.append(row.memo.name);
        for (const QString &label : row.forbidden)
            ok = ok && !labels.contains(label);
        if (row.only)
            ok = ok && labels.size() == row.required.size();
        right += ok;
        std::printf("%-8s %-44s %-22s %s\n", ok ? "right" : "WRONG", qPrintable(row.memo.name),
                    qPrintable(labels.join(',')), ok ? "" : qPrintable("wanted " + row.required.join(',')));
    }
    outcome.share = double(right) / double(rows.size());
    std::printf("%s set: %d of %zu rows right (%.0f %%)\n", set == Set::Tuned ? "tuned" : "held-out", right,
                rows.size(), 100 * outcome.share);
    return outcome;
}

// A row may come out wrong by an extra or a forbidden label, never by losing one it needs.
TEST(RealisticLabels, TheTunedSetIsHeardRight)
{
    const TableOutcome outcome = runTable(Set::Tuned);
    EXPECT_GE(outcome.share, 0.9);
    EXPECT_TRUE(outcome.missing.isEmpty()) << outcome.missing.join(", ").toStdString();
}

TEST(RealisticLabels, TheHeldOutSetIsHeardRight)
{
    const TableOutcome outcome = runTable(Set::HeldOut);
    EXPECT_GE(outcome.share, 0.8);
    EXPECT_TRUE(outcome.missing.isEmpty()) << outcome.missing.join(", ").toStdString();
}

// An instrument under a breathy voice, as the stems are heard: where the split leaves much of the
// voice with the music, the voice's partials are most of the music stem's, and the instrument's
// own die under them in the voice's breaths and note ends. It is still shown, as what it is.
TEST(RealisticLabels, TheInstrumentUnderABreathyVoiceIsShownFromTheStems)
{
    const QString folder = fixtures::freshFolder();
    int n = 0;
    for (const family_hearing::Case &c : family_hearing::casesOf(Family::BreathyVoice)) {
        if (c.spec.music == Music::None)
            continue;
        const QString own = QDir(folder).filePath(QString::number(n++));
        QDir().mkpath(own);
        const family_hearing::Outcome o = family_hearing::measure(c, own, false);
        ASSERT_TRUE(o.made) << qPrintable(c.spec.name);
        EXPECT_TRUE(o.instrumentLabelled.value_or(false)) << qPrintable(c.spec.name) << " shows " << qPrintable(o.labels);
    }
    EXPECT_GT(n, 0);
}

} // namespace
} // namespace vellory
