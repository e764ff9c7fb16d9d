#pragma once
// The first-visit intros of the Connections and Sounds pages as the rest of the app sees
// them: which intro holds the window, its close and its card's frame. Made and gone with the
// navigation area. Main thread only.
#include <QObject>
#include <QRectF>
#include <functional>
#include <optional>
#include <set>

namespace vellory {

// Which intro holds the window, its close and its card's frame in window coordinates (kept
// after a close; read only while one is up).
class IntroState : public QObject
{
    Q_OBJECT
public:
    enum class Kind { connections, sounds };
    using QObject::QObject;

    std::optional<Kind> kindUp;
    // The intros on screen: from showing until the fade out of their close has ended (at
    // once without motion) or the page left; kindUp goes as soon as a close is handled.
    std::set<Kind> drawn;
    // systemUptime() seconds when a close was last handled.
    double introClosedAt = 0;
    std::function<void()> close;
    QRectF cardFrame;
    // Whether the guided tour runs now; no intro opens meanwhile.
    std::function<bool()> tourRunning;

signals:
    // An intro opened or began to close (kindUp, close or the frame changed).
    void changed();
    // 0.4 s after an intro closed or left: a corner card held back may show now.
    void followUpDue();
};

} // namespace vellory
