#pragma once
#include <QObject>
#include <QPointer>
#include <optional>

class QDialog;
class QWidget;

namespace vellory {

class AppModel;
class Clock;

// Reactions to model changes that belong to no single screen: loading a memo into the
// player ends hearing a song as its best takes, a stale help-to-finish panel closes, the
// pick-to-finish card is asked for 0.7 s after it falls due (also when due at the first
// look), and that card is a sheet over the main window while its flag is set.
// The root view calls follow() after every model change, in its order of handlers.
class RootViewWatches : public QObject
{
    Q_OBJECT
public:
    RootViewWatches(AppModel *model, QWidget *host);
    ~RootViewWatches() override;

    void follow();
    // The pick-to-finish sheet when it is up.
    QDialog *pickToFinishSheet() const { return m_sheet; }

private:
    void dueChanged(bool due);
    void syncSheet();

    QPointer<AppModel> m_model;
    Clock &m_clock; // the model's: the card's wait runs on the clock the app runs on
    QWidget *m_host;
    bool m_first = true;
    std::optional<QString> m_playing;
    bool m_stale = false;
    bool m_due = false;
    std::optional<quint64> m_pendingAsk;
    QPointer<QDialog> m_sheet;
};

} // namespace vellory
