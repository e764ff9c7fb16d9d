/*
 * Types each style word into the live app's memo search and compares the style results, the page's
 * sections and the memo list with one another. The check first lets a running style fill end, then
 * goes through the styles, one renamed memo and the other spellings, and gathers a phrase for each
 * part into a single note. Search text, filters and tab are state shared with the app, so the
 * steps depend on their order, and the search is emptied at the end.
 */
#include "selfcheck/sessions18and19/style_search_check.h"

#include "analysis/goodbits/style_scoring.h"
#include "analysis/listening/styles.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/navigation/navigation_model.h"
#include "model/takes/goodbits_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "songs/songs_model.h"
#include "ui/memos/all_memos_view.h"
#include "ui/memos/memo_list.h"
#include "model/memolist/memo_list_model.h"

#include <QPointer>
#include <algorithm>

namespace vellory {
namespace {

QStringList memoIDsOf(const QList<Memo> &memos)
{
    QStringList ids;
    for (const Memo &memo : memos)
        ids << memo.id;
    return ids;
}

// The three checks of one style's results.
bool styleResultsHold(AppModel &app, MemoStyle style, const QString &word, const GoodBitsModel::StyleResults &results)
{
    // The scores are worked out afresh from each memo's facts, since the order of the results
    // alone cannot show that the limit was kept. A memo with no score for the style counts as 0.0
    // and so fails.
    QList<double> scores;
    for (const Memo &memo : results.soundsLike)
        scores << styleMatches(app.goodBitsModel().styleFacts(memo)).value(style, 0.0);
    const bool confident = confidentAndFalling(scores);
    const QList<MemoListSection> sections = AllMemosView::styleSections(results);
    bool heading = false;
    if (!results.soundsLike.isEmpty()) {
        heading = !sections.isEmpty() && sections.first().heading == QStringLiteral("Sounds like ") + word;
    } else {
        const QString nothing = QStringLiteral("Nothing sounds like ") + word + QStringLiteral(" yet.");
        // With nothing to list the page says it in its one line instead of a section.
        heading = sections.isEmpty() ? AllMemosView::styleEmptyText(results) == nothing
                                     : sections.first().note == nothing;
    }
    // The list model must hold the same memos in the same order, confident matches before
    // mentions. Comparing whole lists also catches a missing, extra or doubled memo.
    const bool order = memoIDsOf(app.memoListArea().memoList()) == memoIDsOf(results.soundsLike) + memoIDsOf(results.mentions);
    return confident && heading && order;
}

} // namespace

const QStringList &styleSpellings()
{
    static const QStringList forms{QStringLiteral("hiphop"), QStringLiteral("hip-hop"), QStringLiteral("Hip Hop"),
                                   QStringLiteral("rnb"),    QStringLiteral("R&B"),     QStringLiteral("r and b")};
    return forms;
}

bool confidentAndFalling(const QList<double> &scores)
{
    // Equal neighbours and a score of exactly 0.6 pass: 0.9, 0.7, 0.7 holds, while 0.7, 0.9 fails
    // at the second place. The test i > 0 keeps the first score from being compared with a place
    // before the list.
    for (qsizetype i = 0; i < scores.size(); ++i)
        if (scores[i] < 0.6 || (i > 0 && scores[i] > scores[i - 1]))
            return false;
    return true;
}

QCoro::Task<bool> styleSearchTest(AppModel &model)
{
    // The app can go away during a pause, so it is held weakly and tested again after each wait.
    QPointer<AppModel> app = &model;
    // At most 240 waits of half a second, two minutes in all. A look that finds nothing filling
    // goes on without a pause, so the remaining looks pass at once when the fill is over.
    for (int look = 0; look < 240; ++look) {
        if (!app || !app->listening().styles() || !app->listening().styles()->filling())
            continue;
        co_await pause(500);
    }
    if (!app)
        co_return false;
    // Filters left on could narrow the list and make it differ from the results.
    model.memoListArea().setActiveFilters({});
    model.navigation().showTab(AppTab::all);

    QStringList pieces;
    bool stylesHold = true;
    for (const MemoStyle style : allMemoStyles()) {
        const QString word = rawValue(style);
        if (!app)
            co_return false;
        app->memoListArea().setSearch(word);
        co_await pause(120);
        if (!app)
            co_return false;
        const std::optional<GoodBitsModel::StyleResults> results = app->goodBitsModel().styleResults();
        // Results for another style fail too: the word was read, but as the wrong one. The loop
        // goes on, so the note still covers the other styles.
        if (!results || results->query.style != style) {
            pieces << word + QStringLiteral(": not read as a style");
            stylesHold = false;
            continue;
        }
        pieces << word + QStringLiteral(": %1 sound like it, %2 mention it")
                             .arg(results->soundsLike.size())
                             .arg(results->mentions.size());
        stylesHold = styleResultsHold(*app, style, word, *results) && stylesHold;
    }

    bool namedListed = true;
    const QList<Memo> all = app->songs().allMemos();
    // The rename needs a memo without a junk reason. When there is none this part is skipped and
    // namedListed stays true, so an empty library does not fail here.
    const auto named = std::find_if(all.cbegin(), all.cend(),
                                    [&](const Memo &memo) { return !app->goodBitsModel().junkReasons().contains(memo.id); });
    if (named != all.cend()) {
        const QString id = named->id;
        // The floor is taken before the rename, so undoing down to it takes back the rename and
        // leaves earlier steps alone.
        const UndoFloor floor(app->songs());
        app->songs().renameMemo(id, QStringLiteral("Country roads idea"));
        app->memoListArea().setSearch(QStringLiteral("country"));
        co_await pause(150);
        if (!app)
            co_return false;
        const std::optional<GoodBitsModel::StyleResults> results = app->goodBitsModel().styleResults();
        // Either group will do, because the chosen memo may already sound like country and then
        // stands among the confident matches.
        namedListed = results && (memoIDsOf(results->mentions).contains(id) || memoIDsOf(results->soundsLike).contains(id));
        bool titled = false;
        if (results) {
            const QList<MemoListSection> sections = AllMemosView::styleSections(*results);
            titled = std::any_of(sections.cbegin(), sections.cend(), [](const MemoListSection &s) {
                return s.heading == QStringLiteral("Also mentions country");
            });
        }
        pieces << QStringLiteral("a memo named Country roads idea is under Also mentions: ") +
                      (namedListed && titled ? QStringLiteral("true") : QStringLiteral("false"));
        // Only the rename's own step: a rename that changed nothing made none.
        floor.undoToFloor(app->songs());
    }

    bool spellings = true;
    // The results are asked for straight after the search text is set, with no pause, and it only
    // counts whether there are any. The first form that fails ends the loop.
    for (const QString &form : styleSpellings()) {
        app->memoListArea().setSearch(form);
        if (!app->goodBitsModel().styleResults()) {
            spellings = false;
            break;
        }
    }
    app->memoListArea().setSearch(QStringLiteral("coun"));
    // "coun" begins a style word but is not a whole one, so no style results may come back.
    const bool halfWord = !app->goodBitsModel().styleResults();
    app->memoListArea().setSearch(QString());
    pieces << QStringLiteral("spellings ") + (spellings ? QStringLiteral("true") : QStringLiteral("false")) +
                  QStringLiteral(", half a word is an ordinary search ") +
                  (halfWord ? QStringLiteral("true") : QStringLiteral("false"));
    harnessNote(QStringLiteral("Style test: ") + pieces.join(QStringLiteral("; ")));
    app->navigation().showTab(AppTab::home);
    co_return stylesHold && spellings && halfWord && namedListed;
}

} // namespace vellory
