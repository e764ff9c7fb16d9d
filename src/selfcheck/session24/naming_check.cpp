/*
 * Runs the song naming check against the live app and reports whether each step held. The
 * coroutine at the end drives the real models in a fixed order, and small note functions turn what
 * it read into a sentence and a verdict. Steps lean on earlier ones: names read before the first
 * rename are the baseline for later comparisons, and the undo token taken after Apply is spent
 * several steps on. The saved scheme is replaced by a known one for the run and put back at the
 * end, after an undo loop has walked the names back.
 */
#include "selfcheck/session24/naming_check.h"

#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "export/drag_render.h"
#include "model/app_model.h"
#include "model/connections/connections_ui.h"
#include "model/model_records.h"
#include "model/navigation/navigation_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/study/export_actions.h"
#include "model/takes/take_numbers.h"
#include "model/tidy/tidy_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/texts.h"
#include "songs/musical_key.h"
#include "songs/name_builder.h"
#include "songs/name_judging.h"
#include "songs/naming_scheme.h"
#include "songs/safe_file_name.h"
#include "songs/song_naming.h"
#include "songs/songs_model.h"
#include "songs/tidy_pass.h"
#include "songs/wild_names.h"
#include "ui/songs/song_menu.h"
#include "model/cornercards/corner_cards_model.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>

namespace vellory {
namespace {

// The one defaults key the check overwrites. Its old value is read before the first write and put
// back, or the key removed, at the end.
const QString kSchemeKey = QStringLiteral("namingScheme");

QString namingTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Lets names made in different styles be compared: case goes first, then squash evens out the
// spelling, so both sides of a comparison must pass through here.
QString squashedLower(const QString &text) { return WildNames::squash(text.toLower()); }

// True for "chorus-03", false for "Chorus-03" and "chorus_03". A hyphen is not required, so a
// single small word passes, and so does an empty name.
bool lowercaseForm(const QString &name)
{
    return name == name.toLower() && !name.contains(QLatin1Char(' ')) && !name.contains(QLatin1Char('_'));
}

// Titles come in the order the model gives the memos. Callers compare whole lists with ==, so a
// changed order counts as a difference just as a changed name does.
QStringList songNames(const AppModel &app, const QUuid &songID)
{
    QStringList names;
    for (const Memo &memo : app.songs().memosOfSong(songID))
        names << memo.title;
    return names;
}

// Free means the memo's id is not in the hand-named set. Checks on restyled names look at these
// memos alone, because a hand-named one may rightly keep its underscores or capitals.
QList<Memo> freeMemos(const AppModel &app, const QUuid &songID)
{
    QList<Memo> free;
    for (const Memo &memo : app.songs().memosOfSong(songID))
        if (!app.songs().handNamed().contains(memo.id))
            free << memo;
    return free;
}

// Empty in two cases: no toast action is present, or the action carries no token. Callers must
// test it before undoing.
std::optional<QUuid> toastToken(AppModel &app)
{
    const std::optional<ToastAction> action = app.connectionsUI().toastAction();
    return action ? action->token : std::nullopt;
}

// The check writes the scheme straight into the defaults at its start and end, so the tidy model's
// revision is moved on by hand after those writes.
void bumpStyleRevision(AppModel &app)
{
    TidyModel &tidy = app.tidyModel();
    tidy.setNamingStyleRevision(tidy.namingStyleRevision() + 1);
}

// Reads the real take numbers but records none: the check only asks what a filing would name.
class TakesLookOnly final : public FilingTakes
{
public:
    explicit TakesLookOnly(const FilingTakes &real) : m_real(real) {}
    Parsed parseTake(const QString &name) const override { return m_real.parseTake(name); }
    qint64 highestTakeNumber(const QStringList &part, const QUuid &song) const override
    {
        return m_real.highestTakeNumber(part, song);
    }
    void recordTakeNumber(qint64, const QStringList &, const QUuid &) override {}

private:
    // A reference, not a copy: the real take numbers must outlive this object. Step 7 keeps it on
    // the stack for a single planning call.
    const FilingTakes &m_real;
};

// The panels hanging from the window: shown popup windows (no menu is open here).
int visiblePopovers()
{
    int count = 0;
    // Hidden top level widgets are in this list too, hence the visibility test. windowType()
    // leaves out the extra window hints, so a frameless popup still compares equal to Qt::Popup.
    for (const QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() == Qt::Popup)
            ++count;
    return count;
}

// The order matters as much as the words. These names build the marks to look up, and step 2 also
// expects the rows on screen to equal this list from top to bottom.
const QStringList &panelRowNames()
{
    static const QStringList names = {QStringLiteral("Name"),     QStringLiteral("Colour"),
                                      QStringLiteral("Naming style"), QStringLiteral("Finished"),
                                      QStringLiteral("Export song"),  QStringLiteral("Break up song")};
    return names;
}

// Reads the rows from their frames on screen. A row without a frame is left out, so a missing row
// gives a shorter list and a misplaced one a different order; either fails the comparison in step
// 2.
QStringList panelRowsTopDown()
{
    QList<std::pair<QString, QRectF>> kept;
    for (const QString &name : panelRowNames())
        if (const std::optional<QRectF> frame = markFrame(QStringLiteral("songsettings:row:") + name))
            kept.append({name, *frame});
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) {
        // Rows at the same height are ordered from the left: tops 40 and 40 with lefts 200 and 10
        // put the second one first.
        if (a.second.top() != b.second.top())
            return a.second.top() < b.second.top();
        return a.second.left() < b.second.left();
    });
    QStringList rows;
    for (const auto &row : kept)
        rows << row.first;
    return rows;
}

} // namespace

