#pragma once
// The words heard sung in a memo, in its side panel: "Heard in this memo" and a row per heard
// line with its time, low-confidence words dimmed; a click plays the memo from just before
// the line. And the row a memo list shows under a memo whose heard words match the search:
// the matching line and the word's time; a click plays from just before that word. Both show
// nothing when nothing was heard. And the chip a song's page shows when its memos keep
// singing one line: it offers the line as the song's name.
#include "analysis/listening/heard_word.h"
#include "library/memo.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/panels/panel_texts.h"

#include <QUuid>
#include <QWidget>

class QVBoxLayout;

namespace vellory {

class AppModel;

class HeardInMemoSection : public QWidget
{
    Q_OBJECT
public:
    HeardInMemoSection(AppModel &model, const QString &memoID, PanelTexts texts, QWidget *parent = nullptr);
    QList<QAbstractButton *> rows() const;

    // A line's time: its first word's start, 0 for a line without words.
    static double lineTime(const HeardLine &line);
    // Where a click on a line plays from: 0.2 s before its first word, never below 0.
    static double playFrom(const HeardLine &line);
    // Words at this confidence or more are drawn at full ink.
    static constexpr double kSureWord = 0.6;

private:
    void refresh();
    // The rows again in the appearance, accent and scale of the moment: their colours are in
    // their text, their sizes set as they were made.
    void redraw();

    AppModel &m_model;
    QString m_memoID;
    PanelTexts m_texts;
    QVBoxLayout *m_column;
    std::optional<QList<HeardLine>> m_shown;
};

class LyricHitRow : public PlainWholeButton
{
    Q_OBJECT
public:
    LyricHitRow(AppModel &model, const Memo &memo, const LyricHit &hit, PanelTexts texts, QWidget *parent = nullptr);
    // Where a click plays from: 0.15 s before the hit word, never below 0.
    static double playFrom(const LyricHit &hit);
    // The line text as drawn in `width` pixels of room.
    QString shownLine() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF lineRoom() const;

    AppModel &m_model;
    Memo m_memo;
    LyricHit m_hit;
    QString m_time;
};

// "Call it '<hook>'?" with "Yes" (renames the song, one undoable step) and "Not that" (the
// hook is turned down under the song's name, so it is not offered again for that name).
class HookChip : public QWidget
{
    Q_OBJECT
public:
    HookChip(AppModel &model, const QUuid &songID, const QString &hook, QWidget *parent = nullptr);
    QString hook() const { return m_hook; }
    QAbstractButton *yesButton() const { return m_yes; }
    QAbstractButton *notThatButton() const { return m_notThat; }

private:
    AppModel &m_model;
    QUuid m_songID;
    QString m_hook;
    QAbstractButton *m_yes;
    QAbstractButton *m_notThat;
};

// Plays `memo` from `seconds` the way heard lines and hits do: nothing without a library
// folder; the song's play is logged; a loaded memo jumps, any other is loaded first.
void playHeardFrom(AppModel &model, const Memo &memo, double seconds);

} // namespace vellory
