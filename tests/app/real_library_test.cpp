// The whole library as the user sees it: the app built as main() builds it, hearing a realistic
// Recordings folder with the real Listener, taken from the first launch to inside by user input,
// then every page read from what its widgets show (texts and accessible names) and held against
// the library's truth. A line that is not shown fails with its page and the line; the Recordings
// folder stays as it was; a second launch reads back what the first wrote.
//
// The expected lines are one table (`expectedLines`): add a row for a page to check one more
// thing the user should see there. The pages read: "greeting", "building" (once done), "Home",
// "Songs", "song:<name>" (each song's page), "Loose ideas" (its page), "Probably nothing", "Connections intro" (its first-visit intro), "Connections", "All", "search:<line>" (All
// with a line heard in a memo typed into its search), "info:<title>" (a memo's Info panel), "export outcome" (the
// export sheet once everything is exported, and a "copied: …" line of the files written),
// "Sounds", "settings:models" (the models row of Settings), "settings:import" (its Import page), "settings read at launch", and with 20 memos or
// more "recap" (the first build's "So what just happened?") and "wrapped" (the year in review, from the app
// menu); "joined:<take>" (the song a connection's "Make a Song" made of takes whose titles say nothing, on
// Songs and on its own page). A memo's row on a list reads as one line,
// "<title> — <what the row shows>", its parts joined by " · ", so a row can tie a text to its memo;
// a connection's card as "<headline> — <the titles of the memos it shows>".
#include "app_road.h"

#include "analysis/listening/heard_word.h"
#include "analysis/stems/stem_model.h"
#include "app/settings_window.h"
#include "platform/work_pool.h"
#include "ui/import/sources_settings.h"
#include "app/wording.h"
#include "app/top_bar/bar_buttons.h"
#include "model/navigation/navigation_model.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"
#include "platform/announce.h"
#include "platform/app_identity.h"
#include "platform/ml/hub_models.h"
#include "ui/settings/models_folder_row.h"

#include "export/exporter.h"
#include "model/arrivals/new_memos.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/page_key.h"
#include "model/playing/playing_model.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "fixtures/real_library.h"
#include "platform/defaults.h"
#include "support/folder_snapshot.h"
#include "ui/building/building_parts.h"
#include "ui/connections/connection_card.h"
#include "ui/demos/demo_builder_page.h"
#include "ui/design/controls/back_pill.h"
#include "ui/design/controls/brand_button.h"
#include "ui/demos/demo_card.h"
#include "ui/memoscreen/big_player_view.h"
#include "ui/goodbits/junk_view.h"
#include "ui/shelves/snippet_shelf.h"
#include "ui/timeline/memo_timeline.h"
#include "ui/memos/all_memos_view.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_card_parts.h"
#include "ui/memos/memo_list.h"
#include "ui/panels/detail_panel.h"
#include "ui/panels/heard_in_memo_section.h"
#include "ui/panels/mini_memo_row.h"
#include "ui/songpage/song_detail.h"
#include "ui/songs/quiet_tile.h"
#include "ui/songs/song_card.h"
#include "ui/songs/songs_grid_page.h"
#include "model/songspage/songs_page_model.h"

#include <QSet>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThreadPool>
#include <chrono>
#include <cmath>
#include <functional>

