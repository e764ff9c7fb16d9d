#pragma once
// A memo's title on one line, cut at the tail with an ellipsis, in one of the four body
// faces. Given an action it is a link-like button: underlined while a hover counts, with the
// help "Show this memo where it lives", running the action when clicked. It reads nothing
// from the model; the caller passes a new memo when the title changes.
#include "library/memo.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/tokens/fonts.h"

#include <QColor>
#include <functional>

namespace vellory {

class MemoTitle : public PlainWholeButton
{
    Q_OBJECT

public:
    // `size` in points, already multiplied by the interface scale. Frame mark
    // "memotitle:" + `place`. No action: plain text that takes no clicks or focus.
    MemoTitle(const Memo &memo, double size, BodyWeight weight, const QString &place,
              std::function<void()> action = {}, QWidget *parent = nullptr);

    void setMemo(const Memo &memo);
    // A new size in points (already scaled), as at a new interface size.
    void setSize(double size);
    const Memo &memo() const { return m_memo; }
    bool hasAction() const { return bool(m_action); }
    bool hovering() const { return m_hovering; }
    QFont titleFont() const;
    // The text as drawn in the current width (ellipsis included).
    QString shownText() const;
    // The colour the text is drawn in; none: the widget's window text colour.
    void setColour(const QColor &colour);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Memo m_memo;
    double m_size;
    BodyWeight m_weight;
    std::function<void()> m_action;
    bool m_hovering = false;
    QColor m_colour;
};

} // namespace vellory
