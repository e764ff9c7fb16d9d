/*
 * Judges the library after a launch against the record a names break left behind, and writes the
 * verdict as a report line. The flow waits for the Songs screen, then one overload of
 * namesRepairHolds reads the record and hands it to the other, which does the judging. That one
 * passes the same notes and holds flag to each noteCheck, while the helpers turn model state into
 * text and maps that can be set beside the record. The checks of names and songs come before
 * repairNames is called again, so they judge what the launch left and not what that second call
 * does.
 */
#include "selfcheck/session23/names_repair_check.h"

#include "library/memo.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session23/session23_pieces.h"
#include "songs/name_words.h"
#include "songs/songs_model.h"
#include "songs/wild_names.h"
#include "store/state_file.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace vellory::Session23Tests {
namespace {

// Original titles to look up among the memos; the bad name of each is then found in the record by
// the memo's id. The list is static, so the returned reference stays good.
const QStringList &repairExampleTitles()
{
    static const QStringList titles{QStringLiteral("Orla_VocalMelody_Upbeat"), QStringLiteral("Orla_VocalMelody_Upbeat_V2"),
                                    QStringLiteral("Casimir70s_Talking")};
    return titles;
}

// The first match in list order wins when two memos share an original title. It gives a copy, so
// the result does not depend on the list staying alive.
std::optional<Memo> repairFirstOriginallyTitled(const QList<Memo> &memos, const QString &title)
{
    for (const Memo &memo : memos)
        if (memo.originalTitle == title)
            return memo;
    return std::nullopt;
}

// Ids are compared as upper-case text without braces, the form namesRepairHolds also uses for its
// own map of songs; a key in lower case finds nothing. The pointer leads into state.songs, so
// don't keep it past a change to that list.
const Song *repairSongWithID(const SortState &state, const QString &id)
{
    for (const Song &song : state.songs)
        if (song.id.toString(QUuid::WithoutBraces).toUpper() == id)
            return &song;
    return nullptr;
}

// No id and an id without a given name both end as an empty string, so callers test the result
// with isEmpty.
QString repairDisplayName(const AppModel &model, const std::optional<QString> &id)
{
    return id ? model.songs().names().value(*id) : QString();
}

} // namespace

QString repairReportText(const TidyModel::NamesRepairReport &report)
{
    return QString::number(report.back) + QStringLiteral(" back to their own name, ") + QString::number(report.mended) +
           QStringLiteral(" mended, ") + QString::number(report.kept) + QStringLiteral(" kept, ") +
           QString::number(report.typedByHand) + QStringLiteral(" typed and untouched, ") +
           QString::number(report.waiting) + QStringLiteral(" gone");
}

QStringList oldSongNameLines(const QMap<QString, QString> &oldSongNames, const AppModel &model)
{
    QStringList lines;
    // The map runs in key order, so the lines come out by song id; a caller that wants them by
    // text has to sort them.
    for (auto it = oldSongNames.cbegin(); it != oldSongNames.cend(); ++it) {
        const Song *song = repairSongWithID(model.songs().state(), it.key());
        lines << it.value() + QStringLiteral(" is ") + (song ? song->name : QStringLiteral("?"));
    }
    return lines;
}

// A memo that has lost its given name drops out just like one whose name changed, so comparing the
// sizes of the two maps is enough to show that all entries survived.
QMap<QString, QString> namesStillGiven(const QMap<QString, QString> &names, const AppModel &model)
{
    QMap<QString, QString> still;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (nameIsStill(it.value(), it.key(), model.songs()))
            still.insert(it.key(), it.value());
    return still;
}

