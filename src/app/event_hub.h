#pragma once
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

namespace vellory {

// The one application-wide event filter. Monitors (the page guard's pointer filter,
// the give-way gate, the keyboard mode, the menus' monitors) are handlers kept in
// the order they were installed; each id is installed once. A handler that returns
// true drops the event and later handlers do not see it.
class EventHub : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<bool(QObject *watched, QEvent *event)>;

    static EventHub &shared();

    // False when a handler with this id is already installed (nothing changes).
    bool install(const QString &id, Handler handler);
    bool installed(const QString &id) const;
    QStringList ids() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EventHub() = default;
    struct Entry
    {
        QString id;
        Handler handler;
    };
    std::vector<Entry> m_entries;
    bool m_filtering = false;
};

} // namespace vellory
