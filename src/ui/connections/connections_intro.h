#pragma once
// The one-time popup that explains the Connections or the Sounds page on its first visit:
// a dim over the page and a card with a small moving picture, a heading, one sentence
// and "Got it". While it is open it holds the window (the app wiring routes Return,
// Escape and outside clicks to its close). Main thread only.
#include "model/navigation/intro_state.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace vellory {

class AppModel;
class BrandButton;
class Defaults;

class ConnectionsIntro : public QWidget
{
    Q_OBJECT
public:
    using Kind = IntroState::Kind;
    // Lays itself over `page`, which it follows in size.
    ConnectionsIntro(AppModel &model, Kind kind, QWidget *page);

    // "connectionsBannerHidden" / "soundsIntroSeen".
    static QString seenKey(Kind kind);
    Kind kind() const { return m_kind; }
    bool seen() const;
    // Opens the intro unless it was seen or the tour runs; called as the page comes on screen.
    void showIfNew();
    // "Got it", Return, Escape, a click on the dim: begins the close once.
    void close();
    // The page left the screen with the intro open.
    void leave();

    bool present() const { return m_present; }
    bool showing() const { return m_showing; }
    bool closing() const { return m_closing; }
    double together() const { return m_together; }
    // How much the card is grown about its centre (0.96 faded out, 1 shown).
    double cardScale() const;
    QWidget *card() const { return m_card; }
    BrandButton *gotItButton() const { return m_gotIt; }
    // Jumps the fades to their end (still pictures, tests).
    void finishMotion();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void publish(bool onScreen);
    // Makes the card's picture, heading, line and button at the scale of now.
    void fillCard();
    void place();
    void setOpacity(double opacity);

    AppModel &m_model;
    // The model's intro state, held weakly: the page may outlive the model.
    QPointer<IntroState> m_intro;
    Kind m_kind;
    QWidget *m_card;
    QWidget *m_picture;
    BrandButton *m_gotIt;
    QGraphicsOpacityEffect *m_fade;
    QVariantAnimation m_showAnim;
    QVariantAnimation m_togetherAnim;
    // The end of a close's fade-out, while one runs.
    QMetaObject::Connection m_closeEnd;
    bool m_present = false;
    bool m_showing = false;
    bool m_closing = false;
    double m_together = 0;
};

// Brings both intros back once (the first launch that finds "popupsBackAfterTour" unset)
// for a user who had seen both; nothing in the self-check build.
void bringIntrosBackOnce(Defaults &defaults, bool selfCheckBuild);

} // namespace vellory