namespace vellory::testing {
namespace {

using namespace vellory::fixtures;
using Kind = TruthMemo::Kind;

const RealLibrary *madeLibrary()
{
    static const std::optional<RealLibrary> made = realLibrary(QStringLiteral(VELLORY_FIXTURE_CACHE "/real-library"));
    return made ? &*made : nullptr;
}

// The settings the app writes as it runs, read back by the next launch.
const char *const kWrittenSettings[] = {"deletedWarningLastShown", "updatesLastChecked"};

// One line a page should show, or must not show. `line` is matched whole against each text
// on the page; a line starting with "~" is a regular expression instead.
struct Expected
{
    QString page;
    QString line;
    bool shown = true;
};

QString plural(qsizetype n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(n == 1 ? one : many);
}

// The songs the first sort makes of damaged recordings named alike, before listening finds
// them damaged: each named by the word their titles lead with, its takes oldest first.
QList<TruthSong> songsOfDamagedAlone(const RealLibrary &truth)
{
    QMap<QString, QStringList> leads;
    for (const TruthMemo &m : truth.ofKind(Kind::damaged) + truth.ofKind(Kind::empty))
        leads[m.title.section(QLatin1Char(' '), 0, 0)].append(m.title);
    QList<TruthSong> songs;
    for (auto it = leads.cbegin(); it != leads.cend(); ++it)
        if (it.value().size() > 1)
            songs.append({it.key(), it.value()});
    return songs;
}

// Every line the truth says the pages show.
QList<Expected> expectedLines(const RealLibrary &truth)
{
    QList<Expected> rows;
    const QList<TruthMemo> heard = truth.ofKind(Kind::heard);
    const QList<TruthMemo> empty = truth.ofKind(Kind::empty);
    const qsizetype found = heard.size() + truth.ofKind(Kind::damaged).size() + empty.size();
    // Damaged: a file that does not open, one whose sound does not decode, an empty one, with a
    // row of the database or without: none can be played.
    const QList<TruthMemo> damaged = truth.ofKind(Kind::damaged) + empty;
    // Set aside as probably nothing: a loose memo with nothing in it, and one of only talking.
    QList<TruthMemo> nothing;
    for (const TruthMemo &m : heard)
        if (m.song.isEmpty() && (m.nothing || m.labels == QStringList{QStringLiteral("Talking")}))
            nothing.append(m);

    // The greeting counts the recordings in the folder; Recently Deleted and a row whose file
    // is gone are not among them.
    rows.append({"greeting", QStringLiteral("Found %1 voice memos.").arg(found)});
    // The finished build counts the memos that are in, the same in its heading and its counter:
    // a damaged recording is none of them, and every other one is heard.
    const qsizetype in = found - damaged.size();
    rows.append({"building", QStringLiteral("All %1 memos are in.").arg(in)});
    rows.append({"building", QStringLiteral("All %1 memos are in.").arg(found), damaged.isEmpty()});
    rows.append({"building", QStringLiteral("Heard %1 of %2").arg(in).arg(in)});
    // And the screen reader is told the same count.
    rows.append({"building", QStringLiteral("announced: All %1 memos are in.").arg(in)});
    rows.append({"building", QStringLiteral("announced: All %1 memos are in.").arg(found), damaged.isEmpty()});
    // Its wall has a square for every memo that is in, and says how many of them the listener
    // heard.
    rows.append({"building", QStringLiteral("%1 of %2 heard").arg(in).arg(in)});
    // Settings' Import page counts the Voice Memos library as Home counts its memos.
    rows.append({"settings:import", QStringLiteral("Voice Memos, %1 memos").arg(in)});
    rows.append({"settings:import", QStringLiteral("Voice Memos, %1 memos").arg(found), damaged.isEmpty()});

    // Songs: each song's card with its takes, and its page with each take.
    for (const TruthSong &song : truth.songs) {
        rows.append({"Songs", QStringLiteral("~^%1, %2").arg(QRegularExpression::escape(song.name),
                                                            plural(song.takes.size(), "memo", "memos"))});
        rows.append({"song:" + song.name, song.name});
        double seconds = 0;
        for (const QString &take : song.takes) {
            rows.append({"song:" + song.name, take});
            seconds += truth.memo(take)->seconds;
        }
        // Its total length in words: whole seconds under a minute, else whole minutes.
        const qint64 whole = std::llround(seconds);
        const QString length = whole < 60 ? QStringLiteral("%1 sec").arg(whole) : QStringLiteral("%1 min").arg(whole / 60);
        rows.append({"song:" + song.name, QStringLiteral("~^%1, ").arg(length)});
        // No take is titled by a part, so each song still needs every core part; and its words
        // when no take sings any (a breathy voice stays on vowels: nothing to hear).
        const bool sung = std::any_of(song.takes.cbegin(), song.takes.cend(),
                                      [&](const QString &take) { return !truth.memo(take)->words.isEmpty(); });
        rows.append({"song:" + song.name, sung ? QStringLiteral("Needs a verse, a chorus, a bridge and an outro.")
                                               : QStringLiteral("Needs a verse, a chorus, a bridge, an outro and lyrics.")});
    }
    // Loose ideas holds the rest of what was heard.
    qsizetype loose = 0;
    for (const TruthMemo &m : heard)
        loose += m.song.isEmpty() && !nothing.contains(m) ? 1 : 0;

    // All lists every memo heard, with the key and tempo heard in it, and the damaged
    // recordings for what they are.
    const auto row = [](const TruthMemo &m, const QString &what) {
        return QStringLiteral("~^%1 \u2014 .*%2").arg(QRegularExpression::escape(m.title), what);
    };
    // A key or a tempo shown on a memo's row is the one it was played in (a tempo within 2).
    const auto shownOnlyIf = [](const TruthMemo &m, const QString &any, const QString &right) {
        const QString title = QRegularExpression::escape(m.title);
        return QStringLiteral("~^%1 \u2014 (?!.*%2)|^%1 \u2014 .*%3").arg(title, any, right);
    };
    const QString anyKey = QStringLiteral("\\b[A-G][b#]? m(?:aj|in)or\\b");
    const QString anyTempo = QStringLiteral("\\b\\d+ bpm\\b");
    for (const TruthMemo &m : heard) {
        rows.append({"All", m.title});
        rows.append({"All", shownOnlyIf(m, anyKey, m.key.isEmpty() ? QStringLiteral("(?!)")
                                                                   : QStringLiteral("\\b%1\\b").arg(m.key))});
        QStringList near;
        for (int d = -2; d <= 2 && m.bpm > 0; ++d)
            near.append(QString::number(int(m.bpm) + d));
        rows.append({"All", shownOnlyIf(m, anyTempo, near.isEmpty() ? QStringLiteral("(?!)")
                                                                     : QStringLiteral("\\b(?:%1) bpm").arg(near.join('|')))});
    }
    // A damaged recording is shown as damaged, never as a sound not made out, and no count
    // takes it in.
    for (const TruthMemo &m : damaged) {
        rows.append({"All", row(m, QRegularExpression::escape(MemoCard::damagedLine()))});
        rows.append({"All", row(m, QStringLiteral("Not sure")), false});
        // Nor does its row offer to play it, or give it a length it cannot be played for.
        rows.append({"All", row(m, QStringLiteral("Play ") + QRegularExpression::escape(m.title)), false});
        if (m.seconds > 0)
            rows.append({"All", row(m, QStringLiteral("(?<=\u2014 | \u00b7 )%1(?= \u00b7 |$)")
                                           .arg(QRegularExpression::escape(clockText(m.seconds)))), false});
        const QString info = QStringLiteral("info:") + m.title;
        rows.append({info, m.title});
        rows.append({info, QStringLiteral("Damaged")});
        rows.append({info, QStringLiteral("Not sure"), false});
        rows.append({info, QStringLiteral("What fits this?"), false});
    }
    // Home's Latest and New since list no damaged recording.
    for (const TruthMemo &m : damaged)
        rows.append({"Home", QStringLiteral("~^%1 \u2014 ").arg(QRegularExpression::escape(m.title)), false});
    // All's heading counts the memos that are in and says how many damaged rows it lists.
    const QString damagedRows = damaged.isEmpty() ? QString() : QStringLiteral(" \u00b7 %1 damaged").arg(damaged.size());
    rows.append({"All", plural(in, "memo", "memos") + damagedRows});
    rows.append({"All", plural(found, "memo", "memos"), damaged.isEmpty()});
    // A row of Voice Memos whose recording is gone is no memo, and All says so.
    const QList<TruthMemo> missing = truth.ofKind(Kind::missing);
    for (const TruthMemo &m : missing)
        rows.append({"All", m.title, false});
    if (missing.size() == 1)
        rows.append({"All", QStringLiteral("1 recording listed in the database has no audio file: \u201C%1\u201D.")
                                .arg(missing.first().title)});

    // Heard words: a memo of only instruments, a whistle or talking lists none in its Info
    // panel (no voice in it, it is never sent to the recogniser, even where an instrument's
    // leftovers in the voice stem sound like a voice). A memo with a voice may: its words are
    // heard where the labels it shows hold the voice (the classifier takes a line of these
    // sung words for talk now and then), and what the recogniser makes of a hum or of vowels
    // is its own. The lines a sung memo lists are searched for below.
    for (const TruthMemo &m : heard) {
        const QString info = QStringLiteral("info:") + m.title;
        const bool voice = m.labels.contains(QStringLiteral("Vocals")) || m.labels.contains(QStringLiteral("Humming"));
        rows.append({info, m.title});
        if (!voice)
            rows.append({info, QStringLiteral("Heard in this memo"), false});
        // A take whose title says nothing has its words to go by.
        if (!m.wordsSong.isEmpty())
            rows.append({info, QStringLiteral("Heard in this memo")});
    }

    // An export of everything leaves the damaged recording out and says so.
    rows.append({"export outcome", damaged.size() == 1 ? QStringLiteral("1 recording is damaged, so I left it out.")
                                                       : QStringLiteral("%1 recordings are damaged, so I left them out.")
                                                             .arg(damaged.size())});
    // Copies are named in the tidy style ("HarbourLights_92"): a title's words, run together.
    const auto copyOf = [](const QString &title) {
        return QStringLiteral("~(?i)^copied: (?:.*, )?%1(?:_|,|$)").arg(QString(title).replace(QLatin1Char(' '), QStringLiteral("_?")));
    };
    for (const TruthMemo &m : damaged)
        rows.append({"export outcome", copyOf(m.title), false});
    for (const TruthSong &song : truth.songs)
        rows.append({"export outcome", copyOf(song.takes.first())});
    // Recently Deleted and a row whose file is gone are never listed as memos.
    for (const TruthMemo &m : truth.ofKind(Kind::deleted))
        rows.append({"All", m.title, false});

    // Probably nothing lists what it counts, and its tiles count the same.
    const QString nothingTile =
        QStringLiteral("Probably nothing, %1. Pocket recordings, silence and talking.").arg(nothing.size());
    rows.append({"Home", nothingTile});
    rows.append({"Songs", nothingTile});
    rows.append({"Probably nothing", plural(nothing.size(), "memo", "memos")});
    rows.append({"Probably nothing", QStringLiteral("Remove all %1").arg(nothing.size())});
    for (const TruthMemo &m : nothing)
        rows.append({"Probably nothing", m.title});
    // A damaged recording keeps the place the sort gave it. Named alike, damaged recordings
    // make a song of their own, listed with its count of none and its damaged rows, which no
    // song closest to finished is; no other song's page lists one.
    const QList<TruthSong> damagedSongs = songsOfDamagedAlone(truth);
    QSet<QString> inDamagedSongs;
    for (const TruthSong &song : damagedSongs) {
        const QString damagedCount = QStringLiteral("0 memos \u00b7 %1 damaged").arg(song.takes.size());
        rows.append({"Songs", QStringLiteral("~^%1, %2, ").arg(QRegularExpression::escape(song.name), damagedCount)});
        rows.append({"Home", QStringLiteral("~^%1\\b").arg(QRegularExpression::escape(song.name)), false});
        rows.append({"song:" + song.name, damagedCount});
        for (const QString &take : song.takes) {
            rows.append({"song:" + song.name, row(*truth.memo(take), QRegularExpression::escape(MemoCard::damagedLine()))});
            inDamagedSongs.insert(take);
        }
    }
    for (const TruthSong &song : truth.songs)
        for (const TruthMemo &m : damaged)
            rows.append({"song:" + song.name, m.title, false});
    // Loose ideas holds the rest: what no song took, and the other damaged recordings, which
    // its tiles do not count and its page counts apart. So the songs' takes, Loose ideas and
    // Probably nothing add up to the memos that are in.
    const QString looseTile = QStringLiteral("Loose ideas, %1. Ideas without a song yet.").arg(loose);
    rows.append({"Home", looseTile});
    rows.append({"Songs", looseTile});
    // The damaged take copied in later is read on Loose ideas beside them.
    const qsizetype looseDamaged = damaged.size() - inDamagedSongs.size() + truth.later.size();
    rows.append({"Loose ideas", plural(loose, "memo", "memos")
                                    + (looseDamaged > 0 ? QStringLiteral(" \u00b7 %1 damaged").arg(looseDamaged) : QString())});
    for (const TruthMemo &m : damaged)
        rows.append({"Loose ideas", row(m, QRegularExpression::escape(MemoCard::damagedLine())), !inDamagedSongs.contains(m.title)});
    for (const TruthMemo &m : truth.later)
        rows.append({"Loose ideas", row(m, QRegularExpression::escape(MemoCard::damagedLine()))});
    // A damaged recording joins no new song, so none is offered to it: not one whose name and
    // date tie it to a song either.
    for (const TruthMemo &m : damaged + truth.later)
        rows.append({"Loose ideas", row(m, QStringLiteral("This could be ")), false});
    // Every memo that plays was recorded long before this week; only damaged files are dated by
    // the day they were copied, and they are no new ideas.
    rows.append({"Songs", QStringLiteral("~new ideas? this week\\."), false});
    // Connections never join two songs, on the Connections page nor in Home's column: no take is
    // offered a song it is not a take of, no loose memo of no song is offered one, and no two
    // songs or memos of two songs are joined.
    for (const char *page : {"Connections", "Home"}) {
        for (const TruthMemo &m : heard)
            for (const TruthSong &song : truth.songs)
                if (song.name != m.song)
                    rows.append({page, QStringLiteral("~^Might be %1 \u2014 (?:.* \u00b7 )?%2(?: \u00b7 |$)")
                                           .arg(QRegularExpression::escape(song.name), QRegularExpression::escape(m.title)),
                                 false});
        const auto oneSong = [](const TruthMemo &a, const TruthMemo &b) {
            return (!a.song.isEmpty() && a.song == b.song) || (!a.wordsSong.isEmpty() && a.wordsSong == b.wordsSong);
        };
        for (const TruthMemo &a : heard)
            for (const TruthMemo &b : heard)
                if (a.title != b.title && !oneSong(a, b))
                    rows.append({page, QStringLiteral("~^%1 and %2 might be the same idea")
                                           .arg(QRegularExpression::escape(a.title), QRegularExpression::escape(b.title)),
                                 false});
        for (const TruthSong &a : truth.songs)
            for (const TruthSong &b : truth.songs)
                if (a.name != b.name)
                    rows.append({page, QStringLiteral("~^%1 and %2 might be the same song")
                                           .arg(QRegularExpression::escape(a.name), QRegularExpression::escape(b.name)),
                                 false});
    }
    // Home's count line: every memo that could be heard (not the damaged one) and the songs.
    rows.append({"Home", QStringLiteral("~^%1 \u00b7 %2(?: \u00b7 \\d+ connections?)?$")
                                    .arg(plural(found - damaged.size(), "memo", "memos"),
                                         plural(truth.songs.size() + damagedSongs.size(), "song", "songs"))});

    // Takes whose titles say nothing, both loose: a line heard sung in both offers them to each
    // other as one idea (the sound measures weigh a loose memo against songs only).
    for (const TruthSong &song : truth.wordsSongs)
        for (qsizetype i = 0; i + 1 < song.takes.size(); ++i)
            rows.append({"Connections", QStringLiteral("~^(?:%1 and %2|%2 and %1) might be the same idea \u2014 ")
                                            .arg(QRegularExpression::escape(song.takes[i]),
                                                 QRegularExpression::escape(song.takes[i + 1]))});

    // From 20 memos that are in and a song, the first build ends on its recap and the year in
    // review comes alive; both count the memos as Home does. The year leaves out the memos set
    // aside, and says how many.
    const bool enough = in >= 20 && !truth.songs.isEmpty();
    rows.append({"Home", QStringLiteral("Your Wrapped. Comes alive at 20 memos."), !enough});
    rows.append({"Home", QStringLiteral("~^Your Wrapped\\. (?!Comes alive)"), enough});
    if (enough) {
        rows.append({"recap", QStringLiteral("So what just happened?")});
        rows.append({"recap", QStringLiteral("%1 memos found").arg(in)});
        rows.append({"recap", QStringLiteral("%1 songs made").arg(truth.songs.size() + damagedSongs.size())});
        rows.append({"recap", QStringLiteral("%1 set aside").arg(nothing.size())});
        rows.append({"recap", QStringLiteral("Your originals haven't been touched.")});
        // Its length in whole minutes of what it counts (within one: the durations are the
        // database's).
        double seconds = 0;
        for (const TruthMemo &m : heard)
            seconds += nothing.contains(m) ? 0 : m.seconds;
        const qint64 minutes = std::llround(seconds / 60);
        rows.append({"wrapped", QStringLiteral("Your songwriting, wrapped.")});
        // A tab for each year with a memo counted, once there are two such years; none for a
        // year only damaged memos have.
        QSet<int> counted, damagedOnly;
        for (const TruthMemo &m : heard)
            if (!nothing.contains(m))
                counted.insert(m.day.year());
        for (const TruthMemo &m : damaged)
            if (!counted.contains(m.day.year()))
                damagedOnly.insert(m.day.year());
        for (int year : counted)
            rows.append({"wrapped", QString::number(year), counted.size() >= 2});
        for (int year : damagedOnly)
            rows.append({"wrapped", QString::number(year), false});
        rows.append({"wrapped",
                     QStringLiteral("~^Card 1 of 4\\. Your songwriting, wrapped\\., %1, memos\\. (?:%2|%3|%4) minutes of ideas\\.$")
                         .arg(in - nothing.size())
                         .arg(minutes - 1)
                         .arg(minutes)
                         .arg(minutes + 1)});
    }
    // The first-visit intros, whole over their pages: the Connections one read before it is
    // answered, the Sounds one over the page it opens on.
    rows.append({"Connections intro", QStringLiteral("Each card is two memos that sound alike, even months apart. Play both. "
                                                     "Then add one to a song, or say they're not the same.")});
    rows.append({"Connections intro", QStringLiteral("Got it")});
    rows.append({"Sounds", QStringLiteral("Every memo, grouped by what's in it. Pick keys, guitar or vocals to hear just those.")});
    rows.append({"Sounds", QStringLiteral("Got it")});
    return rows;
}

class RealLibraryRoad : public AppRoad
{
protected:
    // The library's dates are real ones: the reader and the Listener go by the running clock.
    bool hearsForReal() const override { return true; }

