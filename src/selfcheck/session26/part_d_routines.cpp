/*
 * Turns menus, pages, marks, tool tips and player state into plain values that a check can
 * compare. The menu predicates work on titles: rows are first reduced to a string list without
 * dividers, and the exact-order tests run on that list. The pickers return an empty optional when
 * nothing fits, so a caller has to test before using the result. The sound checks read the player
 * once into a SoundReading and judge that copy, which lets the same judgement run on a reading
 * made by hand. The mark waits return tasks that do their work only when awaited to the end.
 */
#include "selfcheck/session26/part_d_routines.h"

#include "app/memo_menu.h"
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "playback/player.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/marks.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/menus/brand_menu_controller.h"
#include "model/playing/playing_model.h"

#include <QLocale>
#include <QWidget>

namespace vellory {
namespace {

const QString kInfo = QStringLiteral("Info");

bool rowTitled(const BrandMenuItems &items, const QString &title)
{
    return std::any_of(items.cbegin(), items.cend(), [&title](const BrandMenuItem &row) { return row.title == title; });
}

// Seven significant digits in 'g' form drop a trailing zero fraction, so 1.0 first comes out as
// "1" and gets ".0" added, while 1.25 is left as it is. A text with an exponent, such as "1e-05",
// must not get the ending, and neither must nan or inf.
QString floatText(float value)
{
    // One decimal at least, as a float's plain text form reads ("1.0", "1.25").
    QString text = QString::number(double(value), 'g', 7);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("nan"))
        && !text.contains(QLatin1String("inf")))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

std::optional<Song> songWithThreeMemos(const QList<Song> &songs, const SongsModel &model)
{
    for (const Song &song : songs)
        if (model.memosOfSong(song.id).size() > 2)
            return song;
    return std::nullopt;
}

std::optional<Memo> firstMemoInNoSong(const QList<Memo> &memos, const SongsModel &songs)
{
    for (const Memo &memo : memos)
        if (!songs.songByMemo().contains(memo.id))
            return memo;
    return std::nullopt;
}

// The map is held in one local because the iterator and the end it is compared with must come from
// the same container. The end test comes first, since a memo in no song has no entry to read a
// song id from.
bool memoOutsideSong(const Memo &memo, const SongsModel &songs, const QUuid &song)
{
    const auto &map = songs.songByMemo();
    const auto found = map.constFind(memo.id);
    return found == map.cend() || found->first != song;
}

QStringList menuTitles(const BrandMenuItems &items)
{
    QStringList titles;
    for (const BrandMenuItem &row : items)
        if (!row.isDivider())
            titles << row.title;
    return titles;
}

QStringList menuTitles(const CatcherEntry &entry) { return menuTitles(entry.items); }

QList<QStringList> menuTitleLists(const QList<CatcherEntry> &found)
{
    QList<QStringList> lists;
    for (const CatcherEntry &entry : found)
        lists << menuTitles(entry);
    return lists;
}

// An open menu made only of dividers gives the same empty list as no menu at all, so this cannot
// be used to tell whether a menu is open.
QStringList openMenuTitles()
{
    const BrandMenuController *menu = BrandMenuController::current();
    return menu ? menuTitles(menu->rootItems()) : QStringList();
}

// An empty list of menus passes, so a caller that needs at least one menu must check that
// separately. The size test comes first because it guards the index two from the end: for Play,
// Info, Remove with the title Remove, the last is Remove and index 1 is Info, so the menu passes.
bool menusEndInfoThenRemove(const QList<QStringList> &menus, const QString &title)
{
    return std::all_of(menus.cbegin(), menus.cend(), [&title](const QStringList &titles) {
        return titles.size() >= 2 && titles.last() == title && titles[titles.size() - 2] == kInfo;
    });
}

// Whole lists are compared, so a fourth row or another order fails; dividers between the three do
// not matter.
bool menuIsEditColourDelete(const CatcherEntry &entry)
{
    static const QStringList wanted{QStringLiteral("Edit"), QStringLiteral("Colour"), QStringLiteral("Delete")};
    return menuTitles(entry) == wanted;
}

QList<CatcherEntry> editColourDeleteMenus(const QList<CatcherEntry> &found)
{
    QList<CatcherEntry> kept;
    for (const CatcherEntry &entry : found)
        if (menuIsEditColourDelete(entry))
            kept << entry;
    return kept;
}

// The strict comparison keeps the earlier of two equals: widths 300, 120, 120 give the second
// entry. An entry without a view measures 0, which puts it ahead of those with a positive width.
std::optional<CatcherEntry> narrowestCatcher(const QList<CatcherEntry> &found)
{
    std::optional<CatcherEntry> best;
    const auto width = [](const CatcherEntry &entry) { return entry.view ? entry.view->width() : 0; };
    for (const CatcherEntry &entry : found)
        if (!best || width(entry) < width(*best))
            best = entry;
    return best;
}

// The predicate is called without a test, so it must not be empty. It is handed the title as well,
// so menuHasRowAndInfo and menuHasRowWithoutInfo can be passed as they stand.
std::optional<CatcherEntry> firstCatcher(const QList<CatcherEntry> &found,
                                         const std::function<bool(const CatcherEntry &, const QString &)> &where,
                                         const QString &title)
{
    for (const CatcherEntry &entry : found)
        if (where(entry, title))
            return entry;
    return std::nullopt;
}

bool menuHasRowAndInfo(const CatcherEntry &entry, const QString &title)
{
    return rowTitled(entry.items, title) && rowTitled(entry.items, kInfo);
}

bool menuHasRowWithoutInfo(const CatcherEntry &entry, const QString &title)
{
    return rowTitled(entry.items, title) && !rowTitled(entry.items, kInfo);
}

QList<QStringList> menusWithRowAndInfo(const QList<QStringList> &menus, const QString &title)
{
    QList<QStringList> kept;
    for (const QStringList &titles : menus)
        if (titles.contains(title) && titles.contains(kInfo))
            kept << titles;
    return kept;
}

// The first row titled "Part" settles the answer; if it is no sub-menu, later rows are not looked
// at.
BrandMenuItems partRowsOf(const BrandMenuItems &memoMenu)
{
    for (const BrandMenuItem &row : memoMenu)
        if (row.title == QLatin1String("Part"))
            return row.isSubmenu() ? row.submenuItems() : BrandMenuItems();
    return {};
}

BrandMenuItems partMenuRows(const Memo &memo, const QUuid &song, AppModel &model)
{
    return partRowsOf(memoMenuItems(model, memo, song, false));
}

// The selected song alone proves nothing about what is on screen, so the tab and the page flag are
// tested with it.
bool songPageShows(const AppModel &app, const SongsModel &songs, const QUuid &song)
{
    return app.tab() == AppTab::songs && app.showingSongPage() && songs.selectedSongID() == song;
}

bool allPageShows(const AppModel &app) { return app.tab() == AppTab::all && !app.showingSongPage(); }

bool memoFlashes(const AppModel &app, const QString &memoID) { return app.navigation().flashedMemoID() == memoID; }

bool exportAsksPlace(AppModel &app, const QUuid &song)
{
    return app.playing().songExporter().phase() == Exporter::Phase::choosing(song);
}

void forgetMarks(const QStringList &ids)
{
    FrameMarks &marks = FrameMarks::shared();
    for (const QString &id : ids)
        marks.removeMark(id);
}

// The predicate takes its own copy of the id because it is polled after this function has
// returned, when the caller's string may be gone.
QCoro::Task<bool> markShowsWithin(const QString &id, double seconds)
{
    return waitUntil(seconds, [id] { return markExists(id); });
}

// Also true at the first look for a mark that was never there, so it proves a disappearance only
// after the mark has been seen.
QCoro::Task<bool> markGoneWithin(const QString &id, double seconds)
{
    return waitUntil(seconds, [id] { return !markFrame(id).has_value(); });
}

// Adds to what the map already holds. Hidden widgets are read too, as visibility is not asked. The
// widget type test is what makes the downcast valid; children that are not widgets are passed
// over.
void collectToolTips(const QWidget *view, QHash<QString, QString> &into)
{
    if (!view)
        return;
    if (!view->toolTip().isEmpty())
        into.insert(view->toolTip(), QString::fromLatin1(view->metaObject()->className()));
    for (const QObject *child : view->children())
        if (child->isWidgetType())
            collectToolTips(static_cast<const QWidget *>(child), into);
}

bool mentionsOffline(const QString &toolTip)
{
    const QLocale locale;
    return locale.toLower(toolTip).contains(locale.toLower(QStringLiteral("offline")));
}

QHash<QString, QString> offlineToolTips(const QHash<QString, QString> &tips)
{
    QHash<QString, QString> kept;
    for (auto it = tips.cbegin(); it != tips.cend(); ++it)
        if (mentionsOffline(it.key()))
            kept.insert(it.key(), it.value());
    return kept;
}

QString soundText(const StudySound &sound)
{
    return QStringLiteral("StudySound(speed: ") + floatText(sound.speed) + QStringLiteral(", pitch: ") +
           floatText(sound.pitch) + QStringLiteral(", varispeed: ") + floatText(sound.varispeed) + QLatin1Char(')');
}

// The values must follow the field order of SoundReading. Controls and units have the same type,
// so swapping them would compile and only mislabel the report.
SoundReading readSound(const Player &player, const QString &memoID)
{
    return {player.sound(), player.unitSound(), player.rememberedSound(memoID), player.currentID()};
}

// The line names only the controls and the units, though the remembered sound and the loaded memo
// can cause a miss as well. When both named sounds equal the expected one, the cause is one of
// those two: a memo with nothing remembered fails even while it plays correctly.
void checkStudySound(const QString &label, int &count, const SoundReading &reading, const QString &memoID,
                     QStringList &misses, const StudySound &expected)
{
    ++count;
    // Exact float comparisons: a NaN never matches.
    const auto same = [&expected](const StudySound &s) {
        return s.speed == expected.speed && s.pitch == expected.pitch && s.varispeed == expected.varispeed;
    };
    if (same(reading.controls) && same(reading.units) && reading.remembered && same(*reading.remembered) &&
        reading.currentID == memoID)
        return;
    misses << label + QStringLiteral(": the controls say ") + soundText(reading.controls) +
                  QStringLiteral(", the engine plays ") + soundText(reading.units);
}

void checkStudySound(const QString &label, int &count, const Player &player, const QString &memoID,
                     QStringList &misses, float speed, float pitch, float varispeed)
{
    checkStudySound(label, count, readSound(player, memoID), memoID, misses, StudySound{speed, pitch, varispeed});
}

bool soundIsNormal(const StudySound &controls, const StudySound &units)
{
    return controls.isNeutral() && units.isNeutral();
}

bool soundIsNormal(const Player &player) { return soundIsNormal(player.sound(), player.unitSound()); }

} // namespace vellory
