#pragma once
// What the app tells the user in passing: the toast (plain, or with an action to undo, open a
// song or play a demo), the done and connections cards in the window corner, held until the
// user can see them, and the once-per-installation connections nudge. Main thread only;
// observed fields tell their signal only when the value really changed, and every one of them
// also tells changed().
#include "model/app_enums.h"
#include "model/toast_action.h"
#include "platform/observable.h"
#include "platform/result.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

class Clock;
class Defaults;
class SongsModel;

// What the area reads of the rest of the app and asks it to do; the app model answers.
class CornerCardsLinks
{
public:
    virtual ~CornerCardsLinks() = default;
    // The app is the active one (a windowless run counts as active).
    virtual bool applicationActive() const = 0;
    virtual Screen screen() const = 0;
    virtual AppTab tab() const = 0;
    // Something covers the pages, or the connections intro is up.
    virtual bool pageCovered() const = 0;
    virtual bool introUp() const = 0;
    // Opens the what-happened sheet.
    virtual void showWhatHappened() = 0;
    // The app's listener now has nothing to do.
    virtual bool listenerIdle() const = 0;
    // How many connections the Connections page shows.
    virtual int shownConnectionsCount() = 0;
    // The action shown with the toast, kept with the Connections page state.
    virtual std::optional<ToastAction> toastAction() const = 0;
    virtual void setToastAction(const std::optional<ToastAction> &action) = 0;
};

class CornerCardsModel : public QObject
{
    Q_OBJECT

public:
    // Every argument must outlive the model.
    CornerCardsModel(Clock &clock, Defaults &defaults, SongsModel &songs, CornerCardsLinks &links,
                     QObject *parent = nullptr);

    // Any observed field below changed.
    VELLORY_TELLS_CHANGED
    Q_SIGNAL void changed();

    VELLORY_OBSERVED_CUSTOM(std::optional<QString>, toast, setToast)
    VELLORY_OBSERVED_CUSTOM(std::optional<CornerCard>, cornerCard, setCornerCard)
    // Saves have failed in this run: the line that told the user (the first-build screen keeps
    // showing it, and never says everything is in).
    VELLORY_OBSERVED(std::optional<QString>, saveTrouble, setSaveTrouble)

public:
    // Every text the toast showed, oldest first.
    const QStringList &toastHistory() const { return m_toastHistory; }

    // ---- the toast (corner_cards_model_toast.cpp) ----
    // The toast, cleared after `seconds` when it still shows the same text.
    void showToast(const QString &text, double seconds = 3);
    // Shows `text` as the toast with its actions (Undo for `token`, Open song for `songID`,
    // Play for `playDemo`); both clear after 6 s when nothing replaced them. Gives the
    // action shown.
    ToastAction showActionToast(const QString &text, std::optional<QUuid> token,
                                std::optional<QUuid> songID = std::nullopt,
                                std::optional<QUuid> playDemo = std::nullopt);
    // After 6 s: clears the action when it is still `shown`, and then the toast when it
    // still reads the action's text.
    void clearToastActionLater(const ToastAction &shown);
    // The toast's Undo: clears the toast and undoes the newest songs step only when it
    // carries `token`; otherwise says that something changed since.
    void undoFromToast(const QUuid &token);
    // The toast shows the action's text and the action carries an undo token.
    bool toastCanUndo() const;
    // The toast's own "Undo": the shown action's token, when it has one.
    void undoShownToast();
    // Before Ctrl+Z undoes the newest change: a toast offering to undo that same change goes.
    void dropToastOfNewestUndo();

    // The first failed save of the run: the user is told once, in a toast, with the disk's
    // trouble when that is what it was.
    void tellSaveTrouble(const Failure &failure);
    static QString saveTroubleLine(const Failure &failure);

    // ---- corner cards (corner_cards_model.cpp) ----
    // A card can show now: the app is active, none shows, the main pages are up and nothing
    // covers them or the connections intro.
    bool cornerCardCanShow() const;
    // Shows the card now, or holds it: a done card always takes the waiting place, a
    // connections card only an empty one.
    void showCornerCard(const CornerCard &card);
    // Shows the held card when a card can show now.
    void showWaitingCornerCard();
    // "Show me": the card goes, the what-happened sheet opens, and a held card gets its
    // chance 2 s later.
    void dismissCornerCard();
    // Listens once for the app coming to the front: 0.6 s later a held card gets its chance.
    void startWatchingUse();
    const std::optional<CornerCard> &cornerCardWaiting() const { return m_cornerCardWaiting; }
    // Films and shots keep corner cards out of their pictures.
    void clearWaitingCornerCard() { m_cornerCardWaiting.reset(); }
    bool watchingUse() const { return m_watchingUse; }

    // ---- the connections nudge (corner_cards_model_nudge.cpp) ----
    // Each time Home comes on screen: once the first listen is over and connections are
    // shown, a corner card counting them after 30 s ("devNudgeAfter" when above 0), at most
    // once per installation ("connectionsNudged").
    void scheduleConnectionsNudge();
    // A nudge wait is under way.
    bool nudgeTimer() const { return m_nudgeTimer != 0; }

private:
    Q_SLOT void useActivated(Qt::ApplicationState state);
    bool nudgeListeningIdle() const;

    Clock &m_clock;
    Defaults &m_defaults;
    SongsModel &m_songs;
    CornerCardsLinks &m_links;
    QStringList m_toastHistory;
    quint64 m_toastClear = 0;
    std::optional<CornerCard> m_cornerCardWaiting;
    bool m_watchingUse = false;
    quint64 m_nudgeTimer = 0;
};

} // namespace vellory
