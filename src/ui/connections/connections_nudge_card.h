#pragma once
// The corner card that invites the user, once, to look at the connections found:
// "18 connections found.", one line and "Take a look". The corner-card host lays it in
// its frame and gives it the frame's close. Main thread only.
#include <QWidget>
#include <functional>

namespace vellory {

class AppModel;
class BrandButton;

class ConnectionsNudgeCard : public QWidget
{
    Q_OBJECT
public:
    // `showWaiting` gives a corner card held back meanwhile its chance (2 s after a close).
    ConnectionsNudgeCard(AppModel &model, int count, std::function<void()> showWaiting, QWidget *parent = nullptr);

    // The frame's close: the card goes; 2 s later a waiting card may show.
    void closeCard();
    // "Take a look": the same, then the Connections page.
    void takeALook();
    BrandButton *takeALookButton() const { return m_look; }

private:
    AppModel &m_model;
    std::function<void()> m_showWaiting;
    BrandButton *m_look;
};

} // namespace vellory
