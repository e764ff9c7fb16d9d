/*
 * Drives one self-check that types a part into the Custom row of one song's memo menu, looks for
 * it in another song's menu, runs its trash action and then undoes that. The menus are judged as
 * rows from partMenuRows, which are built again after the trash and after the undo. The part list
 * and the memo overrides are copied before the first change and put back after the report, so an
 * early exit added between those two points would leave the test's part behind.
 */
#include "selfcheck/session26/your_parts_check.h"

#include "analysis/listening/part_names.h"
#include "model/app_model.h"
#include "model/parts/parts_model.h"
#include "model/your_parts.h"
#include "platform/harness_note.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/session26/part_d_routines.h"
#include "songs/songs_model.h"

#include <QRandomGenerator>

namespace vellory {
namespace {

QString partsTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The rows as titles, a divider as "-".
QStringList rowTitleList(const BrandMenuItems &rows)
{
    QStringList titles;
    for (const BrandMenuItem &row : rows)
        titles << (row.isDivider() ? QStringLiteral("-") : row.title);
    return titles;
}

qsizetype indexWhere(const BrandMenuItems &rows, const std::function<bool(const BrandMenuItem &)> &test)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (test(rows[i]))
            return i;
    return -1;
}

// With withTrailing the row must also carry a trailing control, so the last step can ask for the
// part together with its icon and not just for a row of that title.
bool hasPartRow(const BrandMenuItems &rows, const QString &name, bool withTrailing)
{
    return std::any_of(rows.cbegin(), rows.cend(), [&](const BrandMenuItem &row) {
        return row.title == name && (!withTrailing || row.trailing.has_value());
    });
}

// Gives false both for a memo with no override and for one set to another part.
bool memoHasPart(const AppModel &app, const QString &memoID, const QString &name)
{
    const auto found = app.songParts().partOverrides().constFind(memoID);
    return found != app.songParts().partOverrides().cend() && *found == name;
}

} // namespace

const QStringList &builtInPartTitles()
{
    static const QStringList titles{
        QStringLiteral("Intro"),  QStringLiteral("Verse"),  QStringLiteral("Pre chorus"), QStringLiteral("Chorus"),
        QStringLiteral("Hook"),   QStringLiteral("Bridge"), QStringLiteral("Riff"),       QStringLiteral("Melody"),
        QStringLiteral("Outro"),  QStringLiteral("Other takes"),
    };
    return titles;
}

bool undoTrashStep(SongsModel &songs, const UndoFloor &floor, bool trashRan)
{
    // Both tests are needed: a trash action that ran may still have recorded no step, and the
    // newest step would then be one from before it.
    if (!trashRan || floor.reached(songs))
        return false;
    songs.undo();
    return true;
}

