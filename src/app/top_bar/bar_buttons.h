#pragma once
#include "model/app_model.h"
#include "ui/design/controls/plain_whole_button.h"

#include <QPointer>
#include <QVariantAnimation>

class QLabel;

namespace vellory {

class LogoImage;

// The brand mark with its wordmark; in the centred layout a click takes the user Home.
class LogoButton : public PlainWholeButton
{
    Q_OBJECT
public:
    explicit LogoButton(AppModel *model, QWidget *parent = nullptr);

    void setWordmark(bool shown);
    bool wordmark() const { return m_wordmark; }
    // Clicks count only in the centred layout; otherwise they are swallowed.
    void setCentred(bool centred);
    bool centred() const { return m_centred; }
    // Natural width with or without the wordmark.
    static int naturalWidth(bool wordmark);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<AppModel> m_model;
    LogoImage *m_picture;
    bool m_wordmark = true;
    bool m_centred = false;
};

// The house button left of the tabs: selected while Home shows. Under the pointer, while
// not selected, an accent wash eases in over 0.09 s.
class HomeButton : public PlainWholeButton
{
    Q_OBJECT
public:
    explicit HomeButton(AppModel *model, QWidget *parent = nullptr);
    bool selected() const;
    QSize sizeHint() const override;
    // The wash's opacity now (0.10 under the pointer while not selected).
    double wash() const { return m_wash; }
    // Jumps a running ease to its end (still pictures, tests).
    void finishMotion();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double targetWash() const;
    void follow(bool animate);

    QPointer<AppModel> m_model;
    bool m_hovering = false;
    bool m_selected = false;
    double m_wash = 0;
    QVariantAnimation m_lighting;
};

// The cog at the right end: opens Settings (closing the memo screen first when no
// Settings window is showing). Lays out 28 × scale wide; its 32 × scale square
// overhangs 2 × scale on each side.
class SettingsCog : public PlainWholeButton
{
    Q_OBJECT
public:
    explicit SettingsCog(AppModel *model, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    bool hovering() const { return m_hovering; }
    // The turn of the gear now, and the one it is heading for, in degrees: 30 under the
    // pointer, 0 otherwise, and always 0 while motion is reduced.
    double turn() const { return m_turn; }
    double targetTurn() const;
    // The backdrop's opacity now (0.12 under the pointer).
    double backdrop() const { return m_backdrop; }
    // Jumps running motion to its end (still pictures, tests).
    void finishMotion();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void hoverChanged();

    QPointer<AppModel> m_model;
    bool m_hovering = false;
    double m_turn = 0;
    double m_backdrop = 0;
    QVariantAnimation m_turning;
    QVariantAnimation m_lighting;
};

// The app-menu button at the bar's trailing end: opens the app's own menu of its commands
// (the same actions as the keyboard shortcuts), with their shortcuts and enabled states.
// It stands after the cog because a desktop here has no menu bar of the system's own: without
// it the menu commands would be reachable by their keys alone.
class AppMenuButton : public PlainWholeButton
{
    Q_OBJECT
public:
    explicit AppMenuButton(QWidget *parent = nullptr);
    void setCommands(const QList<QAction *> &commands);
    QList<QAction *> commands() const { return m_commands; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QAction *> m_commands;
    bool m_hovering = false;
};

// Draws the bar's two symbols ("house.fill", "gearshape") once.
void registerBarSymbols();

} // namespace vellory
