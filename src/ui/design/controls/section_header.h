#pragma once
#include <QColor>
#include <QFont>
#include <QWidget>

namespace vellory {

// The quiet title over a group of rows; heard as a heading.
class SectionHeader : public QWidget
{
    Q_OBJECT
public:
    explicit SectionHeader(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QSize sizeHint() const override;
    // The header's face and ink, for a line that sets a header beside parts of its own.
    static QFont font();
    static QColor colour(const QWidget *on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};

} // namespace vellory
