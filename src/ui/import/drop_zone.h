#pragma once
// The import sheet's dashed drop zone: files dragged onto it, or chosen with a click or
// Return, are copied in. The pointer over it lights it with an ease-out of 0.08 s; a drag of
// files over it lights it fully at once.
#include <QAbstractButton>
#include <QStringList>
#include <functional>

class QVariantAnimation;

namespace vellory {

class DropZone : public QAbstractButton
{
    Q_OBJECT
public:
    DropZone(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    std::function<void(const QStringList &)> dropped;
    bool dragOver() const { return m_dragOver; }
    // How far the pointer's light has come: 0 at rest, 1 under the pointer.
    double hoverShown() const { return m_hover; }
    QString subtitle() const { return m_subtitle; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void hover(bool over);

    QString m_subtitle;
    bool m_dragOver = false;
    double m_hover = 0;
    QVariantAnimation *m_fade;
};

} // namespace vellory