QCoro::Task<bool> session26YourPartsTest(AppModel &app)
{
    Session24Tests::Checks checks;
    SongsModel &songs = app.songs();
    QList<std::pair<QUuid, Memo>> picked;
    // Takes the first memo of each of the first two songs that have any, so the part is typed in
    // one song and looked for in another.
    for (const Song &song : songs.state().songs) {
        const QList<Memo> memos = songs.memosOfSong(song.id);
        if (!memos.isEmpty())
            picked.append({song.id, memos.first()});
        if (picked.size() == 2)
            break;
    }
    // This exit comes before anything is changed, so there is nothing to put back.
    if (picked.size() < 2) {
        harnessNote(QStringLiteral("Your parts test: needs two songs with a memo each. Holds: false"));
        co_return false;
    }
    const auto [songA, memoA] = picked[0];
    const auto [songB, memoB] = picked[1];

    YourParts &parts = YourParts::shared();
    // Held by value because both stores change below; these two are what the end of the check
    // restores.
    const YourPartsFile partsFound = parts.file();
    const PartOverrides overridesFound = app.songParts().partOverrides();
    // The number runs from 100 to 999, as bounded(900) gives 0 to 899; a draw of 317 makes "B
    // section 417". A random name is unlikely to meet a part that is already in the list.
    const QString typed =
        QStringLiteral("B section ") + QString::number(QRandomGenerator::system()->bounded(900) + 100);

    BrandMenuItems rowsA = partMenuRows(memoA, songA, app);
    bool typedIn = false;
    // Calling the row's save stands in for typing into the field. The isInput() test comes first
    // because std::get throws on another alternative; without such a row typedIn stays false and
    // the first note fails.
    if (!rowsA.isEmpty() && rowsA.last().isInput()) {
        std::get<BrandMenuItem::Input>(rowsA.last().kind).save(typed);
        typedIn = true;
    }
    co_await pause(300);

    // The lookups go by the cleaned name, not by the raw text handed to save.
    const QString clean = cleanPartName(typed);
    const bool setOnMemo = memoHasPart(app, memoA.id, clean);
    BrandMenuItems rowsB = partMenuRows(memoB, songB, app);
    const QStringList titlesB = rowTitleList(rowsB);
    const qsizetype heading =
        indexWhere(rowsB, [](const BrandMenuItem &row) { return row.heading && row.title == QLatin1String("Your parts"); });
    const qsizetype part = indexWhere(rowsB, [&clean](const BrandMenuItem &row) { return row.title == clean; });

    const QStringList &builtIns = builtInPartTitles();
    // Capped by the menu's length, so the iterator range for noneOnBuiltIn stays inside rowsB. A
    // menu of 8 rows gives 8, and builtInsFirst then fails because 8 is not 10.
    const qsizetype firstCount = std::min<qsizetype>(builtIns.size(), rowsB.size());
    const bool builtInsFirst = titlesB.mid(0, firstCount) == builtIns.mid(0, firstCount) && firstCount == builtIns.size();
    // A heading at 0 or not found (-1) fails before rowsB[heading - 1] is read. A passing menu has
    // the built-in parts at 0 to 9, the divider at 10, the heading at 11 and the part at 12 or
    // later.
    const bool dividerThenHeading = heading > 0 && part >= 0 && rowsB[heading - 1].isDivider() && heading < part;
    const bool cantPick = heading >= 0 && (!rowsB[heading].enabled || rowsB[heading].isDivider());
    const bool trashIcon = part >= 0 && rowsB[part].trailing && rowsB[part].trailing->symbol == QLatin1String("trash");
    const bool noneOnBuiltIn = std::none_of(rowsB.cbegin(), rowsB.cbegin() + firstCount,
                                            [](const BrandMenuItem &row) { return row.trailing.has_value(); });
    const bool customLast =
        !rowsB.isEmpty() && rowsB.last().title == QStringLiteral("Custom\u2026") && rowsB.last().isInput();
    checks.note(QStringLiteral("a part typed into Custom\u2026 in one song (") + partsTrueFalse(typedIn) +
                    QStringLiteral(", set on the memo: ") + partsTrueFalse(setOnMemo) +
                    QStringLiteral(") is in another song's Parts menu: ") + quotedList(titlesB.mid(std::max<qsizetype>(0, titlesB.size() - 5))) +
                    QStringLiteral("; the built in parts come first (") + partsTrueFalse(builtInsFirst) +
                    QStringLiteral("), then a divider and the heading \"Your parts\" (") +
                    partsTrueFalse(dividerThenHeading) + QStringLiteral("; it can't be picked: ") +
                    partsTrueFalse(cantPick) + QStringLiteral("), the part with a trash icon (") +
                    partsTrueFalse(trashIcon) + QStringLiteral("; none on a built in part: ") +
                    partsTrueFalse(noneOnBuiltIn) + QStringLiteral("), and Custom\u2026 last (") +
                    partsTrueFalse(customLast) + QLatin1Char(')'),
                typedIn && setOnMemo && builtInsFirst && dividerThenHeading && cantPick && trashIcon && noneOnBuiltIn &&
                    customLast);

    // The newest step before the trash: the undo below takes back the trash alone.
    const UndoFloor beforeTrash(songs);
    // Stays false when the part has no row or no trash action, and the undo below is then left
    // out.
    bool trashRan = false;
    if (part >= 0 && rowsB[part].trailing && rowsB[part].trailing->run) {
        rowsB[part].trailing->run();
        trashRan = true;
    }
    co_await pause(300);

    // Both menus are built anew, and the indexes found earlier belong to the old rows, so from
    // here on the part is looked up by name.
    rowsB = partMenuRows(memoB, songB, app);
    rowsA = partMenuRows(memoA, songA, app);
    const bool outOfBoth = !hasPartRow(rowsB, clean, false) && !hasPartRow(rowsA, clean, false);
    // Trashing a part takes it off the menus only; a memo already set to it is expected to keep
    // its override.
    const bool keepsIt = memoHasPart(app, memoA.id, clean);

    undoTrashStep(songs, beforeTrash, trashRan);
    co_await pause(300);

    rowsB = partMenuRows(memoB, songB, app);
    const bool back = hasPartRow(rowsB, clean, true);
    checks.note(QStringLiteral("the trash takes it out of both songs' menus (") + partsTrueFalse(outOfBoth) +
                    QStringLiteral("); the memo already in that part keeps it (") + partsTrueFalse(keepsIt) +
                    QStringLiteral("); Ctrl+Z brings the part back (") + partsTrueFalse(back) + QLatin1Char(')'),
                outOfBoth && keepsIt && back);

    // The verdict is settled before the restore. The overrides are set first and saved second, so
    // that the save writes the map as it was found.
    const bool holds = checks.report(QStringLiteral("Your parts test"));
    parts.restore(partsFound);
    app.songParts().setPartOverrides(overridesFound);
    app.songParts().savePartOverrides();
    co_return holds;
}

} // namespace vellory