    // ---- what the user sees -------------------------------------------------------------
    // Every text shown under `at`: labels, buttons, fields and accessible names of the visible
    // widgets; lists scrolled from top to bottom so every row is built once.
    static QStringList linesOf(QWidget *at)
    {
        QStringList lines;
        const auto collect = [&lines, at] {
            for (QWidget *w : at->findChildren<QWidget *>()) {
                if (!w->isVisibleTo(at->window()))
                    continue;
                if (auto *card = qobject_cast<MemoCard *>(w)) {
                    // A memo's row reads as one line: its title, then what the row shows of it.
                    QStringList parts;
                    for (QWidget *part : card->findChildren<QWidget *>())
                        if (part->isVisibleTo(card) && !part->accessibleName().isEmpty()
                            && part->accessibleName() != card->accessibleName() && !parts.contains(part->accessibleName()))
                            parts.append(part->accessibleName());
                    const QString line = card->accessibleName() + QStringLiteral(" \u2014 ") + parts.join(QStringLiteral(" \u00b7 "));
                    if (!lines.contains(line))
                        lines.append(line);
                }
                if (auto *card = qobject_cast<ConnectionCard *>(w)) {
                    QStringList titles;
                    for (MiniMemoRow *memoRow : card->findChildren<MiniMemoRow *>())
                        if (memoRow->isVisibleTo(card) && !titles.contains(memoRow->accessibleName()))
                            titles.append(memoRow->accessibleName());
                    const QString line = card->accessibleName() + QStringLiteral(" \u2014 ") + titles.join(QStringLiteral(" \u00b7 "));
                    if (!lines.contains(line))
                        lines.append(line);
                }
                if (auto *hit = qobject_cast<LyricHitRow *>(w)) {
                    // A heard line sits under its memo's row, and reads as a line of that memo.
                    MemoCard *above = nullptr;
                    for (MemoCard *card : hit->parentWidget()->findChildren<MemoCard *>(Qt::FindDirectChildrenOnly))
                        if (card->isVisibleTo(at->window()) && card->y() < hit->y() && (!above || card->y() > above->y()))
                            above = card;
                    const QString line = (above ? above->accessibleName() : QString()) + QStringLiteral(" \u2014 ")
                                         + hit->accessibleName();
                    if (!lines.contains(line))
                        lines.append(line);
                }
                QString text;
                if (auto *label = qobject_cast<QLabel *>(w))
                    text = label->text();
                else if (auto *b = qobject_cast<QAbstractButton *>(w))
                    text = b->text();
                else if (auto *field = qobject_cast<QLineEdit *>(w))
                    text = field->text();
                for (const QString &line : {text, w->accessibleName(), w->accessibleDescription()})
                    if (!line.isEmpty() && !lines.contains(line))
                        lines.append(line);
            }
        };
        collect();
        for (QScrollArea *list : at->findChildren<QScrollArea *>()) {
            if (!list->isVisibleTo(at->window()))
                continue;
            QScrollBar *bar = list->verticalScrollBar();
            const int start = bar->value();
            for (int y = bar->minimum(); y <= bar->maximum(); y += std::max(1, bar->pageStep() / 2)) {
                bar->setValue(y);
                QCoreApplication::processEvents();
                collect();
                if (y == bar->maximum())
                    break;
            }
            bar->setValue(start);
        }
        return lines;
    }

