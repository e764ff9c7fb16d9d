#pragma once
// The line of new memos waiting to be sorted, on the full Home page: how many wait, "Sort
// them" and a close control that hides it until five more wait or a week has passed. It
// takes no room while nothing waits or while it is hidden.
#include <QWidget>
#include <functional>

namespace vellory {

class AppModel;
class BrandButton;
class HomeText;
class TidyCloseButton;

class WaitingLine : public QWidget
{
    Q_OBJECT
public:
    WaitingLine(AppModel &model, std::function<QString(qint64)> waitingText, QWidget *parent = nullptr);

    void refresh();
    qint64 waiting() const;
    QString line() const;
    BrandButton *sortButton() const { return m_sort; }
    TidyCloseButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel &m_model;
    std::function<QString(qint64)> m_waitingText;
    HomeText *m_line;
    BrandButton *m_sort;
    TidyCloseButton *m_close;
};

} // namespace vellory
