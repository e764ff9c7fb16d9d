#pragma once
// The year-in-review page: its heading, a switch between all time and each year with
// memos (when there are two years or more) and the carousel. The sheet over the main
// window holds one page with "Done"; the first-run recap embeds the page with its own.
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace vellory {

class AppModel;
class WrappedCards;

// The year a new page starts on (none: all time, as in normal use).
std::optional<int> &wrappedStartYear();

// "All time" and the years newest first.
QStringList wrappedYearLabels(const QList<int> &years);

// One chip a year; pressing a chip picks it.
class WrappedYearSwitch : public QWidget
{
    Q_OBJECT
public:
    WrappedYearSwitch(const QList<int> &years, std::optional<int> year, QWidget *parent = nullptr);
    std::optional<int> year() const { return m_year; }
    void setYear(std::optional<int> year);

signals:
    void yearChosen(std::optional<int> year);

private:
    QList<int> m_years;
    std::optional<int> m_year;
    QList<QWidget *> m_chips;
};

class WrappedPage : public QWidget
{
    Q_OBJECT
public:
    WrappedPage(AppModel &model, const QString &doneTitle, std::function<void()> done, QWidget *parent = nullptr);
    std::optional<int> year() const { return m_year; }
    WrappedCards *cards() const { return m_cards; }
    WrappedYearSwitch *yearSwitch() const { return m_switch; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel &m_model;
    std::optional<int> m_year;
    WrappedYearSwitch *m_switch = nullptr;
    WrappedCards *m_cards = nullptr;
};

// The sheet: the page with "Done", which clears the model's showingWrapped.
class WrappedSheet : public WrappedPage
{
    Q_OBJECT
public:
    explicit WrappedSheet(AppModel &model, QWidget *parent = nullptr);
};

} // namespace vellory
