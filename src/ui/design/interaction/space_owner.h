#pragma once
#include <QObject>
#include <QSet>
#include <QUuid>
#include <functional>

class QWidget;

namespace vellory {

// The controls that claim the Space key right now: while the set is not empty and the
// keyboard mode is on, the playback keys leave Space to the focused control.
QSet<QUuid> &spaceOwners();

// Puts `widget`'s id into spaceOwners() while `has()` holds and its window is the
// active window; takes it out when either stops or the widget goes away. Call
// SpaceOwner::refresh on the widget when `has` may have changed for another reason.
class SpaceOwner : public QObject
{
    Q_OBJECT
public:
    static SpaceOwner *attach(QWidget *widget, std::function<bool()> has);
    ~SpaceOwner() override;

    void refresh();
    bool claims() const { return m_claims; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SpaceOwner(QWidget *widget, std::function<bool()> has);

    QWidget *m_widget;
    std::function<bool()> m_has;
    QUuid m_id = QUuid::createUuid();
    bool m_claims = false;
};

} // namespace vellory