// Shortens lists for the report text only; verdicts use the full lists. A list shorter than the
// count comes back whole.
QStringList firstOf(const QStringList &texts, qsizetype count) { return texts.mid(0, count); }

// Expects labels and examples in the order of allNamingSchemes(), with plain words at index 1 and
// lowercase at index 2. Each example must differ from the built-in example of the same scheme,
// which shows that it came from a memo in the library.
NamingNote namingExamplesNote(const QStringList &labels, const QStringList &examples)
{
    bool notFallback = examples.size() == 3;
    for (qsizetype i = 0; i < examples.size() && i < 3; ++i)
        notFallback = notFallback && examples.at(i) != example(allNamingSchemes().at(i));
    const QString text = QStringLiteral("Settings > Names shows the three styles (") + textListLiteral(labels) +
                         QStringLiteral(") with the same memo from this library three ways: ") +
                         textListLiteral(examples) + QStringLiteral(" (not the fallback examples: ") +
                         namingTrueFalse(notFallback) + QStringLiteral(")");
    // The text is built first so that a wrong count is still reported. The return has to come
    // before the fixed indexes below, which would run past a shorter list.
    if (examples.size() != 3)
        return {text, false};
    const QString &plain = examples.at(1);
    const QString &lower = examples.at(2);
    const bool different = examples.at(0) != plain && examples.at(0) != lower && plain != lower;
    const bool plainClean = !plain.contains(QLatin1Char('_')) && !plain.contains(QLatin1Char('-'));
    // Just the first four squashed characters of the plain name have to match, since the styles
    // may write the later parts differently. A shorter plain name is compared whole.
    const bool sameMemo = squashedLower(lower).startsWith(squashedLower(plain).left(4));
    const bool holds = labels == QStringList({QStringLiteral("Song_Part_Key_BPM"), QStringLiteral("Plain words"),
                                              QStringLiteral("Lowercase")}) &&
                       different && notFallback && plainClean && lowercaseForm(lower) && sameMemo;
    return {text, holds};
}

