#pragma once
// The app's own one-line text input, on the same fill and edge as the editor. Esc puts back
// the text it held when focus arrived and ends editing; Return ends editing (the text is
// already in the caller's hands through textEdited).
#include <QLineEdit>
#include <QWidget>
#include <optional>

namespace vellory {

class BrandFieldLine : public QLineEdit
{
    Q_OBJECT
public:
    explicit BrandFieldLine(QWidget *parent = nullptr);
    const std::optional<QString> &before() const { return m_before; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::optional<QString> m_before;
};

class BrandField : public QWidget
{
    Q_OBJECT
public:
    explicit BrandField(const QString &placeholder, QWidget *parent = nullptr);
    BrandFieldLine *line() const { return m_line; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BrandFieldLine *m_line;
};

} // namespace vellory
