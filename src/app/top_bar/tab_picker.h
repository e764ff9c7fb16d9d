#pragma once
#include "app/shell_model.h"
#include "ui/design/controls/plain_whole_button.h"

#include <QPointer>

namespace vellory {

// One page tab: its label (and, for Connections, the badge of connections waiting).
class TabButton : public PlainWholeButton
{
    Q_OBJECT
public:
    TabButton(ShellModel *model, ShellModel::Tab tab, QWidget *parent = nullptr);

    ShellModel::Tab tab() const { return m_tab; }
    bool selected() const;
    bool hovering() const { return m_hovering; }
    void setTight(bool tight);
    // The badge's count (0: no badge).
    qint64 badgeCount() const;

    static QString label(ShellModel::Tab tab);
    static QString help(ShellModel::Tab tab);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    double badgeWidth() const;
    void refreshAccessibleName();

    QPointer<ShellModel> m_model;
    ShellModel::Tab m_tab;
    bool m_tight = false;
    bool m_hovering = false;
};

// The four page tabs in their outlined field.
class TabPicker : public QWidget
{
    Q_OBJECT
public:
    explicit TabPicker(ShellModel *model, QWidget *parent = nullptr);

    void setTight(bool tight);
    bool tight() const { return m_tight; }
    TabButton *button(ShellModel::Tab tab) const;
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