NamingNote namingPreviewsNote(const QString &songName, const QStringList &previews, bool songHasNoStyle)
{
    const QString text = QStringLiteral("each style's example is made from the song's real name: ") +
                         textListLiteral(previews) +
                         QStringLiteral(", and \"Use the app's setting\" is the default");
    if (previews.size() != 3)
        return {text, false};
    const QString song = squashedLower(songName);
    const bool fromName = std::all_of(previews.cbegin(), previews.cend(),
                                      [&](const QString &p) { return squashedLower(p).startsWith(song); });
    // These endings follow from the input built in step 3: part Chorus, key F minor, 92 BPM,
    // number 3. The first style ends in "_Chorus_Fmin_92" without the take, plain words in "
    // Chorus 3", and lowercase pads the take to "-chorus-03". Changing that input means changing
    // these endings too.
    const bool holds = fromName && previews.at(1).startsWith(songName) &&
                       previews.at(1).endsWith(QLatin1String(" Chorus 3")) &&
                       previews.at(2).endsWith(QLatin1String("-chorus-03")) &&
                       previews.at(0).endsWith(QLatin1String("_Chorus_Fmin_92")) && songHasNoStyle;
    return {text, holds};
}

// hadDigit tells whether the names held a digit before the style was applied. Without one, no take
// number can be expected, so that part of the verdict is waived.
NamingNote namingLowercaseNote(const QStringList &lowNames, bool hadDigit, const QStringList &namesNow, bool namesBack,
                               bool songHasNoStyle)
{
    const QString text = QStringLiteral("Lowercase, applied: ") + textListLiteral(firstOf(lowNames, 3)) +
                         QStringLiteral(" (small letters, hyphens, a two digit take where a name has a number); Undo "
                                        "and \"Use the app's setting\" put the names back as they were (") +
                         textListLiteral(firstOf(namesNow, 2)) + QStringLiteral(")");
    const bool small = std::all_of(lowNames.cbegin(), lowNames.cend(), lowercaseForm);
    // Matches "chorus-03" but neither "chorus-3" nor "chorus-123", because the hyphen must stand
    // right before the last two digits. One matching name in the song is enough.
    static const QRegularExpression twoDigits(QStringLiteral("-\\d{2}$"));
    const bool take = !hadDigit || std::any_of(lowNames.cbegin(), lowNames.cend(),
                                               [](const QString &n) { return twoDigits.match(n).hasMatch(); });
    return {text, small && take && namesBack && songHasNoStyle};
}

NamingNote namingTypedNote(const QString &typed)
{
    return {QStringLiteral("a name you typed yourself is left alone when the style changes (") + typed +
                QStringLiteral(")"),
            typed == QLatin1String("My own name for it")};
}

// The verdict goes through namingSchemeFromStored. Step 11 takes only the text from here and
// judges by what currentNamingScheme reads from the defaults.
NamingNote namingGoneStyleNote(const std::optional<QString> &stored)
{
    return {QStringLiteral("a saved choice of a style that is gone becomes the recommended one"),
            namingSchemeFromStored(stored) == NamingScheme::songPartKeyBPM};
}

// The count is for the reader alone; the verdict is allBack. Zero undos can hold if the names were
// already back.
NamingNote namingUndosNote(int undos, bool allBack)
{
    return {QString::number(undos) + QStringLiteral(" Undos put every name back as it was before the test"), allBack};
}

