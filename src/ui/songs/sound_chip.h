#pragma once
// One sound label as a small outlined capsule with a dot of the label's colour. It keeps its
// ideal size; a row of chips is laid out by its container.
#include <QString>
#include <QWidget>

namespace vellory {

class SoundChip : public QWidget
{
    Q_OBJECT
public:
    explicit SoundChip(const QString &label, bool active = false, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    bool active() const { return m_active; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    bool m_active;
};

} // namespace vellory
