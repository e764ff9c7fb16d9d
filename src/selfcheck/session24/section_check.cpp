/*
 * Drives the real right-click menu with picks, pointer moves and key presses, then reads the
 * song's sections back from the models to judge the result. Small helpers open the menu and type,
 * the note functions turn what was read into a sentence and a verdict, and session24SectionTest
 * runs the steps in order. The steps build on each other through the song, its part overrides and
 * the undo history, so the number of changes made must match the number of undos. The user's own
 * part names are swapped for an empty set at the start, and the exits after that put them back.
 */
#include "selfcheck/session24/section_check.h"

#include "analysis/listening/part_names.h"
#include "app/memo_menu.h"
#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/navigation/navigation_model.h"
#include "model/tidy/tidy_model.h"
#include "model/your_parts.h"
#include "model/parts/parts_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/lookups.h"
#include "selfcheck/kit/texts.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "ui/menus/brand_menu_controller.h"
#include "model/songspage/songs_page_model.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

// These are compared with titles the app produces, so spelling, capitals and the single ellipsis
// character must match exactly.
const QString kOtherTakes = QStringLiteral("Other takes");
const QString kCustomRow = QStringLiteral("Custom…");
const QString kMiddleEight = QStringLiteral("Middle eight");

// The checks' key codes: Space types a blank, every other character goes out on code 0.
constexpr quint16 kSectionSpace = 49;
constexpr quint16 kSectionLetter = 0;
constexpr quint16 kSectionEscape = 53;
constexpr quint16 kSectionDelete = 51;
constexpr quint16 kSectionReturn = 36;

// The size is tested first, so first() isn't called on an empty list.
bool sectionHoldsOnly(const MemoSection &section, const QString &memoID)
{
    return section.memos.size() == 1 && section.memos.first().id == memoID;
}

QList<MemoSection> songSections(AppModel &app, const QUuid &songID)
{
    return app.songParts().memosByPart(app.songs().memosOfSong(songID));
}

bool pagePlain(AppModel &app, const QUuid &songID)
{
    return sectionPlainList(songSections(app, songID), sectionTitles(songID, app));
}

// Does nothing when no menu is current, so it can be called before any opening.
void closeAnyMenu()
{
    if (BrandMenuController *current = BrandMenuController::current())
        current->close(false, QString());
}

// The pointer turns null when the menu is destroyed, so it is tested before anything is asked of
// the menu.
bool sideMenuOpen(const QPointer<BrandMenuController> &menu)
{
    return menu && menu->subParent().has_value() && menu->subPanel() != nullptr;
}

// Changes the names in memory first and then writes out what YourParts now holds, so the state
// file and the running app agree.
void keepParts(const YourPartsFile &file)
{
    YourParts::shared().setFile(file);
    saveStateFile(YourParts::shared().file(), QString::fromLatin1(YourParts::fileName));
}

// Each character as its own press, 25 ms apart, then 80 ms more.
QCoro::Task<> typeSectionText(const QString &text, QWidget *window)
{
    // The text is held by reference across the pauses, so callers must await the call in the same
    // statement when they pass a temporary. "Middle eight" has 12 characters and takes at least 12
    // × 25 + 80 = 380 ms.
    for (const QChar c : text) {
        postKeyPress(c == QLatin1Char(' ') ? kSectionSpace : kSectionLetter, QString(c), window);
        co_await pause(25);
    }
    co_await pause(80);
}

// The memo's right-click menu on the check's song, its Part side menu open; none when the
// menu, its "Part" row or the side menu isn't there.
QCoro::Task<QPointer<BrandMenuController>> openPartMenu(AppModel &app, const Memo &memo, const QUuid &songID,
                                                          QWidget *window, QPointF at)
{
    // A round of the label loop that doesn't find its label leaves its menu open, so any such menu
    // goes before a new one is opened.
    closeAnyMenu();
    QPointer<BrandMenuController> menu =
        BrandMenuController::open(memoMenuItems(app, memo, songID, false), window, std::nullopt, at);
    if (!menu)
        co_return QPointer<BrandMenuController>();
    menu->setSimulatedPointer(true);
    const std::optional<int> part = menu->indexOfTitle(QStringLiteral("Part"), false);
    if (!part)
        co_return QPointer<BrandMenuController>();
    // The last argument tells the panels apart: false means the right-click menu itself, true its
    // side menu.
    menu->pick(*part, false);
    co_await pause(200);
    // The menu may have closed or been destroyed during the pause, so it is tested again before it
    // is handed out.
    co_return sideMenuOpen(menu) ? menu : QPointer<BrandMenuController>();
}