// The coroutine keeps a reference to app across its pauses, so app must outlive the run. The event
// loop may run at each co_await, which is why model state is read again after a pause rather than
// reused.
QCoro::Task<bool> session24NamingTest(AppModel &app)
{
    Session24Tests::Checks checks;
    SongsModel &songs = app.songs();
    TidyModel &tidy = app.tidyModel();
    SongNaming &naming = SongNaming::shared();
    Defaults &defaults = Defaults::shared();

    QList<Song> kept;
    for (const Song &s : songs.state().songs)
        if (freeMemos(app, s.id).size() >= 2)
            kept << s;
    // Two songs are needed because the first is renamed and the second is watched to stay as it
    // was. This return comes before any setting or name is touched, so there is nothing to put
    // back.
    if (kept.size() < 2) {
        harnessNote(QStringLiteral("Naming test: needs two songs with two memos each. Holds: false"));
        co_return false;
    }
    // Copies, so the song and its id stay valid while the model changes underneath.
    const Song song = kept.at(0);
    const Song other = kept.at(1);
    const QUuid id = song.id;
    const QString songName = songs.songName(id);

    // Nothing saved must stay distinct from an empty string: nullopt makes the end of the check
    // remove the key instead of writing a value that was not there.
    const QVariant schemeValue = defaults.value(kSchemeKey);
    const std::optional<QString> savedScheme =
        schemeValue.isValid() && schemeValue.metaType().id() == QMetaType::QString
            ? std::optional<QString>(schemeValue.toString())
            : std::nullopt;
    // Starts from a known scheme, so the results do not depend on the setting the library happens
    // to have.
    defaults.setValue(kSchemeKey, rawValue(NamingScheme::songPartKeyBPM));
    bumpStyleRevision(app);
    // Together with the hand-named set, this is the state step 12 must get back to. The floor
    // below is taken at the same point, before the first rename, and marks where undoing has to
    // stop.
    const QHash<QString, QString> savedNames = songs.names();
    const QSet<QString> savedHandNamed = songs.handNamed();
    const UndoFloor floor(songs);

    // 1. The names page's styles and examples.
    QStringList labels;
    QStringList examples;
    for (NamingScheme scheme : allNamingSchemes()) {
        labels << title(scheme);
        examples << tidy.exampleName(scheme);
    }
    const NamingNote first = namingExamplesNote(labels, examples);
    checks.note(first.text, first.holds);

    // 2. The panel, from the menu's row and the gear.
    QStringList menuTitles;
    for (const BrandMenuItem &item : songMenuItems(app, id))
        menuTitles << item.title;
    app.songsPage().openSongSettings(id);
    // A timeout does not end the check; it leaves opened false, which fails this step while the
    // later ones still run.
    const bool opened = co_await waitUntil(3, [&] {
        return naming.panelSong() == id && app.showingSongPage() && songs.selectedSongID() == id;
    });
    co_await pause(700);
    const bool gear = markExists(QStringLiteral("songsettings:gear:") + songKey(id));
    const int panels = visiblePopovers();
    const QStringList rows = panelRowsTopDown();
    saveSnapshot(QStringLiteral("s24-song-settings"), false);
    const QString settingsRow = QStringLiteral("Song settings\u2026");
    const bool inMenu = menuTitles.contains(settingsRow);
    checks.note(QStringLiteral("\"") + settingsRow + QStringLiteral("\" is in the song's right click menu (") +
                    namingTrueFalse(inMenu) + QStringLiteral("), and it opens the panel from the gear on ") + songName +
                    QStringLiteral("'s page (gear ") + (gear ? QStringLiteral("there") : QStringLiteral("missing")) +
                    QStringLiteral(", ") + QString::number(panels) + QStringLiteral(" panel up) with ") +
                    textListLiteral(rows),
                inMenu && opened && gear && panels == 1 && rows == panelRowNames());

    // 3. The panel's examples from the song's real name.
    NameInput input;
    input.song = songName;
    input.title = QStringLiteral("New Recording 3");
    input.part = QStringLiteral("Chorus");
    input.key = MusicalKey::fromName(QStringLiteral("F minor"));
    input.bpm = 92;
    input.number = 3;
    QStringList previews;
    for (NamingScheme scheme : allNamingSchemes())
        previews << TidyNamer::nameForSongSettings(input, scheme);
    // This reads the song's style before step 4 picks one, so an empty value here shows that the
    // app's setting is the default.
    const NamingNote third = namingPreviewsNote(songName, previews, !naming.style(id).has_value());
    checks.note(third.text, third.holds);

    naming.setPanelSong(std::nullopt);
    co_await pause(300);

    // 4. Plain words: picking renames nothing, Apply renames with undo.
    const QStringList namesBefore = songNames(app, id);
    const QStringList otherBefore = songNames(app, other.id);
    // Remembers the length of the history, so that toasts shown before this step cannot satisfy
    // the checks below.
    const qsizetype toastMark = app.cornerCards().toastHistory().size();
    app.songsPage().setNamingStyle(NamingScheme::plainWords, id);
    co_await pause(300);
    const bool unchanged = songNames(app, id) == namesBefore;
    // Reads the history afresh on each call. The min keeps the start inside the list if it has
    // become shorter: mark 20 with 15 entries left starts at 15 and gives an empty list.
    const auto toastsSince = [&] { return app.cornerCards().toastHistory().mid(std::min(toastMark, app.cornerCards().toastHistory().size())); };
    const bool toastSeen = toastsSince().contains(QStringLiteral("Naming style changed."));
    const int renamed = tidy.applySongStyle(id);
    co_await pause(300);
    const QStringList namesAfter = songNames(app, id);
    const QList<Memo> freeNow = freeMemos(app, id);
    bool clean = std::none_of(freeNow.cbegin(), freeNow.cend(),
                              [](const Memo &m) { return m.title.contains(QLatin1Char('_')); });
    // An empty plan here means the names are already what the style would make them, so applying
    // twice gives the same result as applying once.
    clean = clean && tidy.namesInSongStyle(id, std::nullopt).isEmpty();
    // Kept now for the undo in step 8, because the toast action may have changed by then.
    const std::optional<QUuid> token = toastToken(app);
    const QStringList toasts = toastsSince();
    bool fourth = unchanged && toastSeen && clean && songNames(app, other.id) == otherBefore && token.has_value();
    // Zero renames is a valid outcome when the names already fit the style. Then the names must be
    // unchanged and no "renamed." toast is asked for; otherwise both a change and that toast are
    // required.
    if (renamed == 0)
        fourth = fourth && namesAfter == namesBefore;
    else
        fourth = fourth && namesAfter != namesBefore &&
                 std::any_of(toasts.cbegin(), toasts.cend(), [](const QString &t) { return t.endsWith(QLatin1String("renamed.")); });
    checks.note(QStringLiteral("Plain words on ") + songName + QStringLiteral(": picking it renames nothing (") +
                    namingTrueFalse(unchanged) + QStringLiteral(") and says so (") + namingTrueFalse(toastSeen) +
                    QStringLiteral("); Apply renames ") + QString::number(renamed) + QStringLiteral(" memos (") +
                    textListLiteral(firstOf(namesBefore, 3)) + QStringLiteral(" became ") +
                    textListLiteral(firstOf(namesAfter, 3)) +
                    QStringLiteral("; none when the names are plain words already), none with an underscore, and a "
                                   "second Apply would change nothing; ") +
                    songs.songName(other.id) + QStringLiteral(" is untouched; the toast says ") + textListLiteral(toasts) +
                    QStringLiteral(" with Undo"),
                fourth);

    // 5. Exports and drags take the song's style.
    const QList<Memo> freeList = freeMemos(app, id);
    if (!freeList.isEmpty()) {
        const Memo firstFree = freeList.first();
        const auto place = app.songsPage().songAndPosition(firstFree.id);
        // The pair holds the song first and the position second, while tidyName takes them the
        // other way round.
        const QString tidyName = tidy.tidyName(firstFree, place.second, place.first, true);
        const QList<DragRender::Entry> entries = dragEntries(app, {firstFree});
        const QString dragged = entries.isEmpty() ? QString() : entries.first().fileName;
        checks.note(QStringLiteral("what is exported or dragged out of it is named in the song's style (") + tidyName +
                        QStringLiteral("; dragged as ") + dragged + QStringLiteral(")"),
                    !tidyName.contains(QLatin1Char('_')) && WildNames::holdsSongName(tidyName, songName) &&
                        dragged == safeFileName(tidyName) && !dragged.contains(QLatin1Char('_')));
    }

    // 6. Names made again from themselves stay the same, and hold no part twice.
    const TidyPlanner planner = tidy.planner();
    const QSet<QString> keepWords = planner.songNameWords();
    QStringList doubled;
    QStringList changed;
    // Tests that naming is stable: feeding a finished name back in as the title must return that
    // same name. If it did not, every further Apply could rename the memos again.
    for (NamingScheme scheme : {NamingScheme::plainWords, NamingScheme::lowercase}) {
        for (const TidyModel::StyleName &entry : tidy.styleNames(id, scheme)) {
            if (WildNames::repeatsItself(entry.name))
                doubled << entry.name;
            NameInput again = planner.nameInput(entry.memo, id, entry.number, keepWords, {});
            // The memo's own title is replaced by the generated one and the place flag cleared, so
            // the second pass works from the finished name and not from the original recording
            // title.
            again.title = entry.name;
            again.isPlace = false;
            // An underscore-joined name that kind() does not recognise as a wild name is restyled
            // from its parts; any other goes through the full namer.
            const bool tidyJoined = WildNames::isUnderscoreJoined(entry.name) &&
                                    !WildNames::kind(entry.name, false, again.keepWords).has_value();
            const QString remade = tidyJoined ? WildNames::restyleTidyName(entry.name, again, scheme)
                                              : TidyNamer::name(again, scheme);
            if (remade != entry.name)
                changed << entry.name + QStringLiteral(" -> ") + remade;
        }
    }
    checks.note(QStringLiteral("in Plain words and Lowercase, on this song's memos: no part twice (") +
                    textListLiteral(doubled) +
                    QStringLiteral("), and a name made again from itself is the same name (") +
                    textListLiteral(changed) + QStringLiteral(")"),
                doubled.isEmpty() && changed.isEmpty());

    // 7. A new recording filed into the song while it is in Plain words.
    std::optional<Memo> candidate;
    const std::optional<QString> firstFreeID =
        freeList.isEmpty() ? std::nullopt : std::optional<QString>(freeList.first().id);
    for (const Memo &memo : songs.allMemos()) {
        if (firstFreeID && memo.id == *firstFreeID)
            continue;
        // Takes the first memo that was not named by hand and whose title is recognised as a wild
        // name, since other names would give the filing nothing to change.
        if (songs.handNamed().contains(memo.id) || !WildNames::kindLooseSplit(memo.title, false, keepWords))
            continue;
        candidate = memo;
        break;
    }
    if (!candidate) {
        // Noted as holding, because a library without such a memo says nothing about the naming
        // itself.
        checks.note(QStringLiteral("(no memo with a name the app would change, to file into the song: not checked)"),
                    true);
    } else {
        TakesLookOnly takes(app.takeNumbers());
        // Only the planned name is read from the result. With the look-only takes, asking for the
        // plan uses up no take number.
        const QString newName = tidy.planTidy({*candidate}, {{candidate->id, id}}, takes).value(candidate->id);
        checks.note(QStringLiteral("a new recording (") + candidate->title + QStringLiteral(") filed into ") + songName +
                        QStringLiteral(" while it is in Plain words is named ") + newName,
                    !newName.contains(QLatin1Char('_')) && WildNames::holdsSongName(newName, songName));
    }

    // 8. Undo from the toast, then back to the app's setting.
    if (token)
        app.cornerCards().undoFromToast(*token);
    co_await pause(300);
    const bool restored = songNames(app, id) == namesBefore;
    app.songsPage().setNamingStyle(std::nullopt, id);
    co_await pause(200);
    // The names are compared twice, after the undo and again after the style is cleared, so going
    // back to the app's setting must not rename anything either.
    checks.note(QStringLiteral("Undo puts every name back (") + namingTrueFalse(restored) +
                    QStringLiteral("), and \"Use the app's setting\" puts the song back on the app's setting"),
                restored && !naming.style(id).has_value() && songNames(app, id) == namesBefore);

    // 9. Lowercase, applied and undone.
    app.songsPage().setNamingStyle(NamingScheme::lowercase, id);
    co_await pause(200);
    tidy.applySongStyle(id);
    co_await pause(300);
    // Collected before the undo below, which takes the lowercase names away again.
    QStringList lowNames;
    for (const Memo &memo : freeMemos(app, id))
        lowNames << memo.title;
    static const QRegularExpression digit(QStringLiteral("\\d"));
    const bool hadDigit = std::any_of(namesBefore.cbegin(), namesBefore.cend(),
                                      [](const QString &n) { return digit.match(n).hasMatch(); });
    // This Apply has its own undo, so the token is read anew; the one from step 4 is already
    // spent.
    if (const std::optional<QUuid> lowToken = toastToken(app))
        app.cornerCards().undoFromToast(*lowToken);
    co_await pause(300);
    app.songsPage().setNamingStyle(std::nullopt, id);
    co_await pause(200);
    const QStringList namesNow = songNames(app, id);
    const NamingNote ninth =
        namingLowercaseNote(lowNames, hadDigit, namesNow, namesNow == namesBefore, !naming.style(id).has_value());
    checks.note(ninth.text, ninth.holds);

    // 10. A typed name stays.
    const QList<Memo> freeAgain = freeMemos(app, id);
    if (!freeAgain.isEmpty()) {
        const QString typedID = freeAgain.first().id;
        // The rename is an undoable step of its own and step 12 has to take it back, along with
        // any mark it left in the hand-named set.
        songs.renameMemo(typedID, QStringLiteral("My own name for it"));
        app.songsPage().setNamingStyle(NamingScheme::plainWords, id);
        co_await pause(200);
        const QString typed = songs.memos().value(typedID).title;
        app.songsPage().setNamingStyle(std::nullopt, id);
        const NamingNote tenth = namingTypedNote(typed);
        checks.note(tenth.text, tenth.holds);
    }

    // 11. A saved style that is gone.
    defaults.setValue(kSchemeKey, QStringLiteral("songVibeInstruments"));
    const NamingScheme current = currentNamingScheme(defaults);
    defaults.setValue(kSchemeKey, rawValue(NamingScheme::songPartKeyBPM));
    checks.note(namingGoneStyleNote(QStringLiteral("songVibeInstruments")).text, current == NamingScheme::songPartKeyBPM);

    // 12. Undo until every name is back.
    int undos = 0;
    // Three things end the loop: names, hand-named set and style are all back, the floor is
    // reached, or twelve steps were undone. The state is tested before each undo, so no step is
    // undone beyond the one that restores it.
    while (undos < 12) {
        if (songs.names() == savedNames && songs.handNamed() == savedHandNamed && !naming.style(id).has_value())
            break;
        // Never a step the check did not make.
        if (floor.reached(songs))
            break;
        songs.undo();
        ++undos;
    }
    app.setNamingRevision(app.namingRevision() + 1);
    co_await pause(200);
    // Compared afresh after the pause, so a loop that stopped at the floor or at the limit is
    // reported as failed unless the state really matches.
    const NamingNote twelfth = namingUndosNote(
        undos, songs.names() == savedNames && songs.handNamed() == savedHandNamed && !naming.style(id).has_value());
    checks.note(twelfth.text, twelfth.holds);

    // The result is kept in a variable so that the clean-up below runs whether or not the steps
    // held.
    const bool result = checks.report(QStringLiteral("Naming test"));
    // Clears the style directly, without relying on the undo loop having got that far.
    naming.setStyle(std::nullopt, id);
    naming.setPanelSong(std::nullopt);
    if (savedScheme)
        defaults.setValue(kSchemeKey, *savedScheme);
    else
        defaults.remove(kSchemeKey);
    // Comes after the key is restored or removed, so that whatever follows the revision reads the
    // final setting.
    bumpStyleRevision(app);
    app.navigation().showTab(AppTab::home);
    co_return result;
}

} // namespace vellory
