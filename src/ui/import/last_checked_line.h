#pragma once
// One line telling how long ago the folders were last found up to date ("Last checked 3
// minutes ago."). Redraws every 15 s on the clock, and at once when told of a new check.
#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>

namespace vellory {

class AppModel;
class Clock;

class LastCheckedLine : public QWidget
{
    Q_OBJECT
public:
    // `textAt` gives the line for a moment (a check stamped later reads as just done).
    LastCheckedLine(std::function<QString(const QDateTime &now)> textAt, Clock &clock, QWidget *parent = nullptr);
    ~LastCheckedLine() override;

    // A new check was made: redraw now.
    void checked();
    // The text shown since the last redraw.
    const QString &text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void redraw();
    void scheduleRedraw();

    std::function<QString(const QDateTime &)> m_textAt;
    Clock &m_clock;
    quint64 m_timer = 0;
    QString m_text;
};

// The line of the model's last look at the folders, redrawn when the model checks again.
LastCheckedLine *makeLastCheckedLine(AppModel &model, QWidget *parent);

} // namespace vellory
