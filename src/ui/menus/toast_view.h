#pragma once
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

namespace vellory {

class BrandButton;

// The app-wide toast: its text and, when the shown action can be undone,
// an "Undo" button. Hidden while there is no text.
class ToastView : public QWidget
{
    Q_OBJECT
public:
    explicit ToastView(QWidget *parent = nullptr);

    void show(const std::optional<QString> &text, bool canUndo);
    QString text() const;
    bool undoShown() const;
    BrandButton *undoButton() const { return m_undo; }

signals:
    void undoClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
    BrandButton *m_undo;
};

} // namespace vellory
