#pragma once
#include <QWidget>
#include <optional>

class QAbstractButton;
class QLabel;

namespace vellory {

class AppModel;
class BrandButton;
class ToastActions;

// The app-wide toast: its text on an ink capsule and, beside it, the buttons of the held
// action (with a model: Open song, Play, Undo; without one: an "Undo" that only tells
// undoClicked). Hidden while there is no text.
class ToastView : public QWidget
{
    Q_OBJECT
public:
    explicit ToastView(QWidget *parent = nullptr);
    explicit ToastView(AppModel *model, QWidget *parent = nullptr);

    // `canUndo` counts only without a model; with one the held action decides.
    void show(const std::optional<QString> &text, bool canUndo);
    QString text() const;
    bool undoShown() const;
    QAbstractButton *undoButton() const;
    ToastActions *actions() const { return m_actions; }

signals:
    void undoClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Margins, gaps and the text's size at the scale of now.
    void followScale();

    QLabel *m_label;
    BrandButton *m_undo = nullptr;
    ToastActions *m_actions = nullptr;
};

} // namespace vellory
