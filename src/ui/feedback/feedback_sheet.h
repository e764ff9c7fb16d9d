#pragma once
// The feedback sheet: "How do you write your email?" and one row per route offered, the
// route used last first and highlighted. Shown over the main window while the app
// model's showingFeedback is true; `close` is the presenter's way to put it away.
#include "ui/feedback/feedback.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

class QLabel;

namespace vellory {

class AppModel;

class FeedbackSheet : public QWidget
{
    Q_OBJECT
public:
    FeedbackSheet(AppModel &model, std::function<void()> close, QWidget *parent = nullptr);

    // The routes offered, in their order (empty until the sheet is first shown).
    const QList<Feedback::Way> &ways() const { return m_ways; }
    bool copied() const { return m_copied; }

    // As tall as its wrapped lines need at its fixed width: the sheet around it takes this.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fillRows();
    void press(Feedback::Way way);

    AppModel &m_model;
    std::function<void()> m_close;
    QVBoxLayout *m_rows = nullptr;
    QLabel *m_question = nullptr;
    QList<Feedback::Way> m_ways;
    std::optional<QString> m_mailApp;
    bool m_copied = false;
    bool m_filled = false;
};

} // namespace vellory
