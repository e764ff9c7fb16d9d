#pragma once
#include <QSize>
#include <QWidget>

namespace vellory {

// Stands in for a screen, sheet, bar or card whose own subsystem is not built yet:
// it shows its name and takes the size it is given. Its object name is that name.
class Placeholder : public QWidget
{
    Q_OBJECT
public:
    explicit Placeholder(const QString &name, QSize natural = {}, QWidget *parent = nullptr);

    QString name() const { return objectName(); }
    void setNatural(QSize natural);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize m_natural;
};

// A command or step whose subsystem is not built yet: says so once in the log, by name.
void notBuiltYet(const QString &what);

} // namespace vellory
