#pragma once
// The corner card that invites the user, once, to look at the connections found:
// "18 connections found.", one line and "Take a look", in the corner card frame with its
// close. The corner-card host shows it for a connections card. Main thread only.
#include "ui/home/corner_card_frame.h"

#include <functional>

namespace vellory {

class AppModel;
class BrandButton;

class ConnectionsNudgeCard : public CornerCardFrame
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