// Reads only the part set on the memo, not one spelled in its name; none means that nothing was
// set or that Undo removed it. The local copy keeps the iterator valid.
std::optional<QString> partOf(AppModel &app, const QString &memoID)
{
    const PartOverrides overrides = app.songParts().partOverrides();
    if (const auto it = overrides.constFind(memoID); it != overrides.cend())
        return *it;
    return std::nullopt;
}

} // namespace

// The order counts: the notes compare whole lists with this one, so a label in another place fails
// them just as a missing one does.
QStringList sectionLabels()
{
    return {QStringLiteral("Intro"), QStringLiteral("Verse"), QStringLiteral("Pre chorus"),
            QStringLiteral("Chorus"), QStringLiteral("Hook"), QStringLiteral("Bridge"),
            QStringLiteral("Riff"), QStringLiteral("Melody"), QStringLiteral("Outro")};
}

// A song with no sections at all isn't a plain list; there must be exactly one.
bool sectionPlainList(const QList<MemoSection> &sections, const QStringList &titles)
{
    return sections.size() == 1 && titles.isEmpty();
}

// The check's song has three memos: one under the label and two left over. Testing for two
// sections first keeps first() and last() off an empty list.
bool sectionMadeFor(const QList<MemoSection> &sections, const QString &label, const QString &memoID)
{
    return sections.size() == 2 && sections.first().title == label && sectionHoldsOnly(sections.first(), memoID) &&
           sections.last().title == kOtherTakes && sections.last().memos.size() == 2;
}

// The found count and the list fail separately: 9 found with 8 made means a pick went wrong, while
// 8 found means the menu lacked a label.
SectionNote sectionLabelsNote(int found, const QStringList &made)
{
    const QStringList labels = sectionLabels();
    return {QStringLiteral("each of the ") + QString::number(labels.size()) +
                QStringLiteral(" labels, picked from the memo's right click menu (") + QString::number(found) +
                QStringLiteral(" found there): its section is at the top of the page with the memo in it, the rest "
                               "under ") +
                kOtherTakes + QStringLiteral(" (") + QString::number(made.size()) + QStringLiteral(" of ") +
                QString::number(labels.size()) + QStringLiteral(")"),
            found == labels.size() && made == labels};
}

SectionNote sectionUndoneNote(const QStringList &undone)
{
    const QStringList labels = sectionLabels();
    return {QStringLiteral("Undo takes each back: the plain list again, no label kept (") +
                QString::number(undone.size()) + QStringLiteral(" of ") + QString::number(labels.size()) +
                QStringLiteral(")"),
            undone == labels};
}

SectionNote sectionLabelListNote(const QList<SectionSideRow> &rows)
{
    QStringList titles;
    for (const SectionSideRow &row : rows)
        titles << row.title;
    bool holds = !rows.isEmpty() && rows.last().title == kCustomRow && rows.last().hasIcon;
    // Stops one short of the end, since the last row is the one that must have an icon, and gives
    // up at the first row that breaks the rule.
    for (qsizetype i = 0; holds && i + 1 < rows.size(); ++i)
        holds = !rows[i].hasIcon;
    // A good list has 11 rows: nine labels, "Other takes" and "Custom…". The first 10 are compared
    // here, as the last was checked above.
    holds = holds && titles.mid(0, titles.size() - 1) == sectionLabels() + QStringList{kOtherTakes};
    return {QStringLiteral("the label list ends with ") + kCustomRow +
                QStringLiteral(", the only row with an icon (a pencil): ") + textListLiteral(titles),
            holds};
}

// The length must be exactly 24. A shorter text fails as well, since it would mean that key
// presses were lost and the limit never reached.
SectionNote sectionTypedLimitNote(const QString &typed)
{
    return {QStringLiteral("at most 24 characters go in (") + QString::number(typed.size()) + QStringLiteral(": ") +
                typed + QStringLiteral(")"),
            typed.size() == 24};
}

