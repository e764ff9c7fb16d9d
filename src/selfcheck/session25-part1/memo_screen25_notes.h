#pragma once
// The memo screen check's choices and notes: which memo it works on, the cut texts it
// expects, and each stage's finding turned into its note and verdict. Pure; any thread.
#include "library/memo.h"
#include "songs/song.h"
#include "study/memo_hints.h"
#include "study/memo_study.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>
#include <utility>

namespace vellory {

struct Screen25Note
{
    QString text;
    bool holds = false;
};

// The song under test and its memo: the first song, in stored order, of which some memo
// (oldest first) is known to last over 15 s, and that memo. `memosOf` gives a song's memos.
std::optional<std::pair<Song, Memo>> memoScreen25Pick(const QList<Song> &songs,
                                                      const std::function<QList<Memo>(const QUuid &)> &memosOf);

// The back pill's cut: 18 characters or fewer stay whole, a longer text becomes its first 18
// trimmed, then "…".
QString backPillCut(const QString &text);
// A note flag's label: line breaks as spaces; over 24 characters, its first 24 trimmed, then "…".
QString noteFlagLabel(const QString &text);
// ["a", "b"] and [true, false], as the notes write lists.
QString screen25TextList(const QStringList &texts);
QString screen25FlagList(const QList<bool> &flags);
QString screen25Flag(bool value);
// How a hint is named in the notes: "zoom", "loop" or "none".
QString hintName(std::optional<MemoHints::Kind> kind);
// The open tab's name as the tab row shows it.
QString studyTabName(MemoStudy::Tab tab);

struct BackPillFindings
{
    QStringList names;    // from All, Sounds, Connections and Home
    QString fromSongPage; // read over the song's page
    QString songName;
    bool markThere = false;
    bool wentBack = false;
};
Screen25Note backPillNote(const BackPillFindings &f);

// The two title places' entries against the memo's title as found.
Screen25Note titleNote(const QStringList &entries, const QString &title);

struct TabFindings
{
    QList<bool> present; // Snippets, Notes, Chapters
    bool inOrder = false;
    bool chaptersShown = false;
    QString openTab;
};
Screen25Note tabsNote(const TabFindings &f);

Screen25Note chaptersNote(bool shown, bool hiddenAndKept, bool back);

Screen25Note noteFlagsNote(int frames, int heights, const QString &label);

struct NoteDragFindings
{
    double movedTo = 0;
    double pointer = 0;
    double backAt = 0;
};
Screen25Note noteDragNote(const NoteDragFindings &f);

// None: nothing to look at.
Screen25Note colourDotsNote(std::optional<bool> allDots);

Screen25Note stretchSlideNote(double lower, double upper, double memoDuration);

struct HintFindings
{
    int zoomShows = 0;
    std::optional<MemoHints::Kind> first, afterZoom, nextOpen, afterPick, afterLoop, afterSecondPick;
};
Screen25Note hintsNote(const HintFindings &f);

struct SpaceFindings
{
    bool pausedAtOnce = false;
    bool restarted = false;
    bool pauseAndPlay = false;
    bool thirdPauses = false;
    bool noJump = false;
};
Screen25Note spaceNote(const SpaceFindings &f);

// The readouts and the why lines, read from the app's own texts.
Screen25Note plainWordsNote();

} // namespace vellory