// Goes over the memos twice: the first pass counts how many titles share a stem, the second needs
// those finished counts to tell whether a title belongs to a numbered series before asking if it
// is wild.
QStringList neverWildProblems(const QList<Memo> &memos, const QString &typedID)
{
    // Needs white space before the digits: "Idea 12" becomes "Idea", while "Idea12" stays whole.
    static const QRegularExpression trailingNumber(QStringLiteral("\\s+\\d+$"));
    QHash<QString, int> stemCounts;
    for (const Memo &memo : memos) {
        // Titles with an underscore add nothing to the series counts, but the second pass still
        // checks them.
        if (memo.originalTitle.contains(QLatin1Char('_')))
            continue;
        // Works on a copy because remove() changes the string in place. A title such as " 12"
        // leaves an empty stem, which is not counted.
        const QString stem = QString(memo.originalTitle).remove(trailingNumber).toLower();
        if (!stem.isEmpty())
            ++stemCounts[stem];
    }
    QStringList problems;
    for (const Memo &memo : memos) {
        // The memo typed by hand is meant to differ from its original title. It is left out here
        // but still counted in the stems above.
        if (memo.id == typedID)
            continue;
        const std::optional<QString> stem = dropTrailingNumber(memo.originalTitle);
        // A series takes at least three titles: "Idea 1", "Idea 2" and "Idea 3" give the stem
        // "idea" a count of 3, and 3 > 2. The lookup finds that count when dropTrailingNumber
        // gives the stem in the same lower-case form.
        const bool inSeries = stem && stemCounts.value(*stem) > 2;
        // No kind means the original title is not wild, so the memo must show exactly that title;
        // wild ones are passed over here and judged through the record instead.
        if (!WildNames::kindLooseSplit(memo.originalTitle, inSeries, {}) && memo.title != memo.originalTitle)
            problems << memo.originalTitle + QStringLiteral(" shows ") + memo.title;
    }
    return problems;
}

