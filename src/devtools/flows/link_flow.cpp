/*
 * Links fixture memos through the app's own models and compares songs, link groups, toasts and
 * menu words with what each case should give. linkFlowSelfTest is the gate and runLinkFlow does
 * the work: it finds the memos, keeps a copy of the starting state, and then acts, checks and
 * undoes case by case. Each case builds on the undo before it, so the order matters and one undo
 * that fails can spoil the later cases. Every step goes into one record, which becomes the log
 * line and the verdict.
 */
#include "devtools/flows/link_flow.h"

#include "analysis/connections/link_records.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/connections_ui.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "platform/logger.h"
#include "songs/songs_model.h"

#include <array>

namespace vellory {
namespace {

struct LinkFlowRecord
{
    QStringList lines;
    bool passed = true;
    // A failed step doesn't end the run. It leaves passed false for good, while the later steps
    // still add their lines, so the report shows all that went wrong.
    void step(const QString &text, bool ok)
    {
        lines << text + (ok ? QStringLiteral(" ok") : QStringLiteral(" FAILED"));
        passed = passed && ok;
    }
};

// Gives a copy, which keeps its name and memo list while the library changes. No value means the
// memo is in no song.
std::optional<Song> linkFlowSongOf(AppModel &app, const QString &memoID)
{
    for (const Song &song : app.songs().state().songs)
        if (song.memoIDs.contains(memoID))
            return song;
    return std::nullopt;
}

// Undoes by the token the toast carries, the way its button would. With no action or no token
// nothing happens, and the check of the state that follows then shows the failure.
void linkFlowUndoThroughToast(AppModel &app)
{
    const std::optional<ToastAction> action = app.connectionsUI().toastAction();
    if (action && action->token)
        app.cornerCards().undoFromToast(*action->token);
}

} // namespace

bool linkFlowSelfTest(AppModel &app)
{
    if (!isSelfCheckBuild() || !Defaults::shared().boolValue(QStringLiteral("devLinkFlow")))
        return false;
    return runLinkFlow(app);
}

bool runLinkFlow(AppModel &app)
{
    std::array<std::optional<Memo>, 6> found;
    const QList<Memo> memos = app.songs().allMemos();
    // When two memos share a fixture title, the first in the library's order takes the role.
    for (int role = 0; role < 6; ++role)
        for (const Memo &memo : memos)
            if (memo.originalTitle == QLatin1String(kLinkFlowTitles[role])) {
                found[role] = memo;
                break;
            }
    const bool allThere = std::all_of(found.begin(), found.end(), [](const auto &m) { return m.has_value(); });
    // found may be read only when all six are there, so the lookups hang on allThere.
    const std::optional<Song> dSong = allThere ? linkFlowSongOf(app, found[3]->id) : std::nullopt;
    const std::optional<Song> eSong = allThere ? linkFlowSongOf(app, found[4]->id) : std::nullopt;
    const std::optional<Song> fSong = allThere ? linkFlowSongOf(app, found[5]->id) : std::nullopt;
    // The cases need d and e in one song and f in another. Any other layout ends the run here,
    // before the library is touched.
    if (!allThere || !dSong || !eSong || eSong->id != dSong->id || !fSong || fSong->id == dSong->id) {
        appLogger().error("Link flow: test memos missing");
        exampleNote(QStringLiteral("Link flow: test memos missing"));
        return false;
    }
    const QString a = found[0]->id, b = found[1]->id, c = found[2]->id, d = found[3]->id, e = found[4]->id,
                  f = found[5]->id;
    // Both parts are kept because a link changes the songs as well as the link groups. An undo
    // counts only when both equal these copies again.
    const SortState savedState = app.songs().state();
    const QList<LinkGroup> savedGroups = app.relations().links().groups;
    const auto stateBack = [&] { return app.songs().state() == savedState && app.relations().links().groups == savedGroups; };
    const auto toast = [&] { return app.cornerCards().toast().value_or(QString()); };
    LinkFlowRecord record;

    // a: two loose memos make a new song.
    const LinkButton aMenu = app.relations().linkPlanLabel({a, b});
    record.step(QStringLiteral("a menu '") + aMenu.words + QLatin1Char('\''), aMenu.words == QLatin1String("Make a Song") && aMenu.enabled);
    app.relations().linkMemos({a, b});
    {
        // The song takes its name from a's title with capitals, "car park melody" becoming "Car
        // Park Melody". The toast's action must point to that same song, and the link groups must
        // hold the memos too.
        const std::optional<Song> made = linkFlowSongOf(app, a);
        const std::optional<ToastAction> action = app.connectionsUI().toastAction();
        const bool ok = made && made->name == QLatin1String("Car Park Melody") && made->memoIDs.contains(b) &&
                        toast() == QLatin1String("New song: Car Park Melody.") && action && action->songID == made->id &&
                        app.relations().linksHoldAny({a, b});
        record.step(QStringLiteral("a new song '") + (made ? made->name : QString()) + QStringLiteral("', toast '") +
                        toast() + QLatin1Char('\''),
                    ok);
    }
    linkFlowUndoThroughToast(app);
    record.step(QStringLiteral("a undo"), stateBack());

    // b: a loose memo joins a song.
    const LinkButton bMenu = app.relations().linkPlanLabel({c, d});
    record.step(QStringLiteral("b menu '") + bMenu.words + QLatin1Char('\''), bMenu.words == QStringLiteral("Add to ") + dSong->name);
    app.relations().linkMemos({c, d});
    {
        const std::optional<Song> joined = linkFlowSongOf(app, c);
        record.step(QStringLiteral("b joined, toast '") + toast() + QLatin1Char('\''),
                    joined && joined->id == dSong->id && toast() == QStringLiteral("Added to ") + dSong->name + QLatin1Char('.'));
    }
    linkFlowUndoThroughToast(app);
    record.step(QStringLiteral("b undo"), stateBack());

    // c: memos of two songs: only one memo moves, the songs never merge.
    const bool intoF = dSong->memoIDs.size() < fSong->memoIDs.size();
    // The memo from the smaller song goes to the larger, and on a tie f goes to d's song. With 2
    // memos in d's song and 3 in f's, intoF is true and d moves; with 2 and 1, f moves. The order
    // of the ids passed to linkMemos plays no part.
    const Song &target = intoF ? *fSong : *dSong;
    const QString moving = intoF ? d : f;
    const LinkButton cMenu = app.relations().linkPlanLabel({f, d});
    record.step(QStringLiteral("c menu '") + cMenu.words + QLatin1Char('\''),
                cMenu.words == QStringLiteral("Add to ") + target.name && cMenu.enabled);
    app.relations().linkMemos({f, d});
    // Stays empty when no question comes up, as the step below expects. Otherwise its words also
    // go through the check of texts near the end.
    QString mergeText;
    if (const std::optional<MergeQuestion> question = app.connectionsUI().mergeQuestion())
        mergeText = QStringLiteral("Merge ") + question->sourceNames.join(QStringLiteral(" and ")) + QStringLiteral(" into ") +
                    question->targetName + QLatin1Char('?');
    record.step(QStringLiteral("c asks nothing"), !app.connectionsUI().mergeQuestion().has_value());
    {
        // target is the copy from before the link, so its size plus one is the size expected now.
        // The count of songs must stay the same, even if the moved memo was the only one in its
        // old song.
        const std::optional<Song> now = linkFlowSongOf(app, moving);
        record.step(QStringLiteral("c only the chosen memo moved, toast '") + toast() + QLatin1Char('\''),
                    now && now->id == target.id && app.songs().state().songs.size() == savedState.songs.size() &&
                        now->memoIDs.size() == target.memoIDs.size() + 1 &&
                        toast() == QStringLiteral("Added to ") + target.name + QLatin1Char('.'));
    }
    linkFlowUndoThroughToast(app);
    record.step(QStringLiteral("c undo"), stateBack());
    app.cornerCards().setToast(std::nullopt);

    // d: memos already together change nothing.
    const LinkButton dMenu = app.relations().linkPlanLabel({d, e});
    // The words are the same as in case a, so only the disabled button tells that there is nothing
    // to do.
    record.step(QStringLiteral("d menu '") + dMenu.words + QLatin1Char('\''), dMenu.words == QLatin1String("Make a Song") && !dMenu.enabled);
    app.relations().linkMemos({d, e});
    record.step(QStringLiteral("d nothing"), stateBack());

    // e: a memo linked into a song and moved out again.
    app.relations().linkMemos({c, d});
    // The link and the move out are two separate changes, so two undos are needed: the first takes
    // back the move, the second the link.
    app.songs().moveMemos({c}, SongsModel::looseIdeasID());
    record.step(QStringLiteral("e removed from song"), !linkFlowSongOf(app, c));
    app.songs().undo();
    app.songs().undo();
    record.step(QStringLiteral("e undo both"), stateBack());

    // No text the user sees for these actions speaks of links or of merging into.
    LinkOutcome newSong{LinkChange::Kind::newSong, QStringLiteral("X"), std::nullopt};
    LinkOutcome joined{LinkChange::Kind::joined, QStringLiteral("X"), std::nullopt};
    // The library is back in its starting state, so the labels can be asked for again as the user
    // would see them.
    const QStringList texts{app.relations().linkPlanLabel({a, b}).words, app.relations().linkPlanLabel({c, d}).words, cMenu.words, dMenu.words,
                            newSong.message(), joined.message(), mergeText};
    bool wordsOk = true;
    // The texts hold song names as well. A song called "Blinking" would fail here, since "link" is
    // looked for anywhere in the lower-case text.
    for (const QString &text : texts)
        if (text.toLower().contains(QStringLiteral("link")) || text.startsWith(QStringLiteral("Merge into"))) {
            wordsOk = false;
            break;
        }
    record.step(QStringLiteral("no link words, never 'Merge into'"), wordsOk);

    // Clears what the cases left on screen, so no toast or undo button of the test stays behind
    // for the user.
    app.cornerCards().setToast(std::nullopt);
    app.connectionsUI().setToastAction(std::nullopt);
    app.connectionsUI().setLeaving({});
    const QString joinedLines = record.lines.join(QStringLiteral("; "));
    appLogger().log("Link flow: %{public}s", joinedLines);
    appLogger().log("Self test. link flow through the app holds: %{bool,public}d", record.passed);
    exampleNote(QStringLiteral("Link flow: ") + joinedLines);
    exampleNote(QStringLiteral("Self test. link flow through the app holds: ") +
                (record.passed ? QStringLiteral("true") : QStringLiteral("false")));
    return record.passed;
}

} // namespace vellory
