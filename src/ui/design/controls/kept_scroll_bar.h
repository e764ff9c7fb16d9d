#pragma once
// A long page's scroll bar: drawn by the style exactly as a plain one, but from kept
// pictures (the groove, the handle and the arrows) while the pointer is away from it,
// so a page scrolled by the wheel does not have the style fill the whole bar every frame.
#include <QPixmap>
#include <QScrollBar>

namespace vellory {

class KeptScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit KeptScrollBar(QWidget *parent = nullptr);
    // Tests: how many times the kept pictures were drawn anew.
    int redraws() const { return m_redraws; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_groove;
    QPixmap m_ends;
    QString m_grooveKey;
    QPixmap m_handle;
    QString m_handleKey;
    int m_redraws = 0;
};

} // namespace vellory
