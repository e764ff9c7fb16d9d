// The toast: a plain one that clears after its seconds, and one with an action.
#include "model/cornercards/corner_cards_model.h"

#include "analysis/stems/stem_places.h"
#include "platform/clock.h"
#include "songs/songs_model.h"

namespace vellory {

namespace {
constexpr qint64 kActionToastMs = 6000;
} // namespace

// The full disk is asked about first, so it gets its own line even if the failure also counts as
// disk trouble.
QString CornerCardsModel::saveTroubleLine(const Failure &failure)
{
    if (failure.anyOf({ErrorKind::noSpace}))
        return QStringLiteral("I couldn't save my work: the disk is full.");
    if (isDiskTrouble(failure))
        return QStringLiteral("I couldn't save my work: my folder can't be written to.");
    return QStringLiteral("I couldn't save my work.");
}

void CornerCardsModel::tellSaveTrouble(const Failure &failure)
{
    // While one trouble is standing, further failures stay silent, so a run of failed saves shows
    // one toast.
    if (m_saveTrouble)
        return;
    setSaveTrouble(saveTroubleLine(failure));
    showToast(*m_saveTrouble, 6);
}

// The history gets a line for each text shown, even one equal to the toast already up; clearing
// adds nothing.
void CornerCardsModel::setToast(const std::optional<QString> &value)
{
    setIfChanged(this, m_toast, value, &CornerCardsModel::toastChanged);
    if (value)
        m_toastHistory.append(*value);
}

void CornerCardsModel::showToast(const QString &text, double seconds)
{
    setToast(text);
    // Without this, a text shown again 4 s into its 6 would be cleared 2 s later by the first
    // timer.
    m_clock.cancel(m_toastClear);
    m_toastClear = m_clock.schedule(
        qint64(seconds * 1000),
        [this, text] {
            // A different toast set meanwhile, for example by an action, is left alone.
            if (m_toast == text)
                setToast(std::nullopt);
        },
        this);
}

ToastAction CornerCardsModel::showActionToast(const QString &text, std::optional<QUuid> token,
                                              std::optional<QUuid> songID, std::optional<QUuid> playDemo)
{
    ToastAction action;
    action.id = QUuid::createUuid();
    action.text = text;
    action.songID = songID;
    action.token = token;
    action.playDemo = playDemo;
    m_links.setToastAction(action);
    setToast(text);
    // A plain toast's own clearing must not cut the action's 6 s short.
    m_clock.cancel(m_toastClear);
    m_toastClear = 0;
    clearToastActionLater(action);
    return action;
}

// These timers are not cancelled; each one compares IDs instead. If a second action replaces the
// first after 2 s, the first timer finds another ID and leaves it its full time.
void CornerCardsModel::clearToastActionLater(const ToastAction &shown)
{
    m_clock.schedule(
        kActionToastMs,
        [this, id = shown.id, text = shown.text] {
            const std::optional<ToastAction> now = m_links.toastAction();
            if (!now || now->id != id)
                return;
            m_links.setToastAction(std::nullopt);
            // A plain toast may have taken the action's place on screen; it keeps its own time.
            if (toast() == text)
                setToast(std::nullopt);
        },
        this);
}

void CornerCardsModel::undoFromToast(const QUuid &token)
{
    // Both are cleared before the undo is tried, so the message for a failed undo is not wiped.
    m_links.setToastAction(std::nullopt);
    setToast(std::nullopt);
    if (!m_songs.undoIfLatest(token))
        showToast(QStringLiteral("Something changed since. Ctrl+Z steps back one change at a time."));
}

bool CornerCardsModel::toastCanUndo() const
{
    const std::optional<ToastAction> action = m_links.toastAction();
    // The action can outlast its text on screen, so the toast must still show that text.
    return action && action->token && toast() == action->text;
}

void CornerCardsModel::undoShownToast()
{
    // A copy, so the token passed by reference stays alive while undoFromToast clears the stored
    // action.
    const std::optional<ToastAction> action = m_links.toastAction();
    if (action && action->token)
        undoFromToast(*action->token);
}

void CornerCardsModel::dropToastOfNewestUndo()
{
    const std::optional<ToastAction> action = m_links.toastAction();
    if (!action || !action->token || !m_songs.isLatestUndo(*action->token))
        return;
    m_links.setToastAction(std::nullopt);
    if (toast() == action->text)
        setToast(std::nullopt);
}

} // namespace vellory
