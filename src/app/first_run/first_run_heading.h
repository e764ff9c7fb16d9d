#pragma once
#include <QWidget>

namespace vellory {

// The big heading of the welcome and greeting screens: the pixel heading at 44 × s in
// the accent, wrapped onto as many lines as it needs; heard as a heading.
class FirstRunHeading : public QWidget
{
    Q_OBJECT
public:
    explicit FirstRunHeading(const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    // The lines the text breaks into at `width`.
    QStringList lines(int width) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace vellory
