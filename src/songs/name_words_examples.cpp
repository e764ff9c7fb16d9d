/*
 * Runs the NameWords split, restyling and song-name swap over three fixed tables, comparing each
 * result exactly. The first row that differs ends the run with false, and nothing is logged about
 * which row it was.
 */
#include "songs/naming_examples.h"

#include "songs/name_words.h"

namespace vellory {

bool nameWordsInStylesExamplesHold()
{
    // Short lower-case runs stay with the digits before them ("70s", "3rd"), yet "70sVibe" is cut
    // before V. A name made of separators alone gives an empty list.
    const struct
    {
        const char *name;
        QStringList words;
    } splits[] = {
        {"Harbour_Verse_MelodyChords_2", {"Harbour", "Verse", "Melody", "Chords", "2"}},
        {"Harbour70s  idea__V2", {"Harbour", "70s", "idea", "V2"}},
        {"14MapleAve 3rd take iPhone DnB", {"14", "Maple", "Ave", "3rd", "take", "iPhone", "DnB"}},
        {"ChorusV2 don't stop (demo) 70sVibe", {"Chorus", "V2", "don't", "stop", "(demo)", "70s", "Vibe"}},
        {"_ - ", {}},
    };
    for (const auto &example : splits)
        if (NameWords::words(QString::fromUtf8(example.name)) != example.words)
            return false;

    // Each name in lowercase, plainWords and songPartKeyBPM.
    const struct
    {
        // songPartKeyBPM keeps each stretch between separators whole, while the other two styles
        // cut inside it: "MelodyChords" stays one word there and becomes two elsewhere. For the
        // same reason "harbourVerseIdea" gets a capital but no underscore.
        const char *name, *lowercase, *plain, *songPart;
    } styles[] = {
        {"Harbour_Verse_MelodyChords_2", "harbour-verse-melody-chords-2", "Harbour Verse Melody Chords 2",
         "Harbour_Verse_MelodyChords_2"},
        {"harbourVerseIdea", "harbour-verse-idea", "harbour Verse Idea", "HarbourVerseIdea"},
        {"Take V2 final", "take-v2-final", "Take V2 final", "Take_V2_Final"},
        {"verse2-take3", "verse-2-take-3", "verse 2 take 3", "Verse2_Take3"},
        {"HARBOUR MOOD", "harbour-mood", "HARBOUR MOOD", "HARBOUR_MOOD"},
        {"Caf\u00e9 del Mar d\u00e9mo", "caf\u00e9-del-mar-d\u00e9mo", "Caf\u00e9 del Mar d\u00e9mo",
         "Caf\u00e9_Del_Mar_D\u00e9mo"},
        {"Don't Stop (demo)", "don't-stop-(demo)", "Don't Stop (demo)", "Don't_Stop_(demo)"},
        {"  spaced   out  ", "spaced-out", "spaced out", "Spaced_Out"},
    };
    for (const auto &example : styles) {
        // The table's accented letters are written as escapes, so this reading needs the compiler
        // to store narrow strings as UTF-8.
        const QString name = QString::fromUtf8(example.name);
        if (NameWords::restyle(name, NamingScheme::lowercase) != QString::fromUtf8(example.lowercase)
            || NameWords::restyle(name, NamingScheme::plainWords) != QString::fromUtf8(example.plain)
            || NameWords::restyle(name, NamingScheme::songPartKeyBPM) != QString::fromUtf8(example.songPart))
            return false;
    }

    // Every row swaps in "Keep Falling". The text between the old name's words joins the new ones:
    // nothing in "Harbour70s" gives "KeepFalling", and "_" in "Harbour_70s" gives "Keep_Falling".
    // One-word "Harbour" has no such text, so the first separator in the title is used.
    const struct
    {
        const char *title, *oldName;
        // Nothing here means that no swap is expected, either because the old name isn't in the
        // title or because the result would equal it.
        std::optional<QString> swapped;
    } swaps[] = {
        {"Harbour70s_Verse_2", "Harbour 70s", QStringLiteral("KeepFalling_Verse_2")},
        {"Harbour_70s_Chorus", "Harbour 70s", QStringLiteral("Keep_Falling_Chorus")},
        {"harbour-70s-bridge-idea", "Harbour 70s", QStringLiteral("keep-falling-bridge-idea")},
        {"Idea for Harbour 70s take 3", "Harbour 70s", QStringLiteral("Idea for Keep Falling take 3")},
        {"Maple St 2", "Harbour 70s", std::nullopt},
        {"Harbour_Verse_2", "Harbour", QStringLiteral("Keep_Falling_Verse_2")},
        {"Keep Falling 2", "Keep Falling", std::nullopt}, // nothing would change
    };
    for (const auto &example : swaps)
        if (NameWords::swapSongName(QString::fromUtf8(example.title), QString::fromUtf8(example.oldName),
                                    QStringLiteral("Keep Falling"))
            != example.swapped)
            return false;
    return true;
}

} // namespace vellory
