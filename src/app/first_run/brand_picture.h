#pragma once
#include <QWidget>

namespace vellory {

// A large picture of the first-run screens ("Robot", "Pile"): stretched into a square
// of `size` points (already scaled), clipped to corners of 16 × s, outlined 2 × s in
// ink and resting on an 8 × s hard shadow. Hidden from assistive technology.
class BrandPicture : public QWidget
{
    Q_OBJECT
public:
    BrandPicture(const QString &name, double size, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    void setSide(double size);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    double m_size;
};

// Adds the two pictures to the resources (drawn in code once, on first use).
void registerFirstRunPictures();

} // namespace vellory
