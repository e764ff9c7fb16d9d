/*
 * Runs fixed titles through the sorter and the name functions and compares the results with names
 * and groups written out here. sortExamplesHold checks a whole sort and then calls
 * firstPieceExamplesHold, so one false answer covers both sets.
 */
#include "songs/sort_examples.h"

#include "songs/song_sorter.h"
#include "songs/title_key.h"

#include <QMap>
#include <QSet>

namespace vellory {

namespace {

const QString kOneWord = QStringLiteral("Juniper");
const QString kFirst = QStringLiteral("Marlow");
const QString kSecond = QStringLiteral("Harbour");
const QString kThird = QStringLiteral("Velvet");

// Each title's position becomes its memo id, so the expected groups below are written as indexes:
// the third title is "2".
SortState groupTitles(const QStringList &titles)
{
    QList<SongSorter::Input> inputs;
    for (qsizetype i = 0; i < titles.size(); ++i)
        inputs.append({QString::number(i), titles[i]});
    return SongSorter::group(inputs);
}

} // namespace

bool firstPieceExamplesHold()
{
    const QStringList pair{kFirst + "_VocalMelody_Upbeat", kFirst + "_VocalMelody_Upbeat_V2"};
    // The same pair gives two names: the common one stops at the first piece, while the
    // whole-title one keeps the later words but not the "V2".
    bool hold = commonNameKey(pair) == kFirst && wholeTitleNameKey(pair) == kFirst + " Vocal Melody Upbeat";
    const SortState grouped = groupTitles(pair);
    // The size is tested before songs[0] is read, so a sort that gives no song fails the example
    // instead of reading past the list.
    hold = hold && grouped.songs.size() == 1 && grouped.songs[0].name == kFirst &&
           grouped.songs[0].memoIDs == QStringList{"0", "1"};
    hold = hold && commonNameKey({kSecond + "70s_Talking", kSecond + "70s_VocalHum", kSecond + "_VocalScat_Melody"}) ==
                       kSecond;
    hold = hold && commonNameKey({"PorchLight_Beat_VocalMelody", "PorchLight_Beat_VocalMelody_V2"}) == "Porch Light";
    hold = hold && commonNameKey({"SpareKey_Instrumental_V1", "SpareKey_Instrumental_V2"}) == "Spare Key";
    // Parted by spaces instead of underscores, the title keeps "Upbeat" in its name, unlike the
    // first pair.
    hold = hold && commonNameKey({kFirst + " upbeat melody", kFirst + " upbeat melody 2"}) == kFirst + " Upbeat";
    const QStringList untitled{"Untitled_Vocal_Melody", "Untitled_Vocal_Melody_V2"};
    // "Untitled" must not become a song name, so here the common name has to equal the whole-title
    // one.
    return hold && commonNameKey(untitled) == wholeTitleNameKey(untitled);
}

bool sortExamplesHold()
{
    const SortState result = groupTitles({kOneWord, kOneWord + " 2", kOneWord + " 3", kSecond + "_BridgeMelody",
                                          kSecond + "70s_ChorusMelody", kSecond + "70s_ChorusMelody_V2",
                                          kFirst + " upbeat melody", kFirst + " upbeat melody 2", "Paper Fox Go",
                                          "The Long Way", "The Long Way 2", "The", kThird + "_Vocalmelody",
                                          kThird + "_Vocalmelody 2"});
    // Keyed by name with the memos as sets, so the order of songs and memos is not compared. Two
    // songs of one name would fall together here, which is why the number of songs is tested
    // separately below.
    QMap<QString, QSet<QString>> songs;
    for (const Song &song : result.songs)
        songs.insert(song.name, QSet<QString>(song.memoIDs.cbegin(), song.memoIDs.cend()));
    const QMap<QString, QSet<QString>> expected{{kOneWord, {"0", "1", "2"}},
                                                {kSecond, {"3", "4", "5"}},
                                                {kFirst + " Upbeat", {"6", "7"}},
                                                {"The Long Way", {"9", "10"}},
                                                {kThird, {"12", "13"}}};
    // Ids "8" (Paper Fox Go) and "11" (The) stay loose. The list's size is tested as well, since a
    // set would hide an id listed twice.
    const bool grouped = result.songs.size() == 5 && songs == expected && !songs.contains("The") &&
                         QSet<QString>(result.looseIDs.cbegin(), result.looseIDs.cend()) == QSet<QString>{"8", "11"} &&
                         result.looseIDs.size() == 2;
    return grouped && commonNameKey({"Soft Gold Motel Beat Vocalmelody"}) == "Soft Gold Motel" &&
           commonNameKey({"Thought You'd Notice Vocalmeldoy"}) == "Thought You'd Notice" && firstPieceExamplesHold();
}

} // namespace vellory
