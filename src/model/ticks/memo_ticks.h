#pragma once
// Tick mode of the memo lists: ticking one memo, the click rules that decide when a click
// on a row or its tick box ticks (Shift for a range, Ctrl for one more, a double click on a
// box to untick everything), ticking the whole list on screen, and the move into a song
// that ends tick mode with an Undo toast. The ticks themselves are the songs model's
// selected memos and the app model's `ticking`; this keeps the bookkeeping beside them.
// One per app model (a child of it), main thread only.
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

class AppModel;

// "1 memo moved to Night drive." / "3 memos moved to Night drive."
QString movedToastText(int count, const QString &song);

class MemoTicks : public QObject
{
    Q_OBJECT
public:
    // The one set of tick bookkeeping of `model`, made on first use.
    static MemoTicks &of(AppModel &model);

    struct Modifiers
    {
        bool shift = false;
        bool command = false; // Ctrl on this desktop
    };
    struct TickClickAt
    {
        QDateTime at;
        bool wasTicking = false;
    };

    // A click on a memo row (onBox false) or its tick box (onBox true), with the modifier
    // keys of that click; `list` is the list's memo ids in display order. True when the
    // click was taken as a tick click; false tells the row to select the memo plainly.
    bool tickClick(const QString &memoID, const QStringList &list, bool onBox, Modifiers modifiers);
    // The row's click rule: tickClick off the box.
    bool clickMemo(const QString &memoID, const QStringList &list, Modifiers modifiers)
    {
        return tickClick(memoID, list, false, modifiers);
    }
    void toggleTick(const QString &memoID);
    void noteTickClick();
    // A double click: ends tick mode (and answers true) while ticking or just after a tick
    // click made while ticking; `doubleClickMs` is the desktop's double-click interval.
    bool untickOnDoubleClick(int doubleClickMs);
    bool doubleClickEndsTicks(int doubleClickMs) { return untickOnDoubleClick(doubleClickMs); }
    // Ticks every memo of the list on screen; nothing for an empty list.
    void tickAllOnScreen();
    // One undoable move into a song (or Loose ideas) with an Undo toast; `wording`: the
    // "3 memos moved to …" form. Nothing at all when no id names a known memo.
    void moveMemos(const QSet<QString> &memoIDs, const QUuid &songID, bool wording);
    // One undoable new song of the known memos with an Undo toast ("New song: …"); with
    // `openToName` its page opens with the name ready to type. Nothing when none is known.
    void newSongFromMemos(const QSet<QString> &memoIDs, bool openToName);

    // A click on the list's empty background: ticks cleared, the side panel closed.
    void tapBackground();

    const std::optional<TickClickAt> &lastTickClick() const { return m_lastTickClick; }
    void clearLastTickClick() { m_lastTickClick.reset(); }
    const std::optional<QDateTime> &ticksClearedAt() const { return m_ticksClearedAt; }
    // Less than 0.4 s since a double click cleared the ticks.
    bool justCleared() const;

    // The memo ids of the list now on screen, in display order.
    const QStringList &listOnScreen() const { return m_listOnScreen; }
    void setListOnScreen(const QStringList &ids) { m_listOnScreen = ids; }
    // The rows built now: memo id to its place in the list.
    const QHash<QString, int> &rowsOnScreen() const { return m_rowsOnScreen; }
    void setRowOnScreen(const QString &memoID, int place) { m_rowsOnScreen.insert(memoID, place); }
    void dropRowOnScreen(const QString &memoID) { m_rowsOnScreen.remove(memoID); }

private:
    explicit MemoTicks(AppModel &model);

    AppModel &m_model;
    std::optional<TickClickAt> m_lastTickClick;
    std::optional<QDateTime> m_ticksClearedAt;
    QStringList m_listOnScreen;
    QHash<QString, int> m_rowsOnScreen;
};

} // namespace vellory