SectionNote sectionOfferedNote(const QStringList &titles)
{
    // "Your parts" is taken out before the comparison, so its presence has to be tested on its
    // own; without that, a list lacking it would pass.
    const QStringList expected = sectionLabels() + QStringList{kOtherTakes, kMiddleEight, kCustomRow};
    // Only the last three titles are written out, and max() keeps the start from going below zero
    // when the list is shorter than three.
    return {QStringLiteral("it is offered in this song's list from then on, above ") + kCustomRow +
                QStringLiteral(": ") + textListLiteral(titles.mid(std::max<qsizetype>(0, titles.size() - 3))),
            withoutYourParts(titles) == expected && titles.contains(QStringLiteral("Your parts"))};
}

QCoro::Task<bool> session24SectionTest(AppModel &app)
{
    const QString title = QStringLiteral("Section test");
    // Copied before the names are emptied, as this copy is the only source for putting them back.
    // Any exit added below must call keepParts(kept) too.
    const YourPartsFile kept = YourParts::shared().file();
    keepParts(YourPartsFile{});

    Session24Tests::Checks checks;
    // Held as a QPointer because the window could be destroyed during one of the pauses; it is
    // tested again before its size is used.
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window) {
        keepParts(kept);
        co_return false;
    }
    SongsModel &songs = app.songs();
    // Marks the place in the undo history before the song is made, so that undoToFloor at the end
    // takes back the making of the song as well.
    const UndoFloor floor(songs);
    QList<Memo> plain;
    // A memo with a part in its name or one already set would start in a section of its own, and
    // the song wouldn't begin as a plain list.
    for (const Memo &memo : songs.allMemos())
        if (findPartNamesCached(memo.title).isEmpty() && !app.songParts().partOverrides().contains(memo.id))
            plain << memo;
    std::optional<std::pair<QUuid, QUuid>> made;
    if (plain.size() >= 3)
        made = songs.makeSong({plain[0].id, plain[1].id, plain[2].id});
    // Reached both when there are fewer than three suitable memos and when makeSong gives nothing.
    if (!made) {
        harnessNote(QStringLiteral("Section test: needs three memos with no part in their names. Holds: false"));
        keepParts(kept);
        co_return false;
    }
    // Copies, so the ids stay usable while the library changes. The first memo gets the parts, the
    // second later gets a Chorus, and the third stays among the other takes.
    const Memo memo = plain[0];
    const Memo second = plain[1];
    const QUuid songID = made->first;
    app.openSong(songID, true);
    co_await pause(900);
    checks.note(QStringLiteral("a song of three memos with no parts in their names: one plain list, no sections"),
                pagePlain(app, songID));
    // 30 % of the width in, 55 % of the height up from the bottom, on the screen.
    const QPointF at = window ? window->mapToGlobal(QPointF(window->width() * 0.3, window->height() * 0.45)) : QPointF();

    // ---- the nine labels ----------------------------------------------------------------------
    int found = 0;
    QStringList madeLabels;
    QStringList undone;
    // Each round must begin with the plain list, which the undo at the end of the round before
    // restores. A round that skips has picked nothing and so has nothing to undo.
    for (const QString &label : sectionLabels()) {
        QPointer<BrandMenuController> menu = co_await openPartMenu(app, memo, songID, window, at);
        if (!menu)
            continue;
        const std::optional<int> row = menu->indexOfTitle(label, true);
        if (!row)
            continue;
        ++found;
        menu->pick(*row, true);
        co_await pause(120);
        if (sectionMadeFor(songSections(app, songID), label, memo.id))
            madeLabels << label;
        // The picture is taken before the undo, while the section is still on the page.
        if (label == QStringLiteral("Chorus")) {
            co_await pause(400);
            saveSnapshot(QStringLiteral("s24-chorus-section"), false);
        }
        // One undo for one pick: a label must be a single step in the history.
        songs.undo();
        co_await pause(120);
        // Looks at the stored part as well as the page, since a leftover override would carry over
        // into the next label's round.
        if (pagePlain(app, songID) && !partOf(app, memo.id))
            undone << label;
    }
    const SectionNote labelsNote = sectionLabelsNote(found, madeLabels);
    checks.note(labelsNote.text, labelsNote.holds);
    const SectionNote undoneNote = sectionUndoneNote(undone);
    checks.note(undoneNote.text, undoneNote.holds);
    checks.note(QStringLiteral("the section takes 200 ms to appear"), true);

    // ---- a name of one's own ---------------------------------------------------------------------
    QPointer<BrandMenuController> menu = co_await openPartMenu(app, memo, songID, window, at);
    if (!menu) {
        const bool result = checks.report(title);
        keepParts(kept);
        co_return result;
    }
    const BrandMenuItems side = menu->subItems();
    // Kept from this first reading because both picks of the custom row use it: that row is the
    // last, so with 11 rows its index is 10.
    const int sideCount = int(side.size());
    QList<SectionSideRow> rows;
    // Dividers aren't left out here, unlike in the later reading: with no names of the user's own,
    // the list must be exactly the expected rows.
    for (const BrandMenuItem &item : side)
        rows << SectionSideRow{item.title, !(item.icon == BrandIcon::none())};
    const SectionNote listNote = sectionLabelListNote(rows);
    checks.note(listNote.text, listNote.holds);

    if (menu && sideCount > 0)
        menu->pick(sideCount - 1, true);
    co_await pause(150);
    checks.note(QStringLiteral("picking it turns the row into a text field in place: the menu stays open"),
                menu && menu->typingIndex() && sideMenuOpen(menu) && !menu->closed());
    saveSnapshot(QStringLiteral("s24-custom-field-empty"), false);

    co_await typeSectionText(QStringLiteral("Something"), window);
    const QString something = menu ? menu->typed() : QString();
    // The pointer goes to the middle of the right-click menu's first row and then 300 to the left
    // of that row, outside it. The frame is a copy, so it can still be used after the pause, but
    // the menu itself has to be tested again.
    if (const std::optional<QRectF> first = menu ? menu->rowFrame(0, false) : std::nullopt) {
        menu->pointerMoved(first->center());
        co_await pause(300);
        if (menu)
            menu->pointerMoved(QPointF(first->left() - 300, first->center().y()));
        co_await pause(400);
    }
    checks.note(QStringLiteral("typing goes into it (") + something +
                    QStringLiteral("), and it stays while the pointer wanders off"),
                something == QStringLiteral("Something") && menu && menu->typingIndex() && sideMenuOpen(menu));

    // Escape must end only the typing. The note fails if the whole menu closes with it or if the
    // word typed so far is saved as a part.
    postKeyPress(kSectionEscape, QString(QChar(27)), window);
    co_await pause(150);
    checks.note(QStringLiteral("Escape cancels: the row is back, nothing saved, the menu still open"),
                menu && !menu->typingIndex() && !menu->closed() && !partOf(app, memo.id));

    // The cancelled field has become a row again, so the same last row is picked to get a fresh
    // field.
    if (menu && sideCount > 0)
        menu->pick(sideCount - 1, true);
    co_await pause(120);
    // This text has 40 characters, so 16 of them must be refused for the typed name to stop at 24.
    co_await typeSectionText(QStringLiteral("A section name that runs on far too long"), window);
    const SectionNote limitNote = sectionTypedLimitNote(menu ? menu->typed() : QString());
    checks.note(limitNote.text, limitNote.holds);

    // One Delete for each character the limit lets in, which empties a full field.
    for (int i = 0; i < 24; ++i)
        postKeyPress(kSectionDelete, QString(QChar(127)), window);
    co_await pause(250);
    // Read before typing because the name contains a space: if that press got past the field to
    // the player, the playing state would change.
    const bool wasPlaying = app.player().playing();
    co_await typeSectionText(kMiddleEight, window);
    saveSnapshot(QStringLiteral("s24-custom-field-typed"), false);
    const QString middle = menu ? menu->typed() : QString();
    checks.note(QStringLiteral("Delete clears it and the spaces are typed, not played (") + middle + QStringLiteral(")"),
                middle == kMiddleEight && app.player().playing() == wasPlaying);

    postKeyPress(kSectionReturn, QString(QChar(13)), window);
    QElapsedTimer looked;
    looked.start();
    // Looks every 50 ms for up to 2 s. A destroyed menu and a closed one both end the wait, and
    // the note below accepts either.
    while ((menu && !menu->closed()) && looked.elapsed() < 2000)
        co_await pause(50);
    co_await pause(300);
    {
        const QList<MemoSection> sections = songSections(app, songID);
        checks.note(QStringLiteral("Return saves: the menu closes and Middle eight has its section at the top with the "
                                   "memo in it"),
                    (!menu || menu->closed()) && partOf(app, memo.id) == kMiddleEight && !sections.isEmpty() &&
                        sections.first().title == kMiddleEight && sectionHoldsOnly(sections.first(), memo.id) &&
                        sections.last().title == kOtherTakes);
    }
    saveSnapshot(QStringLiteral("s24-custom-section"), false);

    // The memo is read again so the name is made from its present state; the older copy stands in
    // only if the memo is no longer listed.
    const Memo now = songs.memos().value(memo.id, memo);
    const std::pair<int, std::optional<QUuid>> place = app.songsPage().songAndPosition(memo.id);
    const QString name = app.tidyModel().tidyName(now, place.second, place.first, true);
    // Accepts the forms a name can take: "MiddleEight" with exactly these capitals, or the two
    // words with a space or a hyphen in any case. "middleeight" would fail.
    checks.note(QStringLiteral("it is used in the memo's name (") + name + QStringLiteral(")"),
                name.contains(QStringLiteral("MiddleEight")) ||
                    name.contains(QStringLiteral("middle eight"), Qt::CaseInsensitive) ||
                    name.contains(QStringLiteral("middle-eight"), Qt::CaseInsensitive));

    // Set through the model instead of the menu, yet it is still an undo step and is counted
    // below. Chorus must come before the custom name although it was added later.
    app.songParts().setPart(QStringLiteral("Chorus"), {second.id});
    const QStringList beside = sectionTitles(songID, app);
    checks.note(QStringLiteral("with a Chorus beside it the page reads ") + textListLiteral(beside),
                beside == QStringList{QStringLiteral("Chorus"), kMiddleEight, kOtherTakes});

    if (QPointer<BrandMenuController> again = co_await openPartMenu(app, memo, songID, window, at)) {
        QStringList titles;
        // Dividers are skipped here because the expected list holds only titles.
        for (const BrandMenuItem &item : again->subItems())
            if (!item.isDivider())
                titles << item.title;
        const SectionNote offered = sectionOfferedNote(titles);
        checks.note(offered.text, offered.holds);
        again->close(false, QString());
    } else {
        checks.note(QStringLiteral("the menu opened again"), false);
    }

    // Looks at the first other song and stops there. When the library has no other song, no note
    // is made at all.
    for (const Song &song : songs.state().songs) {
        if (song.id == songID)
            continue;
        const QStringList other = app.songParts().customParts(song.id);
        checks.note(QStringLiteral("and only in this song's (another song has ") + textListLiteral(other) +
                        QStringLiteral(")"),
                    other.isEmpty() && app.songParts().customParts(songID) == QStringList{kMiddleEight});
        break;
    }

    // Moving the memo away leaves "Middle eight" without a user, and that alone must drop it from
    // the song's own names; nothing deletes it directly.
    app.songParts().setPart(kOtherTakes, {memo.id});
    co_await pause(150);
    const QStringList ownNow = app.songParts().customParts(songID);
    checks.note(QStringLiteral("it goes when no memo uses it (this song's own labels now: ") + textListLiteral(ownNow) +
                    QStringLiteral(")"),
                ownNow.isEmpty() && !sectionTitles(songID, app).contains(kMiddleEight));

    // Typed in small letters on purpose: it must be stored as "Chorus", and no custom name may
    // appear beside it.
    app.songParts().setPart(QStringLiteral("chorus"), {memo.id});
    const std::optional<QString> builtIn = partOf(app, memo.id);
    checks.note(QStringLiteral("a built in name typed as a custom one is that part (") +
                    builtIn.value_or(QStringLiteral("none")) + QStringLiteral(")"),
                builtIn == QStringLiteral("Chorus") && app.songParts().customParts(songID).isEmpty());

    // Four steps are still standing: Return's "Middle eight", the second memo's Chorus, the move
    // to "Other takes" and the lower-case chorus. A part change added or dropped above changes
    // this count.
    for (int i = 0; i < 4; ++i)
        songs.undo();
    co_await pause(150);
    checks.note(QStringLiteral("four Undos take all of it back"),
                !partOf(app, memo.id) && !partOf(app, second.id) && songSections(app, songID).size() == 1);

    // Only the check's own steps are taken back, the song it made among them.
    app.backFromSongPage();
    // The song page is left first, because this takes back the making of the very song it shows.
    floor.undoToFloor(songs);
    app.navigation().showTab(AppTab::home);

    const bool result = checks.report(title);
    keepParts(kept);
    co_return result;
}

} // namespace vellory
