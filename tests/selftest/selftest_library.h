#pragma once
// The fixture library the self-check runs launch on: a Voice Memos-like Recordings folder
// with songs of several takes, loose memos and spoken ones, marked as a fixture so checks
// may write into it.
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory::selftest {

// The named variants make_selftest_library knows:
// - "base": four songs of 3 or 4 takes, loose memos of 3, 15 and 20 s (the longer two
//   spoken), in m4a and wav;
// - "template": base with messyNames, recentlyDeleted5 and threeMemoSong, the library the
//   heard template home is made on;
// - "template-unheard6": the template's library with unheard6, for runs that start from the
//   heard template and find six memos still to hear;
// - "spoken": spoken alone;
// - "brokenNames": base and five memos the names break and its repair check look for: two
//   takes titled "Orla_VocalMelody_Upbeat" and "…_V2", "Casimir70s_Talking", "PetrolMoney_Riff"
//   and the street "Fern St 2";
// - "template-twoYears": the template's library with twoYears, for the year review's check
//   from the heard template;
// - "template-arrivals": the template's library with arrivals, and its answer key beside the
//   Recordings folder (kArrivalsKeyName), for the arrival evaluation from the heard template;
// - "slowListen": base and 31 takes of 4 to 6 minutes in eight songs more, a first
//   listen of minutes;
// - "template-twoPlaces": the template's library and one more take of Porch Light in a
//   folder beside Recordings, for a song whose memos come from two places once the folder
//   is imported (see SelftestLibrary::importFolder);
// - "template-secondImport": the template's library and two folders beside Recordings that
//   no launch imports by itself, for checks that import a folder while they watch
//   (kLongTakesFolder: three takes of about 40 s; kSecondImportFolder: four of about 50 s);
// - "template-group1": the template's library with group1, for the first group of session
//   26's checks from the heard template;
// - "fourMemos": fourMemos alone;
// - "template-long180": the template's library with long180, for the split playback check;
// - "template-longMusic": the template's library with longMusic, for the markers check over
//   memos long and varied enough to carry markers of many kinds;
// - "template-threeParts": the template's library with threeParts, for the help finish check:
//   the song first in the heard template's sidebar lacks one core part only.
// - "template-longTake": the template's library and a take of Porch Light of about 40 s in a
//   folder beside Recordings that the launch imports, new memos kept tidy, so the take is filed
//   into the song by its name: a memo over 20 s in a song;
// - "looseOnly": six musical memos in keys, tempos and names no two share, and nothing else:
//   the first sort makes no song, so no song holds two memos.
const QStringList &selftestVariants();

struct SelftestLibraryOptions
{
    QString variant = QStringLiteral("base");
    // Six musical loose memos whose names the first sort leaves messy (a street, a date,
    // words run together).
    bool messyNames = false;
    // Five more takes of the songs, in Voice Memos' Recently Deleted.
    bool recentlyDeleted5 = false;
    // Six more musical memos, dated after every other, that a heard template has not heard.
    bool unheard6 = false;
    // The names break's fixture titles (see "brokenNames").
    bool brokenNames = false;
    // Twenty more musical memos, recorded the year before every other (in 2023).
    bool twoYears = false;
    // Instead of base: 12 memos of plain talking and 6 musical ones titled "music test …".
    bool spoken = false;
    // Four recordings made after every other, ids "new-…": two unrelated tunes, then two
    // more takes of Porch Light; with an answer key of the library.
    bool arrivals = false;
    // "Porch Light at rehearsal", a take of the song, in a folder of its own beside Recordings.
    bool importedTake = false;
    // The two folders of "template-secondImport", beside Recordings and not imported.
    bool secondImport = false;
    // Five takes of "Glass Harbour" of about 30 s, and "Two Rooms": about 280 s of piano, then
    // half a minute of talking (past the 5 minutes that chapters begin at).
    bool group1 = false;
    // Instead of base: four takes of "Glass Harbour" of about 30 s, and nothing else.
    bool fourMemos = false;
    // "Long Run 1", a run-through of a little over three minutes.
    bool long180 = false;
    // Four loose memos of about three minutes, each a song built up as a band plays it: soft
    // chords, drums coming in, a sung line over louder chords; in two of them a drop back to
    // soft chords and everything again. Recorded after every other.
    bool longMusic = false;
    // Four more takes of "Porch Light" of about 20 s, recorded after every other, titled by
    // the parts they hold: a verse, two choruses and a bridge.
    bool hearParts = false;
    // "Tide Line", a song of three takes, the day before the others: two of about 14 s, then
    // one of about 16.5 s.
    bool threeMemoSong = false;
    // Porch Light's first three takes titled "Porch Light verse", "… chorus" and "… bridge": the
    // song lacks only an outro. Same files as the template's, so the heard template's songs hold
    // them.
    bool threeParts = false;
    // "Porch Light at rehearsal" of about 40 s, in kImportedTakeFolder beside Recordings.
    bool longImportedTake = false;
    // Instead of base: the six memos of messyNames alone.
    bool looseOnly = false;
};

// The answer key a variant keeps beside its Recordings folder; the launcher puts it in the
// run's data folder as "eval/answer_key.json".
inline constexpr char kArrivalsKeyName[] = "answer_key.json";

// The folder the imported take lies in (beside Recordings) and the source name it is
// imported under.
inline constexpr char kImportedTakeFolder[] = "Rehearsal Room";
// The folders of "template-secondImport", beside Recordings.
inline constexpr char kLongTakesFolder[] = "LongTakes";
inline constexpr char kSecondImportFolder[] = "SecondImport";

// The options of a named variant; none for a name it doesn't know.
std::optional<SelftestLibraryOptions> selftestVariantOptions(const QString &variant);

struct SelftestLibrary
{
    QString recordings; // "<folder>/EvalLibrary/Recordings", empty on failure
    QString error;      // why it failed; names an unknown variant
    int memos = 0;
    QString importFolder; // the folder of the imported take; empty when the variant has none
};

// Builds the library the options describe in `folder` (made when missing), marked with the
// variant's name. A folder already holding a library built with the same options is kept
// as it is. Options passed with only a variant name take that variant's parts.
SelftestLibrary make_selftest_library(const QString &folder, const SelftestLibraryOptions &options = {});

} // namespace vellory::selftest
