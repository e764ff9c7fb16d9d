/*
 * Applies JunkProfile::reason to groups of memos: talkingSongs asks whether whole songs are just
 * talking, and junkReasonsOf collects a reason per memo. Both read memos through the caller's
 * lookup and pass over what the user kept. examplesHold checks the rules against synthetic sound,
 * hand-written profiles and a few made-up songs, and logs what fails.
 */
#include "analysis/goodbits/junk_reasons.h"

#include "analysis/goodbits/good_bit_rules.h"
#include "platform/logger.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellory {

QList<QUuid> talkingSongs(const QList<Song> &songs, const QSet<QString> &kept, const JunkLookup &lookup)
{
    QList<QUuid> out;
    for (const Song &song : songs) {
        // The test for no memos matters because all_of is true for an empty list, which would
        // report an empty song as talking.
        if (song.keys.isEmpty() || song.memoIDs.isEmpty())
            continue;
        const bool all = std::all_of(song.memoIDs.begin(), song.memoIDs.end(), [&](const QString &id) {
            // One kept memo is enough to rule out the whole song, and so is one the lookup does
            // not know.
            if (kept.contains(id))
                return false;
            const std::optional<JunkInputs> in = lookup(id);
            return in && JunkProfile::reason(in->profile, in->duration, in->labels) == QLatin1String("Just talking");
        });
        if (all)
            out.append(song.id);
    }
    return out;
}

QHash<QString, QString> junkReasonsOf(const QStringList &memoIDs, const QSet<QString> &kept, const JunkLookup &lookup)
{
    QHash<QString, QString> out;
    for (const QString &id : memoIDs) {
        if (kept.contains(id))
            continue;
        const std::optional<JunkInputs> in = lookup(id);
        // Unlike in talkingSongs, an unknown memo is still put to the rules, with no profile,
        // duration or labels, and whatever reason they give is recorded.
        const std::optional<QString> r =
            in ? JunkProfile::reason(in->profile, in->duration, in->labels) : JunkProfile::reason(std::nullopt, std::nullopt, {});
        if (r)
            out.insert(id, *r);
    }
    return out;
}

bool JunkProfile::examplesHold()
{
    bool ok = true;
    // A failed example is logged and the run goes on, so one call reports all the failures; ok
    // never returns to true.
    auto expect = [&](bool holds, const char *what) {
        if (!holds) {
            appLogger().error("Junk example failed: %{public}s", QString::fromLatin1(what));
            ok = false;
        }
    };
    auto text = [](const std::optional<QString> &r) { return r.value_or(QStringLiteral("kept")); };

    // Ten seconds at 11025 samples a second, matching the 10.0 passed as duration. The music below
    // is 220500 samples, or 20 s.
    const std::vector<float> silence(110250, 0.0f);
    const auto silent = reason(measure(silence), 10.0, {"Not sure"});
    std::vector<float> music(220500);
    const double steps[] = {220, 261.63, 329.63, 392};
    // Four pitches take turns, 4410 samples or 0.4 s each, so the sound is tonal yet no pitch
    // lasts, as the held-seconds check below expects.
    for (std::size_t i = 0; i < music.size(); ++i)
        music[i] = float(0.4 * std::sin(2 * std::numbers::pi * steps[(i / 4410) % 4] * double(i % 4410) / 11025));
    const JunkProfile measured = measure(music);
    const auto musicReason = reason(measured, 20.0, {"Keys"});
    // The first 22050 samples are 2 s of the same music, so length alone has to bring about the
    // different reason.
    const auto shortReason = reason(measure(std::vector<float>(music.begin(), music.begin() + 22050)), 2.0, {"Keys"});
    appLogger().log("Junk example: silence %{public}s, short %{public}s, music %{public}s (stable %{public}.*fs, centroid %{public}.*fHz)",
                    text(silent), text(shortReason), text(musicReason), 1, measured.stableSeconds, 0, measured.centroid);
    expect(silent == QLatin1String("Silent"), "silence");
    expect(!musicReason, "music");
    expect(shortReason == QLatin1String("Under 3 seconds"), "short music");
    expect(measured.heldSeconds == 0.0, "music holds no note");

    // The values are positional and must follow the order of JunkProfile's fields. This one
    // profile is reused with different labels to show that the labels decide: a second label
    // beside Talking is enough to keep the memo.
    const JunkProfile talk{0.15, 1100, 14, 30, 1.2, {}, {}, {}};
    expect(reason(talk, 60.0, {"Talking"}) == QLatin1String("Just talking"), "talking");
    expect(!reason(talk, 60.0, {"Talking", "Keys"}), "talking with keys");
    expect(!reason(talk, 60.0, {"Vocals"}), "vocals");
    // Differs from talk in nothing but the absent held seconds, so it shows that a profile lacking
    // them is not judged as talking.
    JunkProfile oldTalk = talk;
    oldTalk.heldSeconds.reset();
    expect(!reason(oldTalk, 60.0, {"Talking"}), "talking without held seconds");
    expect(!reason(JunkProfile{0.15, 900, 12, 30, 6.0, {}, {}, {}}, 60.0, {"Talking"}), "singer");

    // Songs: a, b and c talk, d does not.
    const QHash<QString, JunkInputs> memos{{"a", {talk, 60.0, {"Talking"}}}, {"b", {talk, 60.0, {"Talking"}}},
                                           {"c", {talk, 60.0, {"Talking"}}}, {"d", {talk, 60.0, {"Keys"}}}};
    const JunkLookup lookup = [&](const QString &id) -> std::optional<JunkInputs> {
        const auto it = memos.constFind(id);
        return it == memos.cend() ? std::nullopt : std::optional(*it);
    };
    // Only the first song qualifies: the second includes d, which is labelled Keys, and the third
    // has no title key although its one memo is talking.
    const Song lecture{QUuid::createUuid(), "Lecture", {"lecture"}, {"a", "b"}, {}};
    const Song person{QUuid::createUuid(), "Maria", {"maria"}, {"c", "d"}, {}};
    const Song talks{QUuid::createUuid(), "Talks", {}, {"a"}, {}};
    expect(talkingSongs({lecture, person, talks}, {}, lookup) == QList<QUuid>{lecture.id}, "talking songs");
    return ok;
}

} // namespace vellory
