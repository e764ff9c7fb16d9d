/*
 * Supplies one list of named claims and sends it through the runner that session_examples.cpp
 * shares between lists. Building the list runs none of the checks: each sits in a lambda that the
 * runner calls when it reaches that entry, so the verdicts come out in list order. An entry with
 * an empty check becomes a skip line, and its last two fields decide the reason given. The rules
 * themselves are defined elsewhere; the lambdas here call them and pass back the answer.
 */
#include "selfcheck/examples/session26_examples.h"

#include "export/drag_mime.h"

#include "analysis/takes/moment_finder.h"
#include "app/main_window.h"
#include "devtools/diagnostics/click_finder.h"
#include "model/arrivals/arrival_match.h"
#include "model/import/import_model.h"
#include "model/import/import_texts.h"
#include "model/takes/take_numbers.h"
#include "model/updates/update_rules.h"
#include "model/your_parts.h"
#include "platform/harness_note.h"
#include "songs/naming_examples.h"
#include "ui/design/tokens/accent_choice.h"
#include "ui/tidy/song_rename_card.h"
#include "selfcheck/examples/machine_text.h"
#include "selfcheck/examples/group1_examples.h"
#include "selfcheck/examples/part_d_examples.h"
#include "selfcheck/examples/verdict_lines.h"

namespace vellory {

// The fields of a row are claim, check, measured and reason, and the last two matter only when the
// check is empty. The chip row has measured false, so its line ends in kNothingMeasured. The plain
// file row carries the text of plainFileReceiverUnavailable(), fetched while the list is being
// built; were that text empty, skipReason() would fall back to kNotBuiltHere. A claim's text goes
// into its line as it stands, followed by " hold: " on a verdict, so rewording it changes the
// written line.
QList<ExampleEntry> session26Examples()
{
    // Entries without a check are examples whose rules another part of the harness brings.
    return {
        {QStringLiteral("menu dividers each have their own id"), [] { return menuDividersHaveOwnIDs(); }},
        {QStringLiteral("click finder examples"), [] { return ClickFinder::examples(); }},
        {QStringLiteral("the snippets section's words"), [] { return snippetsSectionWordsExample(); }},
        {QStringLiteral("the tour's words, as written"), [] { return tourWordsExamplesHold(); }},
        {QStringLiteral("the tour card's sizes and fades"), [] { return tourCardSizesExamplesHold(); }},
        {QStringLiteral("the header's double click follows its setting: fill and back, minimise, nothing (examples)"),
         [] { return headerDoubleClickExamplesHold(); }},
        {QStringLiteral("the theme is offered as Light, Dark, Auto"), [] { return themeWordsExamplesHold(); }},
        {QStringLiteral("exporting one song: its heading and its line"), [] { return exportHeadingExamplesHold(); }},
        {QStringLiteral("your own parts are offered in every song, less the ones removed (examples)"),
         [] { return yourPartsListExamplesHold(); }},
        {QStringLiteral("Clear in a song is a button of its own, and the sliders have Reset"),
         [] { return sortMenuClearExamplesHold(); }},
        {QStringLiteral("a new memo is offered the song it was recorded with, and filed by a title that starts with a "
                        "song's own name (examples)"),
         [] { return newMemoSongOfferExamplesHold(); }},
        {QStringLiteral("a name as its words, written in each naming style, and a song's old name swapped for its new "
                        "one inside it (examples)"),
         [] { return nameWordsInStylesExamplesHold(); }},
        {QStringLiteral("the next number in a song is one past the highest for that kind of name, and never one given "
                        "before (examples)"),
         [] { return nextNumberExamplesHold(); }},
        // Nothing is computed for it: a skip line, never a pass.
        {QStringLiteral("the chip and its button"), {}, false},
        {QStringLiteral("a renamed song's question and the Apply button's words (examples)"),
         [] { return renamedSongQuestionExamplesHold(); }},
        {QStringLiteral("twenty awkward names come out as written in every naming style"),
         [] { return awkwardNamesExamplesHold(); }},
        {QStringLiteral("the import words: a broken file is said to be one that couldn't be read"),
         [] { return importTextExamplesHold(); }},
        {QStringLiteral("the four ways in, where A folder opens, and the card for a service that isn't on this computer"),
         [] { return fourWaysInExamplesHold(); }},
        {QStringLiteral("a memo's moments: the voice coming in, the notes changing, the biggest moment; one for every 45 "
                        "seconds of music, none closer than 8 seconds, none in talk (examples)"),
         [] { return momentExamplesHold(); }},
        {QStringLiteral("a plain file from a drag is never handed to Files or Voice Memos (examples)"), {}, true,
         plainFileReceiverUnavailable()},
        {QStringLiteral("the update check: a skipped version stays quiet on the daily check and shows when asked for "
                        "(examples)"),
         [] { return updateCheckExamplesHold(); }},
        {QStringLiteral("the accent's pale and deep steps: blue's are the ones it always had; every other accent has its "
                        "own"),
         [] { return accentStepsExamplesHold(); }},
    };
}

QString session26ExamplesHeading()
{
    // rosettaText() is asked on each call and its answer is not kept here; the literal's trailing
    // space is what separates the two.
    return QStringLiteral("Session 26: these self tests are running as ") + rosettaText();
}

// The header's default argument builds a fresh list on each call. A caller that passes its own
// list still gets this session's heading, and an empty list writes the heading alone.
void runSession26Examples(const QList<ExampleEntry> &examples) { runExampleEntries(session26ExamplesHeading(), examples); }

} // namespace vellory
