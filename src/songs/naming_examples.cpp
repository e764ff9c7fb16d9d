/*
 * Checks the name builder by running made-up memos through it and comparing the results with fixed
 * names or with rules such as no date, at most 60 characters and no repeated word. Small helpers
 * fill the inputs, and the checkers return one bool while logging most failures and carrying on to
 * the next example. Two of the checkers also gather the texts of their failures in static lists
 * that callers can read afterwards. A frequent pattern feeds a made name back in as the title and
 * expects the same name again, which shows that naming a memo twice doesn't add to it.
 */
#include "songs/naming_examples.h"

#include "platform/logger.h"
#include "songs/name_judging.h"
#include "songs/name_pieces.h"
#include "songs/naming_text.h"
#include "songs/title_pieces.h"

namespace vellory {

namespace {

using TidyNamer::name;
using TidyNamer::nameForSongSettings;

// A single word with one capital, so songPartKeyBPM and plainWords are expected to write it alike.
// It serves both as a song name and as the start of some titles.
const QString kGivenName = QStringLiteral("Juniper");

// The result is dereferenced without a test, so `text` has to be a key name that fromName knows.
MusicalKey key(const char *text) { return *MusicalKey::fromName(QString::fromLatin1(text)); }

// Song "Velvet Sky", title "New Recording 3", part "Chorus", F minor, 92, take 3.
NameInput exampleMemo(const QStringList &instruments, const std::optional<QString> &vibe)
{
    NameInput in;
    in.song = QStringLiteral("Velvet Sky");
    in.title = QStringLiteral("New Recording 3");
    in.part = QStringLiteral("Chorus");
    in.vibe = vibe;
    in.key = key("F minor");
    in.bpm = 92;
    in.instruments = instruments;
    in.number = 3;
    return in;
}

NameInput titled(const QString &title)
{
    // The other fields keep their defaults, so the memo has no song; callers add key, tempo,
    // instruments or number as an example needs them.
    NameInput in;
    in.title = title;
    return in;
}

NameInput songMemo(const QString &song, const QString &title, const std::optional<QString> &part,
                   std::optional<qint64> number)
{
    // An empty `song` is stored as an empty text, which is not the same as the unset song of
    // titled.
    NameInput in;
    in.song = song;
    in.title = title;
    in.part = part;
    in.number = number;
    return in;
}

// The inputs of the song-settings examples also carry F minor, 92 and "Keys".
NameInput settingsMemo(NameInput in)
{
    // Works on a copy and overwrites these three fields. The plainWords and lowercase examples
    // expect none of them in the name, so carrying them shows that they are held back.
    in.key = key("F minor");
    in.bpm = 92;
    in.instruments = {QStringLiteral("Keys")};
    return in;
}

// Odd characters: a three-word song name with a slash, a colon and a question mark.
NameInput oddCharactersMemo()
{
    NameInput in = songMemo(QStringLiteral("Rain / Fall: Why?"), QStringLiteral("chorus*idea"),
                            QStringLiteral("Chorus"), std::nullopt);
    in.key = key("F minor");
    in.bpm = 92;
    return in;
}
// The slash, colon and question mark vanish and the song's words run together. The "*" in
// "chorus*idea" separates two words, and Chorus, which is both in the title and the part, appears
// once.
const QString kOddCharactersName = QStringLiteral("RainFallWhy_Chorus_Idea_Fmin_92");

QString listText(const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted.append(QLatin1Char('"') + n + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// At most five pieces between underscores, and none starting with a lower-case letter. A piece
// that starts with a digit, such as a tempo, passes.
bool keepsStyleRules(const QString &n)
{
    const QStringList parts = n.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (parts.size() > 5)
        return false;
    for (const QString &p : parts) {
        // Read as code points, so a first letter outside the basic plane is judged whole and not
        // by half a surrogate pair.
        const std::u32string points = naming::codePoints(p);
        if (!points.empty() && naming::isLowerCaseLetter(points.front()))
            return false;
    }
    return true;
}

const QStringList &dateTitles()
{
    // The order matters: threeNamingStylesHold takes the first five by index, so the list must
    // keep at least five entries. nameExamplesHold goes through them all. The list is built on the
    // first call and uses kGivenName, which has to be initialised by then.
    static const QStringList titles{QStringLiteral("2024-03-05 idea"),
                                    QStringLiteral("New Recording 12 Mar 2025"),
                                    QStringLiteral("20260126"),
                                    QStringLiteral("5/3/24 riff"),
                                    QStringLiteral("March 5th jam"),
                                    QStringLiteral("Idea 10:42 pm"),
                                    QStringLiteral("Verse 2025"),
                                    QStringLiteral("Jul 2024 bass"),
                                    QStringLiteral("Recording 05.11.2023"),
                                    kGivenName + QStringLiteral("_20261103_Chorus"),
                                    QStringLiteral("2026 11 03 hum"),
                                    QStringLiteral("3pm melody")};
    return titles;
}

// Only the name's words are lower-cased, so `word` has to be passed in lower case.
int wordCount(const QString &n, const QString &word)
{
    int count = 0;
    for (const QString &w : WildNames::words(n))
        if (w.toLower() == word)
            ++count;
    return count;
}

} // namespace

QStringList &styleCheckFailures()
{
    // One list for the whole program, handed out by reference and without a lock, so the checks
    // and whoever reads the list must not run at the same time.
    static QStringList failures;
    return failures;
}

// Only ever sets `ok` to false, so a later check that holds can't hide an earlier failure. The
// caller builds `text` in either case.
void noteStyleCheck(const QString &text, bool holds, bool &ok)
{
    if (holds)
        return;
    ok = false;
    styleCheckFailures().append(text);
    appLogger().error("Session 24 style example failed: %{public}s", text);
}

// Checks one full memo in each style, a memo with nothing but a song to say, one with odd
// characters, and the counters that keep names unique.
bool styleExamplesHold()
{
    bool ok = true;
    // Three instruments and a vibe are filled in, yet the expected songPartKeyBPM name is
    // VelvetSky_Chorus_Fmin_92, so the builder has to leave them out when song, part, key and
    // tempo are there.
    const NameInput memo =
        exampleMemo({QStringLiteral("Keys"), QStringLiteral("Vocals"), QStringLiteral("Guitar")}, QStringLiteral("dark"));
    for (const NamingScheme scheme : allNamingSchemes()) {
        const QString made = name(memo, scheme);
        if (made != example(scheme)) {
            appLogger().error("Style example failed: %{public}s gave %{public}s", title(scheme), made);
            ok = false;
        }
    }
    // The default title with its counter and the instrument "Talking" must add nothing: the song's
    // name is the whole result. Once `ok` is false, the && skips these calls.
    NameInput songOnly = songMemo(kGivenName, QStringLiteral("New Recording 7"), std::nullopt, std::nullopt);
    songOnly.instruments = {QStringLiteral("Talking")};
    ok = ok && name(songOnly, NamingScheme::songPartKeyBPM) == kGivenName &&
         name(songOnly, NamingScheme::plainWords) == kGivenName &&
         name(songOnly, NamingScheme::lowercase) == kGivenName.toLower();
    const QString odd = name(oddCharactersMemo(), NamingScheme::songPartKeyBPM);
    if (odd != kOddCharactersName) {
        appLogger().error("Style example failed: odd characters gave %{public}s", odd);
        ok = false;
    }
    QSet<QString> used;
    // The calls share `used`, and a braced list is evaluated from left to right, so the counters
    // come in this order. Names clash regardless of case: "keys_idea" finds both itself and
    // "keys_idea_2" taken and becomes "keys_idea_3", keeping its own lower case.
    const QStringList clashes{uniqueName(QStringLiteral("Keys_Idea"), used, NamingScheme::songPartKeyBPM),
                              uniqueName(QStringLiteral("Keys_Idea"), used, NamingScheme::songPartKeyBPM),
                              uniqueName(QStringLiteral("keys_idea"), used, NamingScheme::songPartKeyBPM)};
    return ok && clashes == QStringList{"Keys_Idea", "Keys_Idea_2", "keys_idea_3"};
}

bool nameStyleExamplesHold()
{
    const NamingScheme scheme = NamingScheme::songPartKeyBPM;
    bool ok = true;
    QStringList made;
    // Titles on their own, with no song or key given. Run-together words are taken apart, a key
    // and tempo in the title are kept at the end, and neighbours such as Vocal and Melody share a
    // piece. The third title has too much to say and loses Vocal, Piano and Melody; the last says
    // Riff once although it is written twice.
    const QList<std::pair<QString, QString>> titles{
        {QStringLiteral("sunnydaydemojazzy"), QStringLiteral("SunnyDay_Demo_Jazzy")},
        {QStringLiteral("Pop_Vocal_Melody_Gmaj_81"), QStringLiteral("Pop_VocalMelody_Gmaj_81")},
        {QStringLiteral("Velvet_Sky_Vocal_Piano_Verse_2_Melody_Abmaj_82"), QStringLiteral("VelvetSky_Verse2_Abmaj_82")},
        {QStringLiteral("ellagreen"), QStringLiteral("EllaGreen")},
        {QStringLiteral("mayajazzy_Piano_Riff_139"), QStringLiteral("Maya_Jazzy_Piano_Riff_139")},
        {QStringLiteral("lilystone_guitarriff_Riff"), QStringLiteral("LilyStone_GuitarRiff")}};
    for (const auto &[t, wanted] : titles) {
        const QString n = name(titled(t), scheme);
        made.append(n);
        if (n != wanted) {
            appLogger().error("Name style example failed (%{public}s): %{public}s gave %{public}s, wanted %{public}s",
                              title(scheme), t, n, wanted);
            ok = false;
        }
    }
    const QString decade = name(titled(kGivenName + QStringLiteral("_70s_Chorus_Melody_V2_Cmaj_168")), scheme);
    made.append(decade);
    // Just the ending is fixed for this title; the pieces before it are held to the style rules
    // further down.
    if (!decade.endsWith(QLatin1String("_Cmaj_168"))) {
        appLogger().error("Name style example failed: the decade title gave %{public}s", decade);
        ok = false;
    }
    // The title repeats the song and adds a 2. Neither the second mention, the 2 nor the
    // instrument may reach the name.
    NameInput paper = songMemo(QStringLiteral("Paper Fox Go"), QStringLiteral("paper fox go 2"), QStringLiteral("Verse"),
                               std::nullopt);
    paper.key = key("D minor");
    paper.bpm = 96;
    paper.instruments = {QStringLiteral("Keys")};
    const QString paperName = name(paper, scheme);
    made.append(paperName);
    ok = ok && paperName == QLatin1String("PaperFoxGo_Verse_Dmin_96");
    // No exact name is expected here. The title, part, vibe and instruments offer far more than
    // fits, and the result is judged by keepsStyleRules alone.
    NameInput late = songMemo(QStringLiteral("Velvet Sky"), QStringLiteral("late night vocal piano verse 2 demo dreamy"),
                              QStringLiteral("Verse"), 4);
    late.vibe = QStringLiteral("dark");
    late.key = key("A minor");
    late.bpm = 80;
    late.instruments = {QStringLiteral("Keys"), QStringLiteral("Vocals")};
    made.append(name(late, scheme));
    // Goes over all names collected so far, including those that already matched, so an expected
    // text that broke the rules would be caught too.
    for (const QString &n : made) {
        if (!keepsStyleRules(n)) {
            appLogger().error("Name style example failed: %{public}s breaks the rules", n);
            ok = false;
        }
    }
    // Letters that form no known words must stay in one piece and just get a capital, rather than
    // be cut at a guess.
    const QString unsure = name(titled(QStringLiteral("zqxvbnorp")), scheme);
    ok = ok && unsure == QLatin1String("Zqxvbnorp");
    appLogger().log("Name style examples: %{public}s; unsure %{public}s", made.join(QStringLiteral(", ")), unsure);
    return ok;
}

bool threeNamingStylesHold()
{
    // Cleared first, so that afterwards the list holds the failures of this run alone.
    styleCheckFailures().clear();
    bool ok = true;
    const QList<NamingScheme> &all = allNamingSchemes();
    // The order is part of the check, because examplesHold pairs its expected endings with the
    // styles by index.
    noteStyleCheck(QStringLiteral("three styles, the recommended one first"),
                   all == QList<NamingScheme>{NamingScheme::songPartKeyBPM, NamingScheme::plainWords,
                                              NamingScheme::lowercase},
                   ok);
    QStringList titles, examples;
    for (const NamingScheme s : all) {
        titles.append(title(s));
        examples.append(example(s));
    }
    noteStyleCheck(QStringLiteral("their names and examples"),
                   titles == QStringList{"Song_Part_Key_BPM", "Plain words", "Lowercase"} &&
                       examples == QStringList{"VelvetSky_Chorus_Fmin_92", "Velvet Sky Chorus 3", "velvet-sky-chorus-03"},
                   ok);
    // The title is a default name and the instrument isn't expected either, so what remains is
    // song, part and either key and tempo or the take: 3 in plainWords, 03 in lowercase.
    const NameInput memo = exampleMemo({QStringLiteral("Keys")}, std::nullopt);
    bool same = true;
    for (const NamingScheme s : all)
        same = same && nameForSongSettings(memo, s) == example(s);
    noteStyleCheck(QStringLiteral("the same memo in each style"), same, ok);

    // plainWords must write the song just as the user did, without capitals for "the long way
    // home" and with the inner one in "DeLorean". lowercase flattens both and pads take 4 to 04.
    const NameInput longWay =
        settingsMemo(songMemo(QStringLiteral("the long way home"), QStringLiteral("New Recording"), QStringLiteral("Verse"), 12));
    const NameInput innerCapital =
        settingsMemo(songMemo(QStringLiteral("DeLorean II"), QStringLiteral("New Recording"), QStringLiteral("Bridge"), 4));
    const QStringList capitals{nameForSongSettings(longWay, NamingScheme::plainWords),
                               nameForSongSettings(innerCapital, NamingScheme::plainWords),
                               nameForSongSettings(innerCapital, NamingScheme::lowercase)};
    noteStyleCheck(QStringLiteral("capitals as the song is written: ") + listText(capitals),
                   capitals == QStringList{"the long way home Verse 12", "DeLorean II Bridge 4", "delorean-ii-bridge-04"},
                   ok);

    // The first title has to be taken apart into words. The second starts with its song, which
    // must be said once, followed by the title's own words, the part and the take.
    const NameInput sunny = settingsMemo(titled(QStringLiteral("sunnydaydemojazzy")));
    const NameInput porch = settingsMemo(songMemo(QStringLiteral("Porch Light"), QStringLiteral("porch light late night idea"),
                                                  QStringLiteral("Chorus"), 2));
    noteStyleCheck(QStringLiteral("the memo's own words"),
                   nameForSongSettings(sunny, NamingScheme::plainWords) == QLatin1String("Sunny Day Demo Jazzy") &&
                       nameForSongSettings(sunny, NamingScheme::lowercase) == QLatin1String("sunny-day-demo-jazzy") &&
                       nameForSongSettings(porch, NamingScheme::plainWords) ==
                           QLatin1String("Porch Light Late Night Idea Chorus 2"),
                   ok);

    // Builds a name once more with the first result as the title and everything else unchanged.
    // The input is a copy, so the caller's memo keeps its title.
    const auto again = [](NameInput in, const QString &first, NamingScheme s) {
        in.title = first;
        return nameForSongSettings(in, s);
    };
    // Just the two styles that write words with a blank or "-"; songPartKeyBPM isn't part of this
    // loop.
    for (const NamingScheme s : {NamingScheme::plainWords, NamingScheme::lowercase}) {
        const QString styleTitle = title(s);
        // Chorus is in the title and is also the part, and song and title overlap as well, so each
        // could easily be said twice.
        const NameInput velvet = settingsMemo(songMemo(QStringLiteral("Velvet Sky"), QStringLiteral("velvet sky chorus idea"),
                                                       QStringLiteral("Chorus"), 3));
        const QString velvetName = nameForSongSettings(velvet, s);
        noteStyleCheck(QStringLiteral("no part twice in ") + styleTitle + QStringLiteral(": ") + velvetName,
                       !WildNames::repeatsItself(velvetName) && wordCount(velvetName, QStringLiteral("chorus")) == 1, ok);

        // A default title, a title with its own number beside a different take (2 and 7), and a
        // take of two digits. The song must be in the name too, since an equal pair of names that
        // had lost it would prove little.
        for (const NameInput &in :
             {settingsMemo(songMemo(QStringLiteral("Velvet Sky"), QStringLiteral("New Recording 3"), QStringLiteral("Chorus"), 3)),
              settingsMemo(songMemo(QStringLiteral("Porch Light"), QStringLiteral("verse 2 idea"), QStringLiteral("Verse"), 7)),
              settingsMemo(songMemo(kGivenName, QStringLiteral("New Recording"), QStringLiteral("Bridge"), 11))}) {
            const QString first = nameForSongSettings(in, s);
            const QString second = again(in, first, s);
            noteStyleCheck(first + QStringLiteral(" made again in ") + styleTitle + QStringLiteral(" gave ") + second,
                           first == second && WildNames::holdsSongName(first, in.song), ok);
        }

        for (qsizetype i = 0; i < 5; ++i) {
            const QString t = dateTitles()[i];
            // The title's date must be gone from the result, while the memo still brings take 3, a
            // number that could join leftovers to form a new date.
            const QString n = nameForSongSettings(settingsMemo(songMemo(kGivenName, t, QStringLiteral("Verse"), 3)), s);
            noteStyleCheck(t + QStringLiteral(" in ") + styleTitle + QStringLiteral(" gave ") + n,
                           !naming::holdsDate(n) && naming::characterCount(n) <= 60, ok);
        }

        // These songs are also month names, so next to the take they could read as a date, as in
        // "April 3". The name has to keep both the song and the 3 without counting as a date, and
        // stay the same when made again.
        for (const QString &song : {QStringLiteral("April"), QStringLiteral("June"), QStringLiteral("May")}) {
            const NameInput in = settingsMemo(songMemo(song, QStringLiteral("New Recording"), std::nullopt, 3));
            const QString first = nameForSongSettings(in, s);
            const QString second = again(in, first, s);
            noteStyleCheck(song + QStringLiteral(" in ") + styleTitle + QStringLiteral(" gave ") + first +
                               QStringLiteral(", again ") + second,
                           !naming::holdsDate(first) && first.contains(QLatin1Char('3')) && first == second &&
                               WildNames::holdsSongName(first, song),
                           ok);
        }

        // Two numbers compete here, the 12 of the place and take 38. Made again, the name must
        // neither gain a number nor lose one.
        const NameInput street = settingsMemo(songMemo(QString(), QStringLiteral("Fern St 12"), std::nullopt, 38));
        const QString streetFirst = nameForSongSettings(street, s);
        const QString streetAgain = again(street, streetFirst, s);
        noteStyleCheck(QStringLiteral("a place name made again in ") + styleTitle + QStringLiteral(": ") + streetFirst +
                           QStringLiteral(", again ") + streetAgain,
                       streetFirst == streetAgain, ok);

        // The key stands in the title as well as in the memo's own field. The take is looked for
        // as "3" and "03" because the two styles write it differently, and it must be there
        // exactly once.
        const NameInput riff = settingsMemo(songMemo(kGivenName, QStringLiteral("riff Fmin"), QStringLiteral("Verse"), 3));
        const QString riffFirst = nameForSongSettings(riff, s);
        const QString riffAgain = again(riff, riffFirst, s);
        int threes = 0;
        for (const QString &w : WildNames::words(riffFirst))
            if (w == QLatin1String("3") || w == QLatin1String("03"))
                ++threes;
        noteStyleCheck(QStringLiteral("a key in the title in ") + styleTitle + QStringLiteral(": ") + riffFirst +
                           QStringLiteral(", again ") + riffAgain,
                       riffFirst == riffAgain && threes == 1, ok);

        // The memo's own texts hold no "_" or "-", so one found in the result must come from
        // joining. For lowercase the name must also equal its own lower-case form.
        const QString plain = nameForSongSettings(memo, s);
        bool ownSeparator = !plain.contains(QLatin1Char('_'));
        if (s == NamingScheme::plainWords)
            ownSeparator = ownSeparator && !plain.contains(QLatin1Char('-'));
        else
            ownSeparator = ownSeparator && !plain.contains(QLatin1Char(' ')) && plain == plain.toLower();
        noteStyleCheck(QStringLiteral("only ") + styleTitle + QStringLiteral("'s own separator"), ownSeparator, ok);
    }

    const QString tidyTitle = QStringLiteral("Marlow_VocalMelody_Upbeat");
    for (const NamingScheme s : all) {
        // An underscore-joined title for which kind finds nothing goes to restyleTidyName; other
        // titles get a newly built name. The examples below are meant to take the first way.
        const auto tidyName = [&](NameInput in) {
            if (WildNames::isUnderscoreJoined(in.title) && !WildNames::kind(in.title, false, in.keepWords))
                return WildNames::restyleTidyName(in.title, in, s);
            return nameForSongSettings(in, s);
        };
        // The memo has no part, take, key or tempo to add, so the title must come back unchanged
        // in all styles, underscores included, even where the style itself joins with blanks or
        // "-".
        const QString alone = tidyName(songMemo(QStringLiteral("Marlow"), tidyTitle, std::nullopt, std::nullopt));
        noteStyleCheck(QStringLiteral("a tidy name is left alone in ") + title(s) + QStringLiteral(": ") + alone,
                       alone == tidyTitle, ok);
        // Now there is a part and a take. Whatever the style adds has to come after the title, and
        // must not repeat it.
        const QString more = tidyName(songMemo(QStringLiteral("Marlow"), tidyTitle, QStringLiteral("Chorus"), 3));
        noteStyleCheck(QStringLiteral("a tidy name with more to say in ") + title(s) + QStringLiteral(": ") + more,
                       more.startsWith(tidyTitle) && !WildNames::repeatsItself(more), ok);
    }

    // Read as the setting would be, without touching the user's stored choice.
    bool removedRead = true;
    // Names of styles that no longer exist, and a text that never was one, must all be read as
    // songPartKeyBPM instead of failing.
    for (const char *stored : {"songPartTake", "songVibeInstruments", "dateSongPart", "nonsense"})
        removedRead = removedRead &&
                      namingSchemeFromStored(QString::fromLatin1(stored)) == NamingScheme::songPartKeyBPM;
    noteStyleCheck(QStringLiteral("a removed style becomes the recommended one"), removedRead, ok);

    // Both styles share one set, yet "keys-idea" doesn't clash with "Keys Idea", because the
    // separators differ. The counter is joined the way each style does it, " 2" or "-2". As above,
    // the result depends on the calls running from left to right.
    QSet<QString> used;
    const QStringList clashes{uniqueName(QStringLiteral("Keys Idea"), used, NamingScheme::plainWords),
                              uniqueName(QStringLiteral("Keys Idea"), used, NamingScheme::plainWords),
                              uniqueName(QStringLiteral("keys-idea"), used, NamingScheme::lowercase),
                              uniqueName(QStringLiteral("keys-idea"), used, NamingScheme::lowercase)};
    noteStyleCheck(QStringLiteral("clashes: ") + listText(clashes),
                   clashes == QStringList{"Keys Idea", "Keys Idea 2", "keys-idea", "keys-idea-2"}, ok);
    return ok;
}

// Holds three groups of examples: fixed names, titles with dates in every style, and one very long
// title. All run even after a failure, so the log shows each one that went wrong.
bool nameExamplesHold()
{
    bool ok = true;
    QStringList fixedNames;
    // The second word is misspelt on purpose; the expected name has it mended to Rhythm.
    NameInput snappy = titled(QStringLiteral("Snappy rhtyhm"));
    snappy.key = key("B minor");
    snappy.bpm = 105;
    // "Wh" is too little to name a memo by, so the expected name falls back on the instrument and
    // the word Idea.
    NameInput wh = titled(QStringLiteral("Wh"));
    wh.instruments = {QStringLiteral("Keys")};
    wh.key = key("B minor");
    wh.bpm = 105;
    NameInput recording = songMemo(kGivenName, QStringLiteral("New Recording 214"), QStringLiteral("Chorus"), std::nullopt);
    recording.key = key("F minor");
    recording.bpm = 92;
    // No tempo is set, so the name ends with the key. The place in the title is kept because there
    // is no song to use instead.
    NameInput fern = titled(QStringLiteral("Fern St"));
    fern.instruments = {QStringLiteral("Keys")};
    fern.key = key("D minor");
    // The title runs the song and "70s" together. The decade is expected to go, while ChorusMelody
    // stays whole and the version V2 is kept; the part Chorus is already said by the title.
    NameInput decade =
        songMemo(kGivenName, kGivenName + QStringLiteral("70s_ChorusMelody_V2"), QStringLiteral("Chorus"), std::nullopt);
    decade.key = key("C major");
    decade.bpm = 168;
    const QList<std::pair<NameInput, QString>> fixed{
        {snappy, QStringLiteral("SnappyRhythm_Bmin_105")},
        {wh, QStringLiteral("Keys_Idea_Bmin_105")},
        {recording, kGivenName + QStringLiteral("_Chorus_Fmin_92")},
        {fern, QStringLiteral("FernSt_Keys_Dmin")},
        {decade, kGivenName + QStringLiteral("_ChorusMelody_V2_Cmaj_168")}};
    for (const auto &[in, wanted] : fixed) {
        const QString n = name(in, NamingScheme::songPartKeyBPM);
        fixedNames.append(n);
        if (n != wanted) {
            appLogger().error("Rename example failed: %{public}s gave %{public}s, wanted %{public}s", in.title, n, wanted);
            ok = false;
        }
    }

    // 12 titles in three styles, each with and without a song, make 72 names. Without a song the
    // title matters more, so a date has a better chance of slipping through.
    for (const QString &t : dateTitles()) {
        for (const NamingScheme s : allNamingSchemes()) {
            for (const std::optional<QString> &song : {std::optional<QString>(kGivenName), std::optional<QString>()}) {
                NameInput in;
                in.song = song;
                in.title = t;
                in.part = QStringLiteral("Verse");
                in.key = key("F minor");
                in.bpm = 92;
                in.instruments = {QStringLiteral("Keys")};
                in.number = 3;
                const QString n = name(in, s);
                // A name of 60 characters still passes, the same limit as in the other checks.
                if (naming::holdsDate(n) || naming::characterCount(n) >= 61) {
                    appLogger().error("Rename date example failed: %{public}s gave %{public}s", t, n);
                    ok = false;
                }
            }
        }
    }

    // Nineteen words, 97 characters, no digits.
    NameInput longTitle = titled(QStringLiteral("walking home late under a quiet moon with nothing but an old song "
                                                "stuck in my sleepy head tonight"));
    longTitle.key = key("F minor");
    longTitle.bpm = 92;
    const QString longName = name(longTitle, NamingScheme::songPartKeyBPM);
    // The title must be shortened to fit 60 characters, and the cut must fall on its words: key
    // and tempo have to survive at the end.
    const bool longHolds = naming::characterCount(longName) <= 60 && longName.endsWith(QLatin1String("_Fmin_92"));

    // Worked out before the line is written, so the check runs whatever the log keeps.
    appLogger().log("Rename examples: %{public}s; long %{public}s", fixedNames.join(QStringLiteral(", ")), longName);
    return ok && longHolds;
}

// Each group is run and logged before the two results are combined, so a failure in the first
// doesn't keep the second from running. The other checkers are not called from here.
bool reportNamingExamples()
{
    const bool renames = nameExamplesHold();
    appLogger().log("Self test. rename examples hold: %{bool,public}d", renames);
    const bool styles = styleExamplesHold();
    appLogger().log("Self test. naming examples hold: %{bool,public}d", styles);
    return renames && styles;
}

} // namespace vellory

namespace vellory::WildNames {

QStringList &failedExamples()
{
    static QStringList failed;
    return failed;
}

// Works like noteStyleCheck with a list of its own: `allHold` can only turn false, and examples
// that hold leave no trace.
void noteExample(const QString &label, bool holds, bool &allHold)
{
    if (holds)
        return;
    allHold = false;
    appLogger().error("Wild names example failed: %{public}s", label);
    failedExamples().append(label);
}

// Checks the rules for names users already have: which ones count as tidy and are left alone,
// which kind the others are, when a new name is worth offering, and how repeats are mended. The
// order of the blocks doesn't matter, except that the "made again" loop needs the names collected
// just before it.
bool examplesHold()
{
    using TidyNamer::nameForSongSettings;
    bool all = true;
    // No words are to be kept as written, so the results below come from the title alone.
    const QSet<QString> none;

    // Tidy means joined by underscores and without a kind. Lower-case pieces, a year in the
    // middle, a version at the end and a decade run into a word must not change that.
    for (const char *tidy : {"VelvetSky_Chorus_03", "PorchLight_Dark_KeysVocals", "porchlight_chorus_v2",
                             "PorchLight_Chorus_2026_V2", "Marlow_VocalMelody_Upbeat", "Marlow_VocalMelody_Upbeat_V2",
                             "Harbour70s_Talking"}) {
        const QString n = QString::fromLatin1(tidy);
        noteExample(n + QStringLiteral(" is tidy"), isUnderscoreJoined(n) && !kind(n, false, none), all);
    }

    NameInput porchSong;
    porchSong.song = QStringLiteral("Porch Light");
    porchSong.title = QStringLiteral("PorchLight_Chorus");
    // The song and part are run together and then said again. repeatsItself has to notice it, and
    // wouldOffer has to refuse it as a new name.
    const QString doubled = QStringLiteral("PorchLightChorus_PorchLight_Chorus");
    noteExample(QStringLiteral("the doubled name repeats"),
                repeatsItself(doubled) && !wouldOffer(porchSong.title, doubled, porchSong, std::nullopt), all);

    // Both names hold the same characters once the separators are gone, so neither may be offered
    // in place of the other; that is why the pair is tried in both directions.
    const QString before = QStringLiteral("Harbour70s_Chorus"), after = QStringLiteral("Harbour_70sChorus");
    NameInput harbour;
    harbour.title = before;
    noteExample(QStringLiteral("an underscore moved is never suggested"),
                sameSquashed(before, after) && !wouldOffer(before, after, harbour, std::nullopt) &&
                    !wouldOffer(after, before, harbour, std::nullopt),
                all);

    const QList<std::pair<QString, QString>> tidyTitles{{QStringLiteral("Marlow_VocalMelody_Upbeat"), QStringLiteral("Marlow")},
                                                        {QStringLiteral("PorchLight_Chorus"), QStringLiteral("Porch Light")}};
    for (const auto &[t, song] : tidyTitles) {
        for (const NamingScheme s : allNamingSchemes()) {
            NameInput in;
            in.song = song;
            in.title = t;
            const QString built = nameForSongSettings(in, s);
            const QString styled = styledName(in, s);
            // A freshly built name may not be longer than the title, compared without separators,
            // and styledName must return the title untouched.
            bool holds = !repeatsItself(built) && squash(built).size() <= squash(t).size() && styled == t;
            // The built name must equal the title only in the style that joins with underscores,
            // and only when the title's first piece is the song: "PorchLight" for "Porch Light".
            if (s == NamingScheme::songPartKeyBPM && sameSquashed(t.section(QLatin1Char('_'), 0, 0), song))
                holds = holds && built == t;
            noteExample(t + QStringLiteral(" in ") + song + QStringLiteral(" gave ") + built + QStringLiteral(", kept as ") +
                            styled,
                        holds, all);
        }
    }

    const QString talking = QStringLiteral("Harbour70s_Talking");
    for (const NamingScheme s : allNamingSchemes()) {
        const QString styled = styledName(songMemo(QString(), talking, std::nullopt, std::nullopt), s);
        noteExample(talking + QStringLiteral(" gave ") + styled, styled == talking, all);
    }

    NameInput chords = titled(QStringLiteral("Harbour70s_Chords"));
    chords.key = key("E major");
    chords.bpm = 92;
    chords.instruments = {QStringLiteral("Keys")};
    chords.number = 4;
    QStringList restyled;
    bool endOnly = true;
    // In the order of allNamingSchemes: key and tempo for songPartKeyBPM, the plain take for
    // plainWords, the padded one for lowercase. Each is joined with "_", as the title is, whatever
    // separator the style uses itself.
    const QStringList endings{QStringLiteral("_Emaj_92"), QStringLiteral("_4"), QStringLiteral("_04")};
    for (qsizetype i = 0; i < 3; ++i) {
        const QString n = styledName(chords, allNamingSchemes()[i]);
        restyled.append(n);
        endOnly = endOnly && n == chords.title + endings[i];
    }
    noteExample(QStringLiteral("a tidy name only has the style added to its end: ") + restyled.join(QStringLiteral(", ")),
                endOnly, all);
    // Each result becomes the title of the same memo. Its ending is already there and must not be
    // added a second time.
    for (qsizetype i = 0; i < 3; ++i) {
        NameInput again = chords;
        again.title = restyled[i];
        noteExample(restyled[i] + QStringLiteral(" made again is the same"),
                    styledName(again, allNamingSchemes()[i]) == restyled[i], all);
    }

    // 2026 stands between the part and the version; it must be neither dropped as a date nor moved
    // to the end.
    const NameInput year = songMemo(QStringLiteral("Porch Light"), QStringLiteral("PorchLight_Chorus_2026_V2"), std::nullopt,
                                    std::nullopt);
    noteExample(QStringLiteral("a year in a tidy name stays where it was written"),
                styledName(year, NamingScheme::songPartKeyBPM) == year.title, all);

    noteExample(QStringLiteral("a name ending in a lane is no address"),
                !kind(QStringLiteral("Marlow_MemoryLane"), false, none), all);

    // The song itself repeats a word. That must not count as a repeat, or mending would shorten
    // the song's name. The 3 of the default title is dropped, as the memo has no take.
    const NameInput bye =
        songMemo(QStringLiteral("Bye Bye Baby"), QStringLiteral("New Recording 3"), QStringLiteral("Chorus"), std::nullopt);
    const QString byeName = nameForSongSettings(bye, NamingScheme::songPartKeyBPM);
    noteExample(QStringLiteral("a song with a word twice keeps its name: ") + byeName,
                byeName == QLatin1String("ByeByeBaby_Chorus") && !repeatsItself(byeName) &&
                    holdsSongName(byeName, bye.song),
                all);

    // Dropping the 4 makes the name shorter but loses what tells it from its neighbours, so it
    // isn't offered. tidyKey gives the same key for counters 2 and 3, yet a different one when a
    // musical key has replaced the counter.
    noteExample(QStringLiteral("a counter lost or changed is no better name"),
                !wouldOffer(QStringLiteral("Fern St 4"), QStringLiteral("FernSt"), titled(QStringLiteral("Fern St 4")),
                            std::nullopt) &&
                    tidyKey(QStringLiteral("Harbour 2")) == tidyKey(QStringLiteral("Harbour_3")) &&
                    tidyKey(QStringLiteral("FernSt_Dmaj")) != tidyKey(QStringLiteral("Fern St 4")),
                all);

    // One title for each of the four kinds. The date title also holds usable words and is still a
    // date.
    noteExample(QStringLiteral("default"), kind(QStringLiteral("New Recording 12"), false, none) == Kind::plain, all);
    noteExample(QStringLiteral("place"), kind(QStringLiteral("Fern St 3"), false, none) == Kind::place, all);
    noteExample(QStringLiteral("date"), kind(QStringLiteral("12 Mar chorus idea"), false, none) == Kind::date, all);
    noteExample(QStringLiteral("jumbled"), kind(QStringLiteral("sunnydaydemojazzy"), false, none) == Kind::jumbled, all);
    // Having no kind is the answer for a run of letters that can't be read, so such a title isn't
    // treated as jumbled.
    noteExample(QStringLiteral("unsure jumbles are left alone"), !kind(QStringLiteral("zqxvbnorp idea"), false, none), all);
    for (const char *alone : {"Porch Light chorus", "Petrol Money verse 2", "walk home chorus", "FleetwoodMac", "Zorbanite"}) {
        const QString n = QString::fromLatin1(alone);
        noteExample(n + QStringLiteral(" is left alone"), !kind(n, false, none), all);
    }

    // The capital marks "Zorbanite" as a word in its own right, so it stays whole. The all
    // lower-case "porchlight" is still taken apart into Porch and Light.
    noteExample(QStringLiteral("a word written with a capital isn't taken apart into scraps"),
                TidyNamer::chunkWords(QStringLiteral("Zorbanite"), none, false) == QStringList{"Zorbanite"} &&
                    nameForSongSettings(titled(QStringLiteral("porchlight_chorus")), NamingScheme::songPartKeyBPM) ==
                        QLatin1String("PorchLight_Chorus"),
                all);

    // The opposite of the tidy titles: a default name says nothing, so the built name is expected
    // to be offered although it is much longer.
    NameInput fresh = songMemo(QStringLiteral("Porch Light"), QStringLiteral("New Recording 5"), QStringLiteral("Chorus"),
                               std::nullopt);
    fresh.key = key("D minor");
    fresh.bpm = 96;
    const QString freshName = nameForSongSettings(fresh, NamingScheme::songPartKeyBPM);
    noteExample(QStringLiteral("a default name gets ") + freshName,
                freshName == QLatin1String("PorchLight_Chorus_Dmin_96") &&
                    wouldOffer(fresh.title, freshName, fresh, std::nullopt),
                all);

    // Both new names are longer than "Idea". The second is accepted because its extra words are
    // among the facts passed as the last argument, given in lower case; the first adds words that
    // are not.
    noteExample(QStringLiteral("length must be earned"),
                !isWorthOffering(QStringLiteral("Idea_Something_Else"), QStringLiteral("Idea"), {}) &&
                    isWorthOffering(QStringLiteral("Idea_Fmin_92"), QStringLiteral("Idea"), {"fmin", "92"}),
                all);

    // The song has to be a piece of its own, so "PorchLightLate" doesn't hold "Porch Light". A
    // memo without a song has nothing to hold, and any name passes.
    noteExample(QStringLiteral("the song's real name"),
                holdsSongName(QStringLiteral("PorchLight_Chorus"), QStringLiteral("Porch Light")) &&
                    !holdsSongName(QStringLiteral("PorchLightLate_Chorus"), QStringLiteral("Porch Light")) &&
                    holdsSongName(QStringLiteral("Anything_Else"), std::nullopt),
                all);

    // Mending drops a later piece that says what an earlier one already said, and keeps the
    // version at the end. A song that repeats a word and a name without repeats come back
    // unchanged. renameSongPiece acts only when the name holds the old song, so the "Marlow" name
    // isn't touched.
    noteExample(QStringLiteral("mending"),
                mendRepeats(QStringLiteral("PorchLight_Light_Melody")) == QLatin1String("PorchLight_Melody") &&
                    mendRepeats(doubled + QStringLiteral("_V2")) == QLatin1String("PorchLightChorus_V2") &&
                    mendRepeats(QStringLiteral("ByeByeBaby_Chorus")) == QLatin1String("ByeByeBaby_Chorus") &&
                    mendRepeats(QStringLiteral("PorchLight_Chorus_Fmin_92")) == QLatin1String("PorchLight_Chorus_Fmin_92") &&
                    renameSongPiece(QStringLiteral("PorchLight_Fmin_92"), QStringLiteral("Porch Light"),
                                    QStringLiteral("Harbour Lights")) == QLatin1String("HarbourLights_Fmin_92") &&
                    renameSongPiece(QStringLiteral("Marlow_Fmin_92"), QStringLiteral("Porch Light"),
                                    QStringLiteral("Harbour Lights")) == QLatin1String("Marlow_Fmin_92"),
                all);

    const QList<std::pair<QString, QString>> madeAgain{
        {QStringLiteral("Porch Light"), QStringLiteral("PorchLight_Verse2_Dmin_96")},
        {QStringLiteral("14 Maple Ave"), QStringLiteral("14MapleAve_Cmin")},
        {QString::fromUtf8("Thought You\u2019d Notice"), QStringLiteral("ThoughtYoudNotice_VocalMelody")},
        {QStringLiteral("Marlow"), QStringLiteral("Marlow_VocalMelody_Upbeat")},
        {QStringLiteral("Bye Bye Baby"), QStringLiteral("ByeByeBaby_Chorus")}};
    // The titles are names already in songPartKeyBPM form, and the memo sets no key, tempo or
    // part. What follows the song, such as Dmin_96, therefore has to be read from the title and
    // written back in the same place. The curly apostrophe in one song is gone in its title, and
    // the two must still be matched.
    for (const auto &[song, t] : madeAgain) {
        const QString built =
            nameForSongSettings(songMemo(song, t, std::nullopt, std::nullopt), NamingScheme::songPartKeyBPM);
        noteExample(t + QStringLiteral(" made again gave ") + built, built == t, all);
    }
    return all;
}

} // namespace vellory::WildNames
