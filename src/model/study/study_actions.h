#pragma once
// The memo screen's actions on the app model: opening and closing the screen, time notes,
// snippets (copy and paste included), Space and L, stretch loops and chapter edits. Every
// change of marks is one step of the songs model's undo stack (through MemoMarks::edit).
// Main thread only.
#include "library/memo.h"
#include "songs/song_colour.h"
#include "study/memo_hints.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <qcoro/qcorofwd.h>
#include <optional>

namespace vellory {

class AppModel;
class Clock;
class StretchRender;
class Defaults;
struct Chapter;
struct HeardLine;
struct Snippet;

// The system clipboard as the snippet copy needs it: write plain text, and a number that
// changes whenever anything (here or in another app) is copied. The ui supplies the real one.
struct SnippetPasteboard
{
    std::function<void(const QString &text)> writeText;
    std::function<qint64()> changeCount;
};

class StudyActions : public QObject
{
    Q_OBJECT

public:
    // Reads the marks file `marksFile` of the data folder; the hints and the chapters switch
    // keep their keys in `defaults`, the hints time themselves on `clock`.
    StudyActions(AppModel &app, Clock &clock, Defaults &defaults,
                 const QString &marksFile = QString::fromLatin1(MemoMarks::kFileName), QObject *parent = nullptr);

    MemoMarks &marks() { return m_marks; }
    MemoStudy &study() { return m_study; }
    MemoHints &hints() { return m_hints; }
    ChapterSetting &chapterSetting() { return m_chapterSetting; }

    // Neighbours that live above the model: the window's guard, set by the app's wiring.
    std::function<bool()> inputBlocked;
    // The memo's moments searched; screenComing: the memo screen is coming up with it.
    std::function<void(const Memo &, bool screenComing)> ensureMoments;
    SnippetPasteboard pasteboard;

    // ---- the screen and time notes -------------------------------------------------------
    void openMemoStudy(const Memo &memo);
    // While openMemoStudy loads a memo to raise the screen over it: the window leaves the
    // playback bar down for it meanwhile.
    bool openingMemoScreen() const { return m_openingScreen; }
    void closeMemoStudy();
    // The player started or stopped. A memo loaded only to be looked at goes when the screen
    // closes; one played there is the user's listening and stays loaded, paused or playing.
    void playingChanged(bool playing);
    bool showMemoDetails();
    std::optional<QUuid> addTimeNote(const Memo &memo, double start, std::optional<double> end, const QString &text,
                                     std::optional<SongColour> colour);
    void editTimeNote(const QUuid &note, const QString &memoID, const QString &text);
    void moveTimeNote(const QUuid &note, const Memo &memo, double to);
    void setTimeNoteColour(const QUuid &note, const QString &memoID, std::optional<SongColour> colour);
    void finishEditingNote(const QUuid &note, const QString &memoID);
    // A note field's two ends, wherever the field stands: the edit ends; an unchanged long
    // note stays whole, a note left empty that never had text goes, else the typed text is kept.
    void saveNoteEdit(const TimeNote &note, const QString &memoID, const QString &typed);
    void cancelNoteEdit(const QUuid &note, const QString &memoID);
    void deleteTimeNote(const QUuid &note, const QString &memoID);
    bool notesMatch(const Memo &memo, const QString &query) const;

    // ---- snippets ----------------------------------------------------------------------------
    std::optional<QUuid> makeSnippet(const Memo &memo, double start, double end, std::optional<SongColour> colour);
    void renameSnippet(const QUuid &id, const QString &typed);
    std::optional<QUuid> setSnippetColour(const QUuid &id, std::optional<SongColour> colour);
    std::optional<QUuid> setSnippetPart(const QUuid &id, const std::optional<QString> &typed);
    std::optional<QUuid> writeSnippetPart(const QUuid &id, const std::optional<QString> &part);
    std::optional<QUuid> setSnippetNote(const QUuid &id, const QString &text);
    std::optional<QUuid> moveSnippet(const QUuid &id, const std::optional<QUuid> &before, const QUuid &songID);
    void deleteSnippet(const QUuid &id);
    QList<Snippet> snippetsForSong(const QUuid &songID) const;
    QSet<QString> snippetParts(const QUuid &songID) const;
    void copyStretch(const Memo &memo, const std::optional<Snippet> &snippet, double start, double end);
    std::optional<Snippet> copiedSnippet() const;
    bool pasteSnippet(const QUuid &songID);
    // One snippet: plays it, or pauses it when it is the one playing.
    void playSnippet(const Snippet &snippet);

    // ---- playing and chapters ----------------------------------------------------------------
    void spaceOnMemoScreen(bool detectDouble);
    void toggleLoop();
    void playStretch(const Memo &memo, double from, double to);
    void renameChapter(const QString &title, double at, const Memo &memo);
    bool splitChapters(const QList<double> &times, const Memo &memo);
    bool removeChapter(double at, const Memo &memo);
    QString chapterLabel(const Memo &memo) const;
    std::optional<QString> currentMemoInstrument() const;
    // The memo's study sound back to neutral as one undo step (none when it was neutral).
    void resetSound(const Memo &memo);
    // The song that holds the memo (or the All page for a loose one), the memo revealed.
    void showSong(const QString &memoID);
    // The memo's row flashes for 1.2 s; a newer flash replaces it.
    void flashMemo(const QString &memoID);
    // The render of a stretch dragged out, not started: named after the memo's tidy name and
    // the stretch's ends, from the stem the memo sounds from now (at its recording's format).
    std::shared_ptr<StretchRender> makeStretchDrag(const Memo &memo, double from, double to);
    // A stretch rendered to a WAV file as a drag-out makes it, for the self-checks: the
    // file, the seconds it took and the render (which removes its folder when done with).
    struct StretchCheckRender
    {
        QString file;
        double took = 0;
        std::shared_ptr<StretchRender> render;
    };
    // Nothing when the render did not write its file within 120 s.
    QCoro::Task<std::optional<StretchCheckRender>> renderStretchForChecks(Memo memo, double from, double to);

private:
    bool blocked() const { return inputBlocked && inputBlocked(); }
    bool loadForPlay(const Memo &memo);
    std::optional<QUuid> changeSnippet(const QUuid &id, const std::function<void(Snippet &)> &change);

    AppModel &m_app;
    MemoMarks m_marks;
    MemoHints m_hints;
    MemoStudy m_study;
    ChapterSetting m_chapterSetting;
    std::optional<qint64> m_lastSpaceMs;
    bool m_openingScreen = false;
    // The copied snippet and the pasteboard's change count right after it was written.
    std::shared_ptr<Snippet> m_copied;
    qint64 m_copiedChange = -1;
    quint64 m_flashTimer = 0;
};

} // namespace vellory
