#pragma once
// The songs check's choices and notes: which two songs it works on, the readings of each
// stage turned into its note and verdict, and what it must find put back at its end. Pure;
// any thread.
#include "library/memo.h"
#include "model/song_memo_sorts.h"
#include "songs/song.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

namespace vellory {

struct Songs25Note
{
    QString text;
    bool holds = false;
};

// Song A: the first song in stored order with more than two memos; song B: the first other
// song with more than one. None when either is missing. `memosOf` gives a song's memos.
std::optional<std::pair<Song, Song>> songs25Pick(const QList<Song> &songs,
                                                 const std::function<QList<Memo>(const QUuid &)> &memosOf);

// The rows of Song settings, as the first note lists them.
QStringList songSettingsRows();

// A section of a song reduced to its part name and its memos' titles.
struct Songs25Section
{
    QString part;
    QStringList titles;
    bool operator==(const Songs25Section &) const = default;
};
// Per section: whether its titles are in name order (the file browsers' order).
QList<bool> titlesInNameOrder(const QList<Songs25Section> &sections);
// The orders' titles as the sort menu shows them.
QStringList memoSortTitles(const QList<SongMemoSort> &sorts);
void sortMemosByTitle(QList<Memo> &memos);

// Today (of `now`, local time) at `hour`:00:00.
QDateTime todayAt(int hour, const QDateTime &now);

Songs25Note gearNote(bool gear, bool colourButton);

struct SortFindings
{
    QString songName;
    QList<Songs25Section> before, after;
    bool otherKeepsMyOrder = false;
    bool remembered = false;
    bool clearIsMyOrder = false;
    bool buttonOnPage = false;
    QStringList orderTitles; // the five orders' titles in their declared order
};
Songs25Note sortNote(const SortFindings &f);

struct GlowFindings
{
    bool tag = false;
    bool glow = false;
    bool breathing = false;
    std::optional<double> radius; // none: no glow was read
    double scale = 1;             // the interface scale
};
// "7.0": the shortest decimal text, with at least one digit after the point.
QString radiusText(double radius);
Songs25Note glowNote(const GlowFindings &f);

Songs25Note soundsPopupNote(bool shown, bool seen, bool again);

// A big change card as read: none when no card showed.
struct CardReading
{
    std::optional<QString> text;
    bool undo = false; // it carries an undo token
};
Songs25Note breakUpNote(const QString &songName, const CardReading &card, bool broughtBack);

struct CombineFindings
{
    CardReading combined;
    bool noToast = false;
    bool backAfterUndo = false;
    std::optional<QString> removedCard;
    bool noCardWhenOff = false;
    bool stillUndoes = false;
    double shownSeconds = 8;
};
Songs25Note combineNote(const CombineFindings &f);

struct AutoFindings
{
    bool darkAtNoon = true;
    bool darkAt9pm = false;
    bool waited = false;
    bool darkAfter = true;
    bool darkWithDesktop = false;
};
Songs25Note autoNote(const AutoFindings &f, bool examplesHold);

// What the check changes and must find as it was at its end.
struct Songs25Keep
{
    QList<Song> songs;
    QSet<QString> removedIDs;
    bool finishedA = false;
    QString colourA, colourB;
    SongMemoSort sortA = SongMemoSort::myOrder;
    QVariant appearance, cardsOff, soundsSeen; // invalid: the key was not set
};
// The names of what differs, in a fixed order; empty when all is as it was.
QStringList songs25NotPutBack(const Songs25Keep &before, const Songs25Keep &after);

} // namespace vellory
