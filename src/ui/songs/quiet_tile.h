#pragma once
// The tile of the bottom row of the Songs page (and of Home): a title with an optional count
// and a chevron, a line under it, paper filled, the accent wash under the pointer.
#include "ui/design/controls/plain_whole_button.h"

#include <optional>

namespace vellory {

class QuietTile : public PlainWholeButton
{
    Q_OBJECT
public:
    QuietTile(const QString &title, std::optional<qint64> count, const QString &line, bool enabled,
              std::function<void()> action, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    std::optional<qint64> count() const { return m_count; }
    void setCount(std::optional<qint64> count);
    bool hovering() const { return m_hovering; }
    // "Loose ideas, 3. Ideas without a song yet."
    static QString accessibleText(const QString &title, std::optional<qint64> count, const QString &line);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    std::optional<qint64> m_count;
    QString m_line;
    bool m_hovering = false;
};

} // namespace vellory
