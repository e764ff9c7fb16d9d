#pragma once
// The song link check: the song's name under a memo's title opens that song's page once
// (on All, among Home's latest memos and in the playback bar) without selecting the row,
// touching playback or opening the side panel; a memo in no song has no link; with
// devSongLinkHover on the harness display, a real pointer underlines a link within 100 ms
// and shows the hand. It leaves the window at 1280 by 820, the player unloaded and Home up.
// Main thread.
#include <QRectF>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

struct SongLinkNote
{
    QString text;
    bool holds = false;
};

// A row's link mark is on screen: inside the page area, 4 points in at its top and bottom.
bool songLinkMarkOnScreen(const std::optional<QRectF> &mark, const QRectF &pageArea);

// What one click on a link found.
struct SongLinkClick
{
    QString place;
    QString songName;
    QString memoTitle;
    bool opened = false;
    qint64 opens = 0; // how much the open count rose
    qsizetype selected = 0;
    bool playingMemoKept = true; // the playing memo and whether it plays, as before the click
    bool panelClosed = true;
};
SongLinkNote songLinkClickNote(const SongLinkClick &click);
// "a memo in no song has no link (N loose memos, M with a link)": at least one, none linked.
SongLinkNote songLinkLooseNote(qsizetype loose, qsizetype linked);
// The hover: underlined within 100 ms, and the hand.
SongLinkNote songLinkHoverNote(bool underlined, qint64 delayMs, bool hand);

// The check; reports "Song link test". No main window: false with no line.
QCoro::Task<bool> session24SongLinkTest(AppModel &app);

} // namespace vellory
