#pragma once
// How the memo search was read: a capsule per reading (a sound label, a key, a mode, a tempo),
// each with a button that takes it out of the search. Fed the readings; empty without them.
#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;

namespace vellory {

class DescribeChips : public QWidget
{
    Q_OBJECT
public:
    struct Reading
    {
        QString text; // as shown: "Keys", "F# minor", "120 bpm"
        QString word; // the words of the search it was read from
        bool operator==(const Reading &) const = default;
    };

    explicit DescribeChips(QWidget *parent = nullptr);

    void setReadings(const QList<Reading> &readings);
    const QList<Reading> &readings() const { return m_readings; }
    // The remove buttons, in reading order.
    QList<QAbstractButton *> removeButtons() const;

    static QString accessibleText(const QList<Reading> &readings);

Q_SIGNALS:
    // The user took this reading's word out of the search.
    void removeReading(const QString &word);

private:
    void rebuild();

    QList<Reading> m_readings;
    QList<QAbstractButton *> m_buttons;
};

} // namespace vellory
