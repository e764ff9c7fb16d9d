#pragma once
// The card that tells of a big change made on the user's behalf ("Songs combined."), with
// Undo when the change can be undone. It hides itself after 8 s; the user can switch the
// cards off for good (Ctrl+Z still undoes). Main thread only.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

class Clock;
class Defaults;

class BigChangeCards : public QObject
{
    Q_OBJECT
public:
    struct Card
    {
        QUuid id;
        QString text;
        std::optional<QUuid> token; // nothing: the card has no Undo
        bool operator==(const Card &) const = default;
    };

    static constexpr qint64 kShownMs = 8000;

    BigChangeCards(Clock &clock, Defaults &defaults, QObject *parent = nullptr);
    ~BigChangeCards() override;

    const std::optional<Card> &current() const { return m_current; }
    // Every card text shown since launch, in order.
    const QStringList &shown() const { return m_shown; }
    bool switchedOff() const;

    void show(const QString &text, std::optional<QUuid> token);
    void close();
    void dontShowAgain();

Q_SIGNALS:
    void currentChanged();

private:
    void setCurrent(const std::optional<Card> &card);

    Clock &m_clock;
    Defaults &m_defaults;
    std::optional<Card> m_current;
    QStringList m_shown;
    quint64 m_hide = 0;
};

} // namespace vellory