bool namesRepairHolds(AppModel &model, const BrokenLibrary &record)
{
    QStringList notes;
    bool holds = true;
    SongsModel &songs = model.songs();
    TidyModel &tidy = model.tidyModel();
    const QList<Memo> memos = songs.allMemos();

    // Read before repairNames is called again further down, so the note tells of the launch's own
    // repair.
    const std::optional<TidyModel::NamesRepairReport> &ran = tidy.lastNamesRepair();
    noteCheck(QStringLiteral("the repair ran at this launch: ") + (ran ? repairReportText(*ran) : QStringLiteral("it didn't")),
              ran.has_value(), notes, holds);

    // Each example must be present, show its original title and have no entry left in names(): a
    // given name that merely equals the title fails too. A memo missing from the library or from
    // the record shows as "?" in the note.
    for (const QString &title : repairExampleTitles()) {
        const std::optional<Memo> memo = repairFirstOriginallyTitled(memos, title);
        const QString badName = memo ? record.bad.value(memo->id, QStringLiteral("?")) : QStringLiteral("?");
        noteCheck(badName + QStringLiteral(" is ") + (memo ? memo->title : QStringLiteral("missing")) + QStringLiteral(" again"),
                  memo && memo->title == title && !songs.names().contains(memo->id), notes, holds);
    }

    // The note quotes at most five problems, but a single one is enough to fail it.
    const QStringList problems = neverWildProblems(memos, record.typedID);
    noteCheck(QStringLiteral("every name that was never wild is back") +
                  (problems.isEmpty() ? QString()
                                      : QStringLiteral(" (") + problems.mid(0, 5).join(QStringLiteral(" | ")) +
                                            QStringLiteral(")")),
              problems.isEmpty(), notes, holds);

    const auto typed = songs.memos().constFind(record.typedID);
    // The end test comes first, so a memo that has vanished fails the note without the iterator
    // being read. The id must also still be among the hand-named ones, not just carry the right
    // text.
    noteCheck(QStringLiteral("the name typed by hand is untouched"),
              typed != songs.memos().constEnd() && typed->title == record.typedName &&
                  songs.handNamed().contains(record.typedID),
              notes, holds);

    // With nothing recorded as fine this reads "0 of 0" and holds.
    noteCheck(QString::number(namesStillGiven(record.fine, model).size()) + QStringLiteral(" of ") +
                  QString::number(record.fine.size()) + QStringLiteral(" wild names the app named well are as they were"),
              namesStillGiven(record.fine, model).size() == record.fine.size(), notes, holds);

    if (record.doubledID) {
        const QString now = repairDisplayName(model, record.doubledID);
        // Stays empty when the record has no bad name for this memo. The new name is then judged
        // without the comparison, needing only to be there and to repeat no word.
        const std::optional<QString> was = record.bad.contains(*record.doubledID)
                                               ? std::optional(record.bad.value(*record.doubledID))
                                               : std::nullopt;
        noteCheck(QStringLiteral("a wild name that said a word twice is mended: ") + was.value_or(QString()) +
                      QStringLiteral(" is ") + now,
                  !now.isEmpty() && !WildNames::repeatsItself(now) && (!was || now != *was), notes, holds);
    }
    if (record.oldSongID) {
        const QString now = repairDisplayName(model, record.oldSongID);
        noteCheck(QStringLiteral("a wild name that began with its song's old name begins with the real one: ") +
                      record.bad.value(*record.oldSongID) + QStringLiteral(" is ") + now,
                  now.startsWith(QStringLiteral("Orla_")), notes, holds);
    }

    // Built in the record's shape, song id to memo ids, so one comparison covers songs made, lost
    // or changed. The memo lists compare in order, so a reshuffle inside a song fails as well.
    QMap<QString, QStringList> songsNow;
    for (const Song &song : songs.state().songs)
        songsNow.insert(song.id.toString(QUuid::WithoutBraces).toUpper(), song.memoIDs);
    noteCheck(QStringLiteral("no memo changed song and no song was made or lost"),
              songsNow == record.songs && songs.state().looseIDs == record.loose, notes, holds);

    QStringList lines = oldSongNameLines(record.oldSongNames, model);
    std::sort(lines.begin(), lines.end());
    // Starts false for an empty record: with no old names to look at, the loop below would
    // otherwise prove nothing and still pass.
    bool realNames = !record.oldSongNames.isEmpty();
    for (auto it = record.oldSongNames.cbegin(); it != record.oldSongNames.cend(); ++it) {
        const Song *song = repairSongWithID(songs.state(), it.key());
        // The real name must be a shorter beginning of the old one: "Orla" passes against "Orla
        // Vocal Melody Upbeat", the old name itself does not. The empty test is needed because any
        // text starts with an empty one.
        realNames = realNames && song && !song->name.isEmpty() && song->name != it.value() && it.value().startsWith(song->name);
    }
    const bool orla = std::any_of(songs.state().songs.cbegin(), songs.state().songs.cend(),
                                  [](const Song &s) { return s.name == QLatin1String("Orla"); });
    const QStringList oldNames = record.oldSongNames.values();
    noteCheck(QStringLiteral("songs with the old rules' names have their real names: ") + textListLiteral(lines),
              realNames && orla && oldNames.contains(QStringLiteral("Orla Vocal Melody Upbeat")) &&
                  songs.state().rulesVersion == 3,
              notes, holds);

    // A file that can't be loaded counts as an empty map, which fails the check below as soon as
    // the record holds one bad name.
    const QHash<QString, QString> before =
        loadStateFile<QHash<QString, QString>>(QStringLiteral("names-before-session23.json")).value_or(QHash<QString, QString>());
    bool kept = true;
    // contains() is asked as well because value() gives an empty string for a missing key, which
    // would match an empty recorded name.
    for (auto it = record.bad.cbegin(); it != record.bad.cend(); ++it)
        kept = kept && before.contains(it.key()) && before.value(it.key()) == it.value();
    noteCheck(QStringLiteral("the names as they were are kept (") + QString::number(before.size()) +
                  QStringLiteral(" in names-before-session23.json)"),
              kept, notes, holds);

    // Copied before the second repair so there is something to compare with. This check stays last
    // because repairNames acts on the live library; it holds when the report equals a default one,
    // the names are unchanged and the setting is on.
    const QHash<QString, QString> namesBefore = songs.names();
    const TidyModel::NamesRepairReport again = tidy.repairNames();
    noteCheck(QStringLiteral("asked again, the repair does nothing"),
              again == TidyModel::NamesRepairReport{} && songs.names() == namesBefore &&
                  Defaults::shared().boolValue(QStringLiteral("namesRepaired23")),
              notes, holds);

    harnessNote(resultLine(QStringLiteral("Names repair test"), notes, holds));
    return holds;
}

bool namesRepairHolds(AppModel &model)
{
    const std::optional<BrokenLibrary> record = readBrokenLibrary();
    if (!record) {
        harnessNote(QString::fromLatin1(kNoBrokenLibraryLine));
        return false;
    }
    return namesRepairHolds(model, *record);
}

// The model is held through a QPointer because the app can go away during a pause, so it is tested
// again after each one. The looks add up to 60 seconds; if the Songs screen hasn't come by then,
// the verdict still runs on whatever is there.
QCoro::Task<bool> session23NamesRepairFlow(AppModel &model)
{
    QPointer<AppModel> app = &model;
    for (int look = 0; look < 240; ++look) {
        if (!app || (app->screen() == Screen::songs && !app->isLoadingSongs()))
            break;
        co_await pause(250);
    }
    co_await pause(1500);
    if (!app)
        co_return false;
    co_return namesRepairHolds(*app);
}

} // namespace vellory::Session23Tests
