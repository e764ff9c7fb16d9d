#pragma once
#include "ui/design/controls/plain_whole_button.h"

#include <QPointer>

namespace vellory {

// A choice of a Settings page: an ink-outlined rounded button, filled with the accent
// and lettered in the page colour while selected. It keeps no selection of its own.
class ChoiceButton : public PlainWholeButton
{
    Q_OBJECT
public:
    // `icon`, when given, is shown before the title (the button takes it as a child).
    ChoiceButton(const QString &title, bool selected, QWidget *icon = nullptr, QWidget *parent = nullptr);

    bool selected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QFont labelFont() const;
    void placeIcon();

    bool m_selected;
    QPointer<QWidget> m_icon;
};

} // namespace vellory
