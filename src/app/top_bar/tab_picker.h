#pragma once
#include "model/app_model.h"
#include "ui/design/controls/plain_whole_button.h"

#include <QPointer>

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
