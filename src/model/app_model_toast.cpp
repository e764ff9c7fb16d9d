/*
 * Shows a toast that carries an action and takes it down again after six seconds. The action lives
 * in the connections UI state while its text is also set as the plain toast, so showing, expiry
 * and undo each have to handle both. Every toast gets a fresh id, which lets an old timer
 * recognise that its toast has been replaced.
 */
#include "model/app_model.h"

#include "platform/clock.h"
#include "songs/songs_model.h"

namespace vellory {

namespace {
constexpr qint64 kActionToastMs = 6000;
} // namespace

ToastAction AppModel::showActionToast(const QString &text, std::optional<QUuid> token, std::optional<QUuid> songID,
                                      std::optional<QUuid> playDemo)
{
    ToastAction action;
    action.id = QUuid::createUuid();
    action.text = text;
    action.songID = songID;
    action.token = token;
    action.playDemo = playDemo;
    m_connectionsUI.setToastAction(action);
    setToast(text);
    // A plain toast's own clearing must not cut the action's 6 s short.
    m_clock.cancel(m_toastClear);
    m_toastClear = 0;
    clearToastActionLater(action);
    return action;
}

void AppModel::clearToastActionLater(const ToastAction &shown)
{
    m_clock.schedule(
        kActionToastMs,
        [this, id = shown.id, text = shown.text] {
            // With toasts shown at 0 s and 4 s, the first timer fires at 6 s, finds the second id
            // and leaves it alone until 10 s.
            const std::optional<ToastAction> &now = m_connectionsUI.toastAction();
            if (!now || now->id != id)
                return;
            m_connectionsUI.setToastAction(std::nullopt);
            // Another plain toast may have taken over the text meanwhile; it is left standing.
            if (toast() == text)
                setToast(std::nullopt);
        },
        this);
}

void AppModel::undoFromToast(const QUuid &token)
{
    // Both are cleared before the undo is tried, otherwise the message for a refused undo would be
    // wiped at once.
    m_connectionsUI.setToastAction(std::nullopt);
    setToast(std::nullopt);
    if (!m_songs->undoIfLatest(token))
        showToast(QStringLiteral("Something changed since. Ctrl+Z steps back one change at a time."));
}

} // namespace vellory
