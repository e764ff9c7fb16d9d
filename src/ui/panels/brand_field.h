#pragma once
// The app's own one-line text input, on the same fill and edge as the editor. Esc puts back
// the text it held when focus arrived and ends editing; Return ends editing (the text is
// already in the caller's hands through textEdited).
#include <QLineEdit>
#include <QWidget>
#include <QVariant>
#include <optional>

namespace vellory {

class BrandFieldLine : public QLineEdit
{
    Q_OBJECT
    // The text held when focus arrived, for a field made again in this one's place (none: a
    // null variant).
    Q_PROPERTY(QVariant textBefore READ textBefore WRITE setTextBefore)
public:
    explicit BrandFieldLine(QWidget *parent = nullptr);
    const std::optional<QString> &before() const { return m_before; }
    QVariant textBefore() const { return m_before ? QVariant(*m_before) : QVariant(); }
    void setTextBefore(const QVariant &text)
    {
        m_before = text.isValid() ? std::optional<QString>(text.toString()) : std::nullopt;
    }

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
