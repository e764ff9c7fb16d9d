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
    // What a kept picture was drawn for.
    struct Look
    {
        QSize size;
        double ratio = 0;
        int state = 0;
        qint64 palette = 0;
        QRgb ground = 0;
        QSize handle;
        bool atStart = false;
        bool atEnd = false;
        bool operator==(const Look &) const = default;
    };
    QPixmap m_groove;
    QPixmap m_ends;
    Look m_grooveKey;
    QPixmap m_handle;
    Look m_handleKey;
    int m_redraws = 0;
};

} // namespace vellory
