/*
 * Checks the words the app shows for themes, exports and sorts, and how awkward names are
 * restyled. The first three examples compare against fixed lists or text. The name example runs a
 * table of names through three naming schemes and collects the mismatches as readable text, so a
 * caller can print what went wrong as well as learn that something did.
 */
#include "selfcheck/examples/part_d_examples.h"

#include "model/song_memo_sorts.h"
#include "songs/name_words.h"
#include "ui/design/tokens/appearance_choice.h"
#include "ui/export/export_sheet.h"

#include <QStringList>
#include <iterator>

namespace vellory {
namespace {

// song-part style, plain words, lowercase.
const AwkwardName kAwkwardNames[] = {
    {"iPhone demo", "IPhone_Demo", "iPhone demo", "iphone-demo"},
    {"DnB roller", "DnB_Roller", "DnB roller", "dnb-roller"},
    {"2D sketch", "2D_Sketch", "2D sketch", "2d-sketch"},
    {"3rd take", "3rd_Take", "3rd take", "3rd-take"},
    {"92bpm groove", "92bpm_Groove", "92 bpm groove", "92-bpm-groove"},
    {"Don't stop", "Don't_Stop", "Don't stop", "don't-stop"},
    {"(demo) bridge", "(demo)_Bridge", "(demo) bridge", "(demo)-bridge"},
    {"Caf\u00e9 au lait", "Caf\u00e9_Au_Lait", "Caf\u00e9 au lait", "caf\u00e9-au-lait"},
    {"Verse \u2013 Chorus", "Verse_Chorus", "Verse Chorus", "verse-chorus"},
    {"Hook\u2014v2", "Hook_V2", "Hook v2", "hook-v2"},
    {"Rain \U0001F327 song", "Rain_\U0001F327_Song", "Rain \U0001F327 song", "rain-\U0001F327-song"},
    {"love\u2665you", "Love\u2665you", "love \u2665 you", "love-\u2665-you"},
    {"ALL CAPS NIGHT", "ALL_CAPS_NIGHT", "ALL CAPS NIGHT", "all-caps-night"},
    {"se\u00f1or_ma\u00f1ana", "Se\u00f1or_Ma\u00f1ana", "se\u00f1or ma\u00f1ana", "se\u00f1or-ma\u00f1ana"},
    {"\u03a9mega riff", "\u03a9mega_Riff", "\u03a9mega riff", "\u03c9mega-riff"},
    {"\u591c\u306e\u6b4c take 2", "\u591c\u306e\u6b4c_Take_2", "\u591c\u306e\u6b4c take 2", "\u591c\u306e\u6b4c-take-2"},
    {"  tabs\tand  spaces ", "Tabs_And_Spaces", "tabs and spaces", "tabs-and-spaces"},
    {"\u00dcnder_Pressure#1", "\u00dcnder_Pressure#1", "\u00dcnder Pressure#1", "\u00fcnder-pressure#1"},
    {"rock&roll", "Rock&roll", "rock&roll", "rock&roll"},
    {"mcCartney mood", "McCartney_Mood", "mc Cartney mood", "mc-cartney-mood"},
};

} // namespace

bool themeWordsExamplesHold()
{
    QStringList titles;
    for (const AppearanceChoice choice : allAppearanceChoices())
        titles << title(choice);
    // List equality covers order and length too, so a choice that is added, dropped or moved fails
    // the example.
    return titles == QStringList{QStringLiteral("Light"), QStringLiteral("Dark"), QStringLiteral("Auto")};
}

bool exportHeadingExamplesHold()
{
    return exportSheetHeading(QStringLiteral("Velvet Sky")) == QStringLiteral("Export Velvet Sky");
}

bool sortMenuClearExamplesHold()
{
    QStringList texts;
    for (const SongMemoSort sort : allSongMemoSorts())
        texts << storedText(sort);
    // These are the stored texts, so renaming one here means the sort is also stored under another
    // word.
    return texts == QStringList{QStringLiteral("My order"), QStringLiteral("Newest"), QStringLiteral("Oldest"),
                                QStringLiteral("Name"), QStringLiteral("Longest")} &&
           !texts.contains(QStringLiteral("Clear"));
}

qsizetype awkwardNameCount() { return qsizetype(std::size(kAwkwardNames)); }

QString awkwardNameMisses()
{
    QStringList misses;
    for (const AwkwardName &entry : kAwkwardNames) {
        // The table holds narrow literals, which are decoded as UTF-8 here and below so that
        // accents, symbols and emoji compare as characters.
        const QString name = QString::fromUtf8(entry.name);
        // Pairs a scheme with the column it must produce. The columns can split words differently:
        // "92bpm groove" stays "92bpm_Groove" in the first, but becomes "92 bpm groove" and
        // "92-bpm-groove" in the others.
        const struct
        {
            NamingScheme scheme;
            const char *wanted;
        } forms[] = {{NamingScheme::songPartKeyBPM, entry.songPart},
                     {NamingScheme::plainWords, entry.plain},
                     {NamingScheme::lowercase, entry.lowercase}};
        for (const auto &form : forms) {
            const QString got = NameWords::restyle(name, form.scheme);
            // The comparison is exact, case included. In a miss, the text after "for" is the
            // wanted one: a lowercase result of "dnbroller" would read "DnB roller" gave
            // "dnbroller" for "dnb-roller".
            if (got != QString::fromUtf8(form.wanted))
                misses << QStringLiteral("\"%1\" gave \"%2\" for \"%3\"").arg(name, got, QString::fromUtf8(form.wanted));
        }
    }
    // Empty when the whole table matches, which is what awkwardNamesExamplesHold tests for.
    return misses.join(QStringLiteral("; "));
}

// The fixed count guards the table itself: without it, a lost row would go unnoticed, as fewer
// names also give no misses. Adding a name means raising the 20.
bool awkwardNamesExamplesHold() { return awkwardNameCount() == 20 && awkwardNameMisses().isEmpty(); }

} // namespace vellory
