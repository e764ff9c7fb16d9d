#pragma once
#include <QWidget>

namespace vellory {

// A text of the first-run screens that wraps onto as many lines as its width needs and is
// heard as its words; it follows the design's scale and appearance. Subclasses draw it.
class FirstRunText : public QWidget
{
    Q_OBJECT
public:
    void setText(const QString &text);
    QString text() const { return m_text; }

    bool hasHeightForWidth() const override { return true; }

protected:
    explicit FirstRunText(const QString &text, QWidget *parent = nullptr);

private:
    QString m_text;
};

} // namespace vellory
