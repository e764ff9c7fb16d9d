/*
 * Turns a prepared library into a broken one and writes down what was done to it. Tidy names must
 * be ready first, because they decide which rule a memo falls under; one memo may then be moved
 * into the song "Orla" before the sort is copied. Song names are changed in that copy, memo names
 * are chosen from it by breakEntryFor, and both are then applied and saved. The record is filled
 * along the way and written after the changes, and its counts end up in the report line.
 */
#include "selfcheck/session23/names_break.h"

#include "library/memo.h"
#include "model/app_model.h"
#include "model/model_records.h"
#include "model/tidy/tidy_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session23/broken_library.h"
#include "songs/name_words.h"
#include "songs/naming_scheme.h"
#include "songs/songs_model.h"
#include "songs/title_key.h"
#include "songs/wild_names.h"
#include "store/state_file.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <algorithm>

namespace vellory::Session23Tests {
namespace {

// Upper case without braces is the form in which songs are keyed in the record, both for their
// memos and for their old names, so the two can be matched.
QString breakSongKey(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The pointer leads into the given list, so it holds only as long as that list is not changed.
// Null means the memo is in no song.
const Song *breakSongHolding(const QList<Song> &songs, const QString &memoID)
{
    for (const Song &song : songs)
        if (song.memoIDs.contains(memoID))
            return &song;
    return nullptr;
}

} // namespace

QString joinedAsPiece(const QStringList &words)
{
    QString piece;
    // The word is a copy, so the caller's list stays as it was. "don't" and "look" give
    // "DontLook"; letters after the first keep their case, and a word of nothing but apostrophes
    // drops out.
    for (QString word : words) {
        word.remove(QLatin1Char('\'')).remove(QChar(0x2019));
        if (!word.isEmpty())
            piece += word.left(1).toUpper() + word.mid(1);
    }
    return piece;
}

// The order of the rules decides: a memo that fits several takes the first, and the two single
// picks pass on to later rules once they are taken.
BreakEntry breakEntryFor(const BreakMemo &memo, bool haveOldSong, bool haveDoubled)
{
    // This title holds an underscore itself, so it has to be caught before the rule for joined
    // titles.
    if (memo.title == QLatin1String("Casimir70s_Talking"))
        return {false, QStringLiteral("Casimir_70sTalking")};
    if (WildNames::isUnderscoreJoined(memo.title)) {
        const QStringList pieces = memo.title.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        // The song's name is put in front although the title may begin with it:
        // "Orla_VocalMelody_Upbeat" in "Orla" becomes "Orla_Orla_VocalMelody_Upbeat". Without a
        // song the title's own first piece is doubled.
        QStringList name{memo.piece.isEmpty() ? pieces.value(0) : memo.piece};
        name << pieces;
        return {false, name.join(QLatin1Char('_'))};
    }
    if (memo.wildWithTidy && memo.inOrla && !haveOldSong)
        return {false, memo.piece + QStringLiteral("_Bmin_105"), true};
    if (memo.wildWithTidy && !haveDoubled && memo.title.startsWith(QLatin1String("Fern St")))
        return {false, QStringLiteral("FernSt_Keys_FernSt"), false, true};
    if (memo.wildWithTidy)
        return {true, memo.tidyName.value_or(memo.title)};
    // What is left lacks a wild entry or a tidy name. It is filed under the bad names all the
    // same, even where its title stays unchanged.
    return {false, memo.tidyName.value_or(memo.title)};
}

QString namesBrokenNote(qsizetype bad, qsizetype fine, QStringList oldSongNames, const QStringList &examples)
{
    std::sort(oldSongNames.begin(), oldSongNames.end());
    return QStringLiteral("Names broken as the old build left them: ") + QString::number(bad) +
           QStringLiteral(" bad names, ") + QString::number(fine) +
           QStringLiteral(" wild ones named well, 1 typed by hand; songs under the old rules ") +
           textListLiteral(oldSongNames) + QStringLiteral("; ") + examples.join(QStringLiteral(" | "));
}

void mergeKeepingExisting(const QHash<QString, QString> &from, QHash<QString, QString> &into)
{
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        if (!into.contains(it.key()))
            into.insert(it.key(), it.value());
}

QCoro::Task<void> session23NamesBreak(AppModel &model)
{
    QPointer<AppModel> app = &model;
    TidyModel &tidyModel = model.tidyModel();
    tidyModel.prepareTidyNames();
    // A model that has gone away ends the wait as well, so the lambda never reaches through a null
    // pointer.
    QCoro::Task<bool> waiting17 = waitUntil(120, [&] { return !app || app->tidyModel().tidyNamesReady(); });
    co_await std::move(waiting17);
    if (!app)
        co_return;
    SongsModel &songs = app->songs();
    if (songs.allMemos().isEmpty()) {
        harnessNote(QStringLiteral("Names break: the library holds no memo, so nothing was broken"));
        co_return;
    }
    const QHash<QString, QString> tidy = app->tidyModel().tidyNames(currentNamingScheme(app->defaults()));
    const QHash<QString, int> wild = app->tidyModel().wildNameMap();
    const auto wildWithTidy = [&](const QString &id) { return wild.contains(id) && tidy.contains(id); };

    std::optional<QUuid> orla;
    for (const Song &song : songs.state().songs)
        if (song.name == QLatin1String("Orla")) {
            orla = song.id;
            break;
        }
    // Gives "Orla" a wild memo whose title does not name the song, as the rule for the song's old
    // name needs one there. Done before the sort is copied, so the copy has the memo in its new
    // place.
    if (orla) {
        for (const Memo &memo : songs.allMemos())
            if (wild.contains(memo.id) && memo.originalTitle.startsWith(QLatin1String("New Recording"))) {
                songs.moveMemos({memo.id}, *orla);
                break;
            }
    }
    co_await pause(300);
    if (!app)
        co_return;

    // The songs under the old rules, in a copy of the sort.
    SortState copy = songs.state();
    QMap<QString, QString> oldSongNames;
    for (Song &song : copy.songs) {
        QStringList kept;
        for (const QString &id : song.memoIDs) {
            const auto memo = songs.memos().constFind(id);
            if (memo == songs.memos().constEnd())
                continue;
            // In a song with keys, a title counts towards the name only if its lead word is one of
            // them. A memo moved in from elsewhere then does not spoil the common name.
            const std::optional<QString> lead = leadWord(nameWords(memo->originalTitle));
            if (song.keys.isEmpty() || (lead && song.keys.contains(*lead)))
                kept << memo->originalTitle;
        }
        // A song whose present name does not come out of its titles, such as one named by hand,
        // keeps that name.
        if (commonNameKey(kept) != song.name)
            continue;
        const QString old = wholeTitleNameKey(kept);
        if (!old.isEmpty() && old != song.name) {
            oldSongNames.insert(breakSongKey(song.id), old);
            song.name = old;
        }
    }

    const QList<Memo> memos = songs.allMemos();
    const auto typedAt = std::find_if(memos.cbegin(), memos.cend(), [](const Memo &m) {
        return m.originalTitle == QLatin1String("PetrolMoney_Riff");
    });
    // Falls back to the first memo, which needs a list that is not empty; the early return above
    // sees to that.
    const Memo typed = typedAt != memos.cend() ? *typedAt : memos.first();

    BrokenLibrary record;
    for (const Memo &memo : memos) {
        if (memo.id == typed.id)
            continue;
        const Song *song = breakSongHolding(copy.songs, memo.id);
        BreakMemo in;
        in.title = memo.originalTitle;
        in.piece = song ? joinedAsPiece(WildNames::words(song->name)) : QString();
        in.wildWithTidy = wildWithTidy(memo.id);
        if (tidy.contains(memo.id))
            in.tidyName = tidy.value(memo.id);
        // Compared by id, because the song's name in the copy may already be the old one.
        in.inOrla = orla && song && song->id == *orla;
        // The record itself tells whether the two single picks are taken, so the first fitting
        // memos in list order get them.
        const BreakEntry entry = breakEntryFor(in, record.oldSongID.has_value(), record.doubledID.has_value());
        (entry.fine ? record.fine : record.bad).insert(memo.id, entry.name);
        if (entry.oldSong)
            record.oldSongID = memo.id;
        if (entry.doubled)
            record.doubledID = memo.id;
    }

    QHash<QString, QString> names;
    for (auto it = record.bad.cbegin(); it != record.bad.cend(); ++it)
        names.insert(it.key(), it.value());
    QHash<QString, QString> fine;
    for (auto it = record.fine.cbegin(); it != record.fine.cend(); ++it)
        fine.insert(it.key(), it.value());
    // A memo's entry went into just one of the two maps, and the memo typed by hand is in neither,
    // so its own name is set separately afterwards.
    mergeKeepingExisting(fine, names);
    songs.applyNames(names);
    songs.renameMemo(typed.id, QStringLiteral("My own name for this"));

    TidiedFile tidied = app->tidied();
    tidied.ids.clear();
    for (const Memo &memo : memos)
        tidied.ids << memo.id;
    std::sort(tidied.ids.begin(), tidied.ids.end());
    tidied.date = QDateTime::currentDateTimeUtc();
    saveStateFile(tidied, QStringLiteral("tidied.json"));

    // Filled field by field: songs, loose memos and notThis come from the copy, and whatever else
    // the type holds stays at its default.
    SortState broken;
    broken.songs = copy.songs;
    broken.looseIDs = copy.looseIDs;
    broken.rulesVersion = 2;
    broken.notThis = copy.notThis;
    songs.saveSort(broken);
    Defaults::shared().remove(QStringLiteral("namesRepaired23"));

    for (const Song &song : copy.songs)
        record.songs.insert(breakSongKey(song.id), song.memoIDs);
    record.loose = copy.looseIDs;
    record.typedID = typed.id;
    record.typedName = QStringLiteral("My own name for this");
    record.oldSongNames = oldSongNames;
    writeBrokenLibrary(record);

    QStringList examples;
    for (const QString &title : {QStringLiteral("Orla_VocalMelody_Upbeat"), QStringLiteral("Orla_VocalMelody_Upbeat_V2"),
                                QStringLiteral("Casimir70s_Talking")}) {
        const auto found = std::find_if(memos.cbegin(), memos.cend(), [&](const Memo &m) { return m.originalTitle == title; });
        // A title the library lacks is passed over; one that is there but not among the bad names
        // shows "?".
        if (found != memos.cend())
            examples << title + QStringLiteral(" -> ") + record.bad.value(found->id, QStringLiteral("?"));
    }
    harnessNote(namesBrokenNote(record.bad.size(), record.fine.size(), oldSongNames.values(), examples));
}

} // namespace vellory::Session23Tests