    static bool hasLine(const QStringList &lines, const Expected &row)
    {
        if (!row.line.startsWith(QLatin1Char('~')))
            return lines.contains(row.line);
        const QRegularExpression pattern(row.line.mid(1));
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return pattern.match(l).hasMatch(); });
    }
    // The lines of the view `at` gives, read again as it is drawn until it stands visible (and
    // `ready`) showing what `rows` expect of `page`, or as they are after 10 s: a page comes in
    // a few rounds of events after the model says it is shown, later on a busy machine.
    QStringList linesOnceShown(const QString &page, const std::function<QWidget *()> &at, const QList<Expected> &rows,
                               const std::function<bool()> &ready = {})
    {
        QStringList lines;
        test::eventually([&] {
            QWidget *view = at();
            lines = view && view->isVisible() ? linesOf(view) : QStringList();
            return view && view->isVisible() && (!ready || ready())
                   && std::all_of(rows.cbegin(), rows.cend(),
                                  [&](const Expected &row) { return row.page != page || hasLine(lines, row) == row.shown; });
        }, 10'000);
        return lines;
    }
    // The current page read against what `rows` expect of `page`.
    void expectPage(const QString &page, const QList<Expected> &rows, const std::function<bool()> &ready = {})
    {
        expectLines(page, linesOnceShown(page, [this] { return root()->currentPage(); }, rows, ready), rows);
    }

    void expectLines(const QString &page, const QStringList &lines, const QList<Expected> &rows)
    {
        for (const Expected &row : rows) {
            if (row.page != page)
                continue;
            const bool found = hasLine(lines, row);
            EXPECT_EQ(found, row.shown) << "page " << page.toStdString() << (row.shown ? " lacks" : " shows")
                                        << " the line \"" << row.line.toStdString() << "\"\n  it shows: "
                                        << lines.join(QStringLiteral(" | ")).toStdString();
        }
        checked.insert(page);
    }

    // Picks a command from the app menu at the top bar's end, by click.
    void pickFromAppMenu(const QString &title)
    {
        QTest::mouseClick(root()->topBar()->appMenu(), Qt::LeftButton);
        BrandMenuController *menu = BrandMenuController::current();
        ASSERT_TRUE(menu) << "the app menu opens";
        const std::optional<int> index = menu->indexOfTitle(title, false);
        ASSERT_TRUE(index) << "the app menu has \"" << title.toStdString() << "\"";
        const std::optional<QRectF> row = menu->rowFrame(*index, false);
        ASSERT_TRUE(row);
        QWidget *panel = menu->rootPanel();
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
        ASSERT_TRUE(test::eventually([] { return !BrandMenuController::current(); }, 2000));
    }
    bool reads(const QList<Expected> &rows, const QString &page) const
    {
        return std::any_of(rows.cbegin(), rows.cend(), [&](const Expected &e) { return e.page == page; });
    }

    void onTab(const QString &tab, const QString &page)
    {
        click(root()->topBar(), tab);
        expectInsideOn(page);
        EXPECT_TRUE(test::eventually([&] { return root()->currentPage() && root()->currentPage()->isVisible(); }))
            << page.toStdString() << " is drawn";
    }

    QSet<QString> checked;
};

TEST_F(RealLibraryRoad, EveryPageShowsWhatTheRecordingsHold)
{
    ASSERT_TRUE(madeLibrary()) << "the realistic library could not be made (see above)";
    const RealLibrary &truth = *madeLibrary();
    QList<Expected> rows = expectedLines(truth);
    const QMap<QString, QString> before = test::folderSnapshot(truth.recordings);

    // ---- the first run, as a user takes it -------------------------------------------------
    launch();
    resizeWindow(1280, 900);
    giveAccess(truth.recordings);
    waitForScreen(Screen::greeting);
    expectLines("greeting", linesOnceShown("greeting", [this] { return root()->currentScreen(); }, rows), rows);

    const auto built = std::chrono::steady_clock::now();
    click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
    // The memo in Recently Deleted is left there.
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("RecentlyDeletedSheet")); }));
    click(sheet(QStringLiteral("RecentlyDeletedSheet")), QStringLiteral("Skip them"));
    waitForScreen(Screen::sorting);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 300'000));
    std::fprintf(stderr, "first build: %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count());
    {
        // The screen is read once it shows its lines; what was said to a screen reader is added.
        QList<Expected> onScreen;
        for (const Expected &row : rows)
            if (!row.line.startsWith(QStringLiteral("announced: ")))
                onScreen.append(row);
        QStringList lines = linesOnceShown("building", [this] { return root()->currentScreen(); }, onScreen);
        for (const QString &said : announcements())
            lines.append(QStringLiteral("announced: ") + said);
        expectLines("building", lines, rows);
    }
    {
        // The wall draws a square for each memo that is in, as many as its counter counts.
        auto *wall = root()->currentScreen()->findChild<MemoWall *>();
        ASSERT_TRUE(wall && wall->isVisible());
        const qsizetype in = truth.ofKind(Kind::heard).size();
        EXPECT_EQ(wall->layout().perSquare, 1);
        EXPECT_EQ(wall->looks().size(), in) << "squares on the wall";
        EXPECT_EQ(wall->accessibleDescription(), QStringLiteral("%1 of %1 heard").arg(in));
    }
    click(root()->currentScreen(), QStringLiteral("Show me"));
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));
    // A build of 20 memos or more ends on its recap: read, then "Skip" (and "Not now" to tidy
    // names, when they are offered) goes straight in.
    if (reads(rows, QStringLiteral("recap"))) {
        // The sheet builds its page anew as the model changes (the last results of the listen
        // coming in): it is read once its page stands, and looked up again to be answered.
        QStringList recapLines;
        const auto recap = [&] { return sheet(QStringLiteral("WhatHappenedSheet")); };
        ASSERT_TRUE(test::eventually([&] {
            recapLines = recap() ? linesOf(recap()) : QStringList();
            return recapLines.contains(QStringLiteral("So what just happened?")) && button(recap(), QStringLiteral("Skip"));
        }, 10'000)) << "the first build ends on \"So what just happened?\"";
        expectLines("recap", recapLines, rows);
        ASSERT_TRUE(test::eventually([&] { return recap() && button(recap(), QStringLiteral("Skip")); }));
        click(recap(), QStringLiteral("Skip"));
        ASSERT_TRUE(test::eventually([&] {
            QDialog *up = sheet(QStringLiteral("WhatHappenedSheet"));
            if (QWidget *notNow = up ? button(up, QStringLiteral("Not now")) : nullptr)
                QTest::mouseClick(notNow, Qt::LeftButton);
            return !up && !app->navigation().sheetAttached();
        }, 5000)) << "the recap is put away";
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        expectInsideOn(QStringLiteral("HomeView"));
    }

    // ---- the pages -----------------------------------------------------------------------
    expectPage("Home", rows);
    // The year in review, from the app menu: its first card counts the memos.
    if (reads(rows, QStringLiteral("wrapped"))) {
        pickFromAppMenu(QStringLiteral("Your songwriting, wrapped"));
        QStringList wrappedLines;
        const auto wrapped = [&] { return sheet(QStringLiteral("WrappedSheet")); };
        ASSERT_TRUE(test::eventually([&] {
            wrappedLines = wrapped() ? linesOf(wrapped()) : QStringList();
            return wrappedLines.contains(QStringLiteral("Your songwriting, wrapped.")) && button(wrapped(), QStringLiteral("Done"));
        }, 10'000)) << "\"Your songwriting, wrapped\" opens the year in review";
        expectLines("wrapped", wrappedLines, rows);
        click(wrapped(), QStringLiteral("Done"));
        ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("WrappedSheet")); }, 3000));
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }

    onTab("Songs", QStringLiteral("SongsPage"));
    auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(grid && grid->isVisible());
    expectPage("Songs", rows);
    for (const TruthSong &song : truth.songs + songsOfDamagedAlone(truth)) {
        SongCard *card = nullptr;
        for (SongCard *c : grid->grid()->cardsInOrder())
            if (c->isVisible() && c->shownName() == song.name)
                card = c;
        if (!card) {
            ADD_FAILURE() << "page Songs has no card \"" << song.name.toStdString() << "\"";
            continue;
        }
        QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
        ASSERT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
        expectPage("song:" + song.name, rows);
        click(root()->currentPage(), QStringLiteral("Back to Songs"));
        ASSERT_TRUE(test::eventually([&] { return !app->showingSongPage(); }));
    }
    // A demo, as a user makes one: on the first song's page its first take opens on the memo
    // screen, two stretches are kept as snippets, and the shelf's "Build a demo" makes a demo
    // whose card opens its page, which shows the demo's name and a block of each snippet.
    if (!truth.songs.isEmpty()) {
        const TruthSong &song = truth.songs.first();
        SongCard *card = nullptr;
        for (SongCard *c : grid->grid()->cardsInOrder())
            if (c->isVisible() && c->shownName() == song.name)
                card = c;
        ASSERT_TRUE(card);
        QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
        ASSERT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
        // A take of this song's page: the page left before may still stand under it.
        MemoCard *take = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            auto *page = qobject_cast<SongDetail *>(root()->currentPage());
            if (!page || page->shownSongID() != card->songID())
                return false;
            for (MemoCard *c : page->findChildren<MemoCard *>())
                if (c->isVisible() && !take)
                    take = c;
            return take != nullptr;
        }));
        const QString takeTitle = take->accessibleName();
        QTest::mouseClick(take, Qt::LeftButton, {}, QPoint(take->width() / 2, take->height() / 2 - 2));
        QTest::keyClick(take, Qt::Key_Return);
        ASSERT_TRUE(test::eventually([&] { return root()->memoScreenUp(); })) << "Return opens the take on the memo screen";
        auto *screen = qobject_cast<BigPlayerView *>(root()->layer(QStringLiteral("BigPlayerView")));
        auto *timeline = screen ? screen->findChild<MemoTimeline *>() : nullptr;
        ASSERT_TRUE(timeline && test::eventually([&] { return timeline->isVisible(); }));
        const int y = int(timeline->lanes().waveTop + timeline->lanes().wave / 2);
        QApplication::setActiveWindow(window());
        for (const auto &[from, to] : {std::pair{0.1, 0.4}, std::pair{0.55, 0.85}}) {
            const int x0 = int(timeline->width() * from), x1 = int(timeline->width() * to);
            QTest::mousePress(timeline, Qt::LeftButton, {}, QPoint(x0, y));
            for (int x = x0; x <= x1; x += 10)
                QTest::mouseMove(timeline, QPoint(x, y));
            QTest::mouseRelease(timeline, Qt::LeftButton, {}, QPoint(x1, y));
            ASSERT_TRUE(app->study().study().selection()) << "a stretch is selected, " << timeline->width() << " wide, memo "
                                                          << takeTitle.toStdString();
            QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        }
        const std::optional<QUuid> takeSong = app->songsPage().songAndPosition(app->playing().playingMemo()->id).second;
        ASSERT_TRUE(takeSong);
        ASSERT_EQ(app->study().snippetsForSong(*takeSong).size(), 2) << "Shift+Ctrl+S keeps each stretch as a snippet";
        // The memo screen's back pill, named by the song, leads back to the song's page.
        auto *screenBack = screen->findChild<BackPill *>();
        ASSERT_TRUE(screenBack && screenBack->isVisible());
        QTest::mouseClick(screenBack, Qt::LeftButton, {}, screenBack->rect().center());
        ASSERT_TRUE(test::eventually([&] { return !root()->memoScreenUp() && app->showingSongPage(); }))
            << "the memo screen's back pill leads to the song's page";
        // The page may build its shelf anew as the song changes: it is looked for each time.
        SnippetShelf *shelf = nullptr;
        const auto findShelf = [&] {
            shelf = nullptr;
            for (SnippetShelf *s : root()->findChildren<SnippetShelf *>())
                if (s->isVisible() && s->songID() == *takeSong)
                    shelf = s;
            return shelf != nullptr;
        };
        // The button as the user sees it: shown, and taking clicks (it stands disabled while the
        // song's finding or building is still under way).
        const auto demoButtonReady = [&] {
            BrandButton *b = shelf->demoButton();
            return b->isVisible() && b->isEnabled() && b->text() == QLatin1String("Build a demo");
        };
        ASSERT_TRUE(test::eventually([&] { return findShelf() && shelf->cards().size() == 2 && demoButtonReady(); }))
            << "the song's page shows its snippets with Build a demo"
            << (shelf ? QStringLiteral(" (the button says \"%1\", %2)")
                            .arg(shelf->demoButton()->text(), shelf->demoButton()->isEnabled() ? "enabled" : "disabled")
                            .toStdString()
                      : std::string());
        ASSERT_EQ(shelf->cards().size(), 2) << "two stretches kept as snippets";
        // What the page holds when the card is missing: whether the failure is the model's or the page's.
        const auto shelfState = [&](const QUuid &songID) {
            const PageKey key = app->currentPage();
            QString out = QStringLiteral("page kind %1 %2 (the song's: %3); the model holds %4 demos of the song; shelves:")
                              .arg(int(key.kind))
                              .arg(key.id.toString())
                              .arg(key.id == songID)
                              .arg(app->demoActions().demos(songID).size());
            for (SnippetShelf *s : root()->findChildren<SnippetShelf *>())
                out += QStringLiteral(" [song's %1, visible %2, geometry %3x%4+%5+%6, demo cards %7, first visible %8]")
                           .arg(s->songID() == songID)
                           .arg(s->isVisible())
                           .arg(s->width())
                           .arg(s->height())
                           .arg(s->x())
                           .arg(s->y())
                           .arg(s->demoCards().size())
                           .arg(!s->demoCards().isEmpty() && s->demoCards().first()->isVisible());
            for (MemoList *list : root()->findChildren<MemoList *>())
                if (list->isVisible())
                    out += QStringLiteral(" list: shows shelf %1, scrolled %2 of %3, rows %4 tall")
                               .arg(list->showsShelf())
                               .arg(list->verticalScrollBar()->value())
                               .arg(list->verticalScrollBar()->maximum())
                               .arg(list->rowsWidget()->height());
            return out.toStdString();
        };
        DemoBuilds &builds = app->demoActions().builds();
        const int buildsBefore = builds.started;
        QTest::mouseClick(shelf->demoButton(), Qt::LeftButton);
        ASSERT_TRUE(test::eventually(
            [&] { return findShelf() && !shelf->demoCards().isEmpty() && shelf->demoCards().first()->isVisible(); }, 60'000))
            << "Build a demo makes a demo card (builds started by the click: " << builds.started - buildsBefore
            << ", at " << builds.progress().value(*takeSong, -1) << ", saying \""
            << builds.message().value(*takeSong).toStdString() << "\"; the work pool runs "
            << workPool().activeThreadCount() << " of " << workPool().maxThreadCount()
            << "); " << shelfState(*takeSong);
        DemoCard *demoCard = shelf->demoCards().first();
        QPoint at(demoCard->width() / 4, demoCard->height() / 2);
        if (demoCard->playButtonRect().contains(at))
            at = QPoint(demoCard->width() * 3 / 4, demoCard->height() / 2);
        QTest::mouseClick(demoCard, Qt::LeftButton, {}, at);
        DemoBuilderPage *demoPage = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            demoPage = root()->findChild<DemoBuilderPage *>();
            return demoPage && demoPage->isVisible();
        })) << "the demo card opens the demo's page";
        const QString page = QStringLiteral("demo:") + song.name;
        rows.append({page, QStringLiteral("Demo 1")});
        rows.append({page, QStringLiteral("Export demo")});
        rows.append({page, QStringLiteral("~^%1 \\d+:\\d\\d, ").arg(QRegularExpression::escape(takeTitle))});
        expectLines(page, linesOnceShown(page, [&] { return demoPage; }, rows), rows);
        EXPECT_EQ(demoPage->blockViews().size(), 2) << "a block of each snippet";
        auto *back = demoPage->findChild<BackPill *>();
        ASSERT_TRUE(back && back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
        ASSERT_TRUE(test::eventually([&] { return app->currentPage() == PageKey::song(*takeSong); }))
            << "the demo's back pill leads to the song's page";
        ASSERT_TRUE(test::eventually([&] {
            return root()->currentPage() && button(root()->currentPage(), QStringLiteral("Back to Songs"));
        }));
        click(root()->currentPage(), QStringLiteral("Back to Songs"));
        ASSERT_TRUE(test::eventually([&] { return !app->showingSongPage(); }));
    }
    // A damaged take named and dated like a song's is copied into the folder: once it is read
    // and heard it waits in Loose ideas.
    for (const TruthMemo &m : truth.later)
        ASSERT_TRUE(QFile::copy(QDir(truth.laterFolder).filePath(m.fileName), QDir(truth.recordings).filePath(m.fileName)));
    const auto laterIn = [&] {
        for (const TruthMemo &m : truth.later) {
            const auto memo = app->songs().memos().constFind(m.fileName);
            if (memo == app->songs().memos().cend() || !app->songs().isDamaged(memo->id) || !app->newMemos().hasArrival(memo->id))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(test::eventually(laterIn, 120'000)) << "the take copied in is read, heard damaged and new";
    // Loose ideas' page, from its tile.
    {
        QuietTile *looseTile = nullptr;
        for (QuietTile *tile : grid->tiles())
            if (tile->title() == QLatin1String("Loose ideas"))
                looseTile = tile;
        ASSERT_TRUE(looseTile);
        QTest::mouseClick(looseTile, Qt::LeftButton);
        ASSERT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
        QCoreApplication::processEvents();
        expectLines("Loose ideas", linesOf(root()->currentPage()), rows);
        click(root()->currentPage(), QStringLiteral("Back to Songs"));
        ASSERT_TRUE(test::eventually([&] { return !app->showingSongPage(); }));
    }
    // Taken out again, it leaves the library as it came.
    for (const TruthMemo &m : truth.later)
        ASSERT_TRUE(QFile::remove(QDir(truth.recordings).filePath(m.fileName)));
    ASSERT_TRUE(test::eventually([&] {
        return std::none_of(truth.later.cbegin(), truth.later.cend(),
                            [&](const TruthMemo &m) { return app->songs().memos().contains(m.fileName); });
    }, 60'000)) << "the take copied in leaves when taken out";
    QuietTile *nothingTile = nullptr;
    for (QuietTile *tile : grid->tiles())
        if (tile->title() == QLatin1String("Probably nothing"))
            nothingTile = tile;
    ASSERT_TRUE(nothingTile);
    QTest::mouseClick(nothingTile, Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
    expectPage("Probably nothing", rows, [&] {
        const JunkView *view = root()->currentPage() ? root()->currentPage()->findChild<JunkView *>() : nullptr;
        return view && view->isVisible();
    });
    {
        QPointer<JunkView> nothing = root()->currentPage()->findChild<JunkView *>();
        ASSERT_TRUE(nothing && nothing->isVisible());
        MemoCard *row = nullptr;
        const auto firstRow = [&] {
            row = nullptr;
            nothing = root()->currentPage() ? root()->currentPage()->findChild<JunkView *>() : nullptr;
            if (!nothing)
                return false;
            for (MemoCard *c : nothing->findChildren<MemoCard *>())
                if (c->isVisible() && (!row || c->mapTo(nothing, QPoint(0, 0)).y() < row->mapTo(nothing, QPoint(0, 0)).y()))
                    row = c;
            return row != nullptr;
        };
        // A row opened on the memo screen: its back pill names the page, and Esc goes back to
        // the page and then off it.
        ASSERT_TRUE(firstRow());
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2 - 2));
        QTest::keyClick(row, Qt::Key_Return);
        ASSERT_TRUE(test::eventually([&] { return root()->memoScreenUp(); })) << "Return opens the memo screen";
        auto *screen = qobject_cast<BigPlayerView *>(root()->layer(QStringLiteral("BigPlayerView")));
        auto *back = screen ? screen->findChild<BackPill *>() : nullptr;
        ASSERT_TRUE(back);
        EXPECT_EQ(back->title(), QStringLiteral("Probably nothing"));
        QApplication::setActiveWindow(window());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Escape);
        ASSERT_TRUE(test::eventually([&] { return !root()->memoScreenUp() && app->showingSongPage(); }));
        // Esc then lets go of the memo the screen was opened on, and the next one leaves the page.
        for (int i = 0; i < 2 && app->showingSongPage(); ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Escape);
            test::eventually([&] { return !app->showingSongPage(); }, 800);
        }
        EXPECT_FALSE(app->showingSongPage()) << "Esc goes on back from the page";
        if (app->showingSongPage())
            click(root()->currentPage(), QStringLiteral("Back to Songs"));
    }

    // The Connections page (its tab's name carries the badge's count), its first-visit intro answered.
    QApplication::setActiveWindow(window());
    QTest::keyClick(window(), Qt::Key_3, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("ConnectionsPage"));
    expectPage("Connections intro", rows);
    click(root()->currentPage(), QStringLiteral("Got it"));
    expectPage("Connections", rows);
    // "Make a Song" on the card that offers takes whose titles say nothing as one idea: they
    // stand in one song, on Songs and on the song's own page.
    for (const TruthSong &song : truth.wordsSongs) {
        if (song.takes.size() < 2)
            continue;
        const QStringList headlines = {
            song.takes[0] + QStringLiteral(" and ") + song.takes[1] + QStringLiteral(" might be the same idea"),
            song.takes[1] + QStringLiteral(" and ") + song.takes[0] + QStringLiteral(" might be the same idea")};
        ConnectionCard *offer = nullptr;
        for (ConnectionCard *c : root()->currentPage()->findChildren<ConnectionCard *>())
            if (c->isVisible() && headlines.contains(c->accessibleName()))
                offer = c;
        if (!offer) {
            ADD_FAILURE() << "no card offers \"" << headlines.first().toStdString() << "\" to make a song of";
            continue;
        }
        click(offer, QStringLiteral("Make a Song"));
        onTab("Songs", QStringLiteral("SongsPage"));
        auto *songs = root()->currentPage()->findChild<SongsGridPage *>();
        ASSERT_TRUE(songs);
        SongCard *made = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            for (SongCard *c : songs->grid()->cardsInOrder())
                if (c->isVisible() && std::none_of(truth.songs.cbegin(), truth.songs.cend(),
                                                   [&](const TruthSong &t) { return t.name == c->shownName(); }))
                    made = c;
            return made != nullptr;
        })) << "\"Make a Song\" makes a song of \"" << headlines.first().toStdString() << "\"";
        const QString name = made->shownName();
        const QString page = QStringLiteral("joined:") + song.takes.first();
        rows.append({page, QStringLiteral("~^%1, %2").arg(QRegularExpression::escape(name),
                                                         plural(song.takes.size(), "memo", "memos"))});
        expectPage(page, rows);
        QTest::mouseClick(made, Qt::LeftButton, {}, made->cardRect().center().toPoint());
        ASSERT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
        const QString own = QStringLiteral("joined:") + song.takes.first() + QStringLiteral(" page");
        rows.append({own, name});
        for (const QString &take : song.takes)
            rows.append({own, take});
        expectPage(own, rows);
        click(root()->currentPage(), QStringLiteral("Back to Songs"));
        ASSERT_TRUE(test::eventually([&] { return !app->showingSongPage(); }));
    }

    onTab("All", QStringLiteral("AllPage"));
    expectPage("All", rows);
    auto *all = qobject_cast<AllMemosView *>(root()->currentPage());
    ASSERT_TRUE(all);
    // Narrower than the side panel needs: each Info panel comes as a sheet over All.
    ASSERT_NO_FATAL_FAILURE(resizeWindow(1000, 800));
    const auto searchFor = [&](const QString &text) {
        QApplication::setActiveWindow(window());
        QTest::mouseClick(all->searchField(), Qt::LeftButton);
        QTest::keyClick(all->searchField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(all->searchField(), text);
        QCoreApplication::processEvents();
    };
    // Each memo's Info panel, opened from its row found by its title; then a line heard in a
    // sung memo, and two of its sung words that were heard, typed into the search, find it with
    // a heard line under it.
    int heardWords = 0, sungWords = 0, searched = 0, phrasesFound = 0;
    for (const TruthMemo &m : truth.ofKind(Kind::heard) + truth.ofKind(Kind::damaged) + truth.ofKind(Kind::empty)) {
        const QString infoPage = QStringLiteral("info:") + m.title;
        if (std::none_of(rows.cbegin(), rows.cend(), [&](const Expected &e) { return e.page == infoPage; }))
            continue;

        // The title's plain words (the keyboard types no emoji).
        searchFor(QString(m.title).remove(QRegularExpression(QStringLiteral("[^ -~]"))).trimmed());
        MemoCard *card = nullptr;
        if (!test::eventually([&] {
                for (MemoCard *c : all->list()->builtCards())
                    if (c->isVisible() && c->accessibleName() == m.title)
                        card = c;
                return card != nullptr;
            })) {
            ADD_FAILURE() << "searching All for \"" << m.title.toStdString() << "\" shows no row for it";
            continue;
        }
        // The row's Info button, shown on hover. The first row of each search stands where the
        // last one did: the pointer leaves it first, so the new row sees it come in.
        QTest::mouseMove(all->searchField());
        QTest::mouseMove(card, QPoint(card->width() / 2, card->height() / 2));
        InfoButton *infoButton = card->infoButton();
        ASSERT_TRUE(infoButton && test::eventually([&] { return infoButton->focusPolicy() == Qt::TabFocus; }));
        QTest::mouseClick(infoButton, Qt::LeftButton, {}, infoButton->rect().center());
        MemoDetail *panel = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            QDialog *shown = sheet(QStringLiteral("PanelSheet"));
            panel = shown ? shown->findChild<MemoDetail *>() : nullptr;
            return panel && panel->isVisible();
        })) << "the Info button opens the Info panel of \"" << m.title.toStdString() << "\"";
        const QStringList shown = linesOnceShown(infoPage, [&] { return panel; }, rows);
        expectLines(infoPage, shown, rows);
        QTest::keyClick(sheet(QStringLiteral("PanelSheet")), Qt::Key_Escape);
        EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("PanelSheet")); })) << "Escape closes the Info panel";
        if (m.words.isEmpty() || !shown.contains(QStringLiteral("Heard in this memo")))
            continue;
        // The lines heard, "<words>, at m:ss": how many of their words the voice sang.
        const QRegularExpression heardLine(QStringLiteral("^(.+), at \\d+:\\d\\d$"));
        QStringList lines;
        for (const QString &line : shown)
            if (const auto match = heardLine.match(line); match.hasMatch() && !line.contains(QLatin1Char('<')))
                lines.append(match.captured(1));
        const auto wordsOf = [](const QString &text) {
            QStringList words;
            for (const QString &piece : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (const QString word = lyricWord(piece); !word.isEmpty())
                    words.append(word);
            return words;
        };
        const QStringList sung = wordsOf(m.words);
        const QStringList heardHere = wordsOf(lines.join(QLatin1Char(' ')));
        for (const QString &word : heardHere) {
            ++heardWords;
            sungWords += sung.contains(word) ? 1 : 0;
        }
        // Two words in a row as they were sung, typed as the user remembers them, find the
        // memo where it was heard singing them.
        const QString heardText = QLatin1Char(' ') + heardHere.join(QLatin1Char(' ')) + QLatin1Char(' ');
        for (qsizetype i = 0; i + 2 <= sung.size(); ++i) {
            const QString phrase = sung.mid(i, 2).join(QLatin1Char(' '));
            if (!heardText.contains(QLatin1Char(' ') + phrase + QLatin1Char(' ')))
                continue;
            const QString page = QStringLiteral("search:") + phrase;
            rows.append({page, QStringLiteral("~^%1 \u2014 Heard: .+$").arg(QRegularExpression::escape(m.title))});
            searchFor(phrase);
            expectLines(page, linesOnceShown(page, [&] { return all; }, rows), rows);
            ++phrasesFound;
            break;
        }
        // A take whose title says nothing is found by one word of its song typed alone, its
        // heard line under it.
        if (!m.wordsSong.isEmpty()) {
            std::fprintf(stderr, "heard in \"%s\", a take of %s: %s\n", qPrintable(m.title), qPrintable(m.wordsSong),
                         qPrintable(lines.join(QStringLiteral(" | "))));
            const QStringList titleWords = wordsOf(m.title);
            const auto word = std::find_if(heardHere.cbegin(), heardHere.cend(), [&](const QString &w) {
                return w.size() >= 4 && sung.contains(w) && !titleWords.contains(w);
            });
            if (word == heardHere.cend()) {
                ADD_FAILURE() << "no word sung in \"" << m.title.toStdString() << "\" was heard there: "
                              << lines.join(QStringLiteral(" | ")).toStdString();
            } else {
                const QString page = QStringLiteral("search:") + *word;
                rows.append({page, QStringLiteral("~^%1 \u2014 Heard: (?i).*\\b%2\\b")
                                       .arg(QRegularExpression::escape(m.title), QRegularExpression::escape(*word))});
                searchFor(*word);
                expectLines(page, linesOnceShown(page, [&] { return all; }, rows), rows);
            }
        }
        // The longest line is searched (a search needs two letters).
        std::stable_sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        if (lines.isEmpty() || lines.first().size() < 2)
            continue;
        const QString page = QStringLiteral("search:") + lines.first();
        rows.append({page, QStringLiteral("~^%1 \u2014 Heard: %2$").arg(QRegularExpression::escape(m.title),
                                                                    QRegularExpression::escape(lines.first()))});
        searchFor(lines.first());
        // A heard line is built a moment after the search settles.
        expectLines(page, linesOnceShown(page, [&] { return all; }, rows), rows);
        ++searched;
    }
    EXPECT_GT(searched, 0) << "no sung memo's heard words reached its Info panel and the search";
    std::fprintf(stderr, "heard words in sung memos: %d, of them sung there: %d; sung phrases searched: %d\n", heardWords,
                 sungWords, phrasesFound);
    // What the split leaves of a sung voice is hard to hear, but the words heard are the
    // song's, not words of the model's own.
    EXPECT_GT(sungWords, 0) << "no word heard in the sung memos was sung there";
    click(all, QStringLiteral("Clear"));

    // ---- everything exported: the damaged recording stays behind, and the outcome says so ------
    QTemporaryDir copies;
    app->playing().songExporter().chooseFolder = [&](const QString &) { return std::optional<QString>(copies.path()); };
    QApplication::setActiveWindow(window());
    QTest::keyClick(window(), Qt::Key_E, Qt::ControlModifier);
    QDialog *exporting = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (exporting = sheet(QStringLiteral("ExportSheet"))) != nullptr; }));
    click(exporting, QStringLiteral("Export"));
    ASSERT_TRUE(test::eventually([&] { return app->playing().songExporter().phase().kind == Exporter::Phase::Kind::finished; }, 60'000));
    // The sheet shows its outcome once the run is over (it may be a sheet made anew).
    ASSERT_TRUE(test::eventually([&] {
        exporting = sheet(QStringLiteral("ExportSheet"));
        return exporting && button(exporting, QStringLiteral("Close"));
    })) << "the export sheet " << (sheet(QStringLiteral("ExportSheet")) ? "shows: " + linesOf(sheet(QStringLiteral("ExportSheet"))).join(" | ").toStdString() : std::string("went"));
    QStringList copied;
    for (QDirIterator it(copies.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        copied.append(QFileInfo(it.next()).completeBaseName());
    QStringList outcome = linesOf(exporting);
    outcome.append(QStringLiteral("copied: ") + copied.join(QStringLiteral(", ")));
    expectLines("export outcome", outcome, rows);
    click(exporting, QStringLiteral("Close"));

    // Settings' models row: each speech model setup fetched, listed among the app's resources
    // with its size, and offered to hear the words.
    for (const QString &repo : ml::speechModels()) {
        const QString name = repo.section(QLatin1Char('/'), -1);
        if (!QFileInfo::exists(resourcePath(QStringLiteral("models/") + name + QStringLiteral("/model.safetensors"))))
            continue;
        rows.append({"settings:models", QStringLiteral("~^%1 · \\d+ MB · resources$").arg(QRegularExpression::escape(repo))});
        rows.append({"settings:models", QStringLiteral("Words heard by ") + ModelsFolderRow::speechChoiceTitle(repo)});
    }
    // and no model that hears nothing: only the speech models and the stem model are listed.
    QStringList hearing;
    for (const QString &repo : ml::speechModels() + QStringList{QString::fromLatin1(kStemModelRepo)})
        hearing.append(QRegularExpression::escape(repo));
    rows.append({"settings:models", QStringLiteral("~^(?!(?:%1) · ).+ · \\d+ [kMG]?B · ").arg(hearing.join(QLatin1Char('|'))), false});
    QApplication::setActiveWindow(window());
    QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([] { return shownSettingsWindow() != nullptr; }, 5000)) << "Ctrl+, opens Settings";
    {
        QWidget *settings = shownSettingsWindow();
        auto *models = settings->findChild<ModelsFolderRow *>();
        ASSERT_TRUE(models && models->isVisible()) << "Settings opens on General, with the models row";
        expectLines("settings:models", linesOnceShown("settings:models", [&] { return models; }, rows), rows);
        click(settings, QStringLiteral("Import"));
        expectLines("settings:import",
                    linesOnceShown("settings:import", [&] { return settings->findChild<SourcesSettings *>(); }, rows), rows);
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(test::eventually([] { return shownSettingsWindow() == nullptr; }));
        EXPECT_TRUE(window()->isVisible()) << "Ctrl+W in Settings closes Settings alone";
    }

    onTab("Sounds", QStringLiteral("SoundsPage"));
    expectPage("Sounds", rows);

    for (const Expected &row : rows)
        EXPECT_TRUE(checked.contains(row.page)) << "no page \"" << row.page.toStdString() << "\" was read";

    // "Wait, that's a song" on a memo set aside: it leaves the page, and the toast says where to.
    // (The Sounds page's first-visit intro is answered first.)
    if (test::eventually([&] { return button(root()->currentPage(), QStringLiteral("Got it")); }, 1'000))
        click(root()->currentPage(), QStringLiteral("Got it"));
    // Its card fades out before the page keys reach the page again.
    EXPECT_TRUE(test::eventually([&] { return !button(root()->currentPage(), QStringLiteral("Got it")); }, 2'000));
    QApplication::setActiveWindow(window());
    QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("SongsPage"));
    {
        auto *songsGrid = root()->currentPage()->findChild<SongsGridPage *>();
        ASSERT_TRUE(songsGrid);
        QuietTile *tile = nullptr;
        for (QuietTile *t : songsGrid->tiles())
            if (t->title() == QLatin1String("Probably nothing"))
                tile = t;
        ASSERT_TRUE(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        ASSERT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
        // In a wide window the heading keeps to the rows' column.
        resizeWindow(1600, 1000);
        {
            QPointer<JunkView> nothing;
            MemoCard *row = nullptr;
            const auto lined = [&] {
                nothing = root()->currentPage() ? root()->currentPage()->findChild<JunkView *>() : nullptr;
                row = nullptr;
                if (!nothing)
                    return false;
                for (MemoCard *c : nothing->findChildren<MemoCard *>())
                    if (c->isVisible())
                        row = c;
                if (!row)
                    return false;
                const int heading = nothing->header()->mapTo(nothing, QPoint(nothing->header()->layout()->contentsMargins().left(), 0)).x();
                const int rows = row->mapTo(nothing, row->faceRect().topLeft().toPoint()).x();
                return std::abs(heading - rows) <= 6;
            };
            EXPECT_TRUE(test::eventually(lined)) << "Probably nothing's heading stands over its rows";
        }
        MemoCard *set = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            for (MemoCard *c : root()->currentPage()->findChildren<MemoCard *>())
                if (c->isVisible() && button(c, QStringLiteral("Wait, that's a song")))
                    set = c;
            return set != nullptr;
        }));
        const QString title = set->accessibleName();
        click(set, QStringLiteral("Wait, that's a song"));
        // Kept, the memo leaves the set-aside list.
        EXPECT_TRUE(test::eventually([&] {
            QWidget *page = root()->currentPage();
            if (!page)
                return false;
            for (MemoCard *c : page->findChildren<MemoCard *>())
                if (c->isVisible() && c->accessibleName() == title)
                    return false;
            return true;
        })) << title.toStdString();
    }

    // ---- a second launch: straight in, with what the first one wrote read back ------------
    for (const char *key : kWrittenSettings) {
        QVariant written = Defaults::shared().value(QString::fromLatin1(key));
        if (!written.isValid()) {
            // Not due in this run: stored as the app stores it.
            written = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30), Qt::UTC);
            Defaults::shared().setValue(QString::fromLatin1(key), written);
        }
        rows.append({"settings read at launch",
                     QStringLiteral("%1: %2").arg(QLatin1String(key), written.toDateTime().toUTC().toString(Qt::ISODate))});
    }
    launch();
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));
    {
        const Defaults reread(Defaults::shared().settingsPath());
        QStringList lines;
        for (const char *key : kWrittenSettings)
            lines.append(QStringLiteral("%1: %2").arg(QLatin1String(key),
                                                      reread.value(QString::fromLatin1(key)).toDateTime().toUTC().toString(Qt::ISODate)));
        expectLines("settings read at launch", lines, rows);
    }

    wiring.reset();
    app.reset();
    EXPECT_EQ(test::folderSnapshot(truth.recordings), before) << "nothing in the Recordings folder changed";
}

} // namespace
} // namespace vellory::testing
