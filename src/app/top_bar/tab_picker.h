#pragma once
#include "model/app_model.h"
#include "ui/design/controls/plain_whole_button.h"

#include <QPointer>
#include <QVariantAnimation>

namespace vellory {

// One page tab: its label (and, for Connections, the badge of connections waiting).
class TabButton : public PlainWholeButton
{
    Q_OBJECT
public:
    TabButton(AppModel *model, AppTab tab, QWidget *parent = nullptr);

    AppTab tab() const { return m_tab; }
    bool selected() const;
    bool hovering() const { return m_hovering; }
    // How far the hover look has come, 0 to 1: it follows the pointer with an ease-out of 0.09 s
    // (at once with motion reduced).
    double hoverShown() const { return m_hoverShown; }
    // Brings a running hover ease to its end.
    void finishMotion();
    void setTight(bool tight);
    // The badge's count (0: no badge).
    qint64 badgeCount() const;

    static QString label(AppTab tab);
    static QString help(AppTab tab);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    double badgeWidth() const;
    void refreshAccessibleName();

    QPointer<AppModel> m_model;
    AppTab m_tab;
    bool m_tight = false;
    bool m_hovering = false;
    double m_hoverShown = 0;
    QVariantAnimation m_hoverFade;
};

// The four page tabs in their outlined field.
class TabPicker : public QWidget
{
    Q_OBJECT
public:
    explicit TabPicker(AppModel *model, QWidget *parent = nullptr);

    void setTight(bool tight);
    bool tight() const { return m_tight; }
    TabButton *button(AppTab tab) const;
    QSize sizeHint() const override;
    void relayout();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<TabButton *> m_buttons;
    bool m_tight = false;
};

} // namespace vellory
