#pragma once
#include <QObject>
#include <functional>

class QAbstractScrollArea;

namespace vellory {

// Tells its owner whether a scroll area's content has been scrolled down by more
// than a point; `set` hears each change (and the first answer).
class ScrolledDown : public QObject
{
    Q_OBJECT
public:
    static ScrolledDown *watch(QAbstractScrollArea *area, std::function<void(bool)> set);
    bool scrolled() const { return m_scrolled; }

private:
    ScrolledDown(QAbstractScrollArea *area, std::function<void(bool)> set);
    void offsetChanged(int y);

    std::function<void(bool)> m_set;
    bool m_scrolled = false;
};

} // namespace vellory
