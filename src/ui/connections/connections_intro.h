#pragma once
// The one-time popup that explains the Connections or the Sounds page on its first visit:
// a dim over the page and a card with a small moving picture, a heading, one sentence
// and "Got it". While it is open it holds the window (the app wiring routes Return,
// Escape and outside clicks to its close). Main thread only.
#include <QObject>
#include <QRectF>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>

class QGraphicsOpacityEffect;

namespace vellory {

class AppModel;
class BrandButton;
class Defaults;

// The intro state of the whole app: which intro holds the window, its close and its
// card's frame in window coordinates (kept after a close; read only while one is up).
class IntroState : public QObject
{
    Q_OBJECT
public:
    enum class Kind { connections, sounds };
    static IntroState &shared();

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
    void place();
    void setOpacity(double opacity);

    AppModel &m_model;
    Kind m_kind;
    QWidget *m_card;
    QWidget *m_picture;
    BrandButton *m_gotIt;
    QGraphicsOpacityEffect *m_fade;
    QVariantAnimation m_showAnim;
    QVariantAnimation m_togetherAnim;
    bool m_present = false;
    bool m_showing = false;
    bool m_closing = false;
    double m_together = 0;
};

// Brings both intros back once (the first launch that finds "popupsBackAfterTour" unset)
// for a user who had seen both; nothing in the self-check build.
void bringIntrosBackOnce(Defaults &defaults, bool selfCheckBuild);

} // namespace vellory
