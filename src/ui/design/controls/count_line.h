#pragma once
#include <QWidget>

namespace vellory {

// "12 memos": the count in the accent, then the noun (singular only for exactly 1)
// with its suffix appended directly. Heard as one element.
class CountLine : public QWidget
{
    Q_OBJECT
public:
    CountLine(qint64 count, const QString &singular, const QString &plural, const QString &suffix = {},
              QWidget *parent = nullptr);

    void setCount(qint64 count);
    void setSuffix(const QString &suffix);
    qint64 count() const { return m_count; }
    // The noun as shown: singular or plural, then the suffix.
    QString noun() const;
    static QString noun(qint64 count, const QString &singular, const QString &plural, const QString &suffix);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshAccessibleName();

    qint64 m_count;
    QString m_singular;
    QString m_plural;
    QString m_suffix;
};

} // namespace vellory
