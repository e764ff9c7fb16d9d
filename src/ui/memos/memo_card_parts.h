#pragma once
// The small pieces of a memo card: a one-line text, a chip that is a button, the round
// info button that opens the memo's side panel, and the field that renames the memo in place.
#include "library/memo.h"
#include "ui/design/art/kept_picture.h"
#include "ui/design/controls/chip.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/tokens/fonts.h"

#include <QLineEdit>
#include <QStaticText>
#include <functional>
#include <optional>

namespace vellory {

class AppModel;

// One line in a face at a design size (scaled when drawn), cut at the tail when too long;
// its colour is asked at each drawing. Clicks pass through it to the row.
class CardText : public QWidget
{
    Q_OBJECT
public:
    using Colour = std::function<QColor(const QWidget *)>;
    CardText(Face face, double designSize, Colour colour, Qt::Alignment align = Qt::AlignLeft, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }
    // Sets the digits in cells of equal width, so that figures stand in columns from row to row.
    void setEqualDigits(bool equal);
    // The text as drawn at the present width.
    QString shownText() const;
    // Where the shown text lies in the widget: the part of it that is the words themselves.
    QRectF textRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont font() const;
    // The font, the natural size and the text laid out at the present width, kept between
    // paints: a long list scrolls through many cards, and shaping text is what costs.
    void prepareShown() const;
    // The whole text's width in the present font, measured once per text and font.
    double textAdvance() const;
    QString m_text;
    Face m_face;
    double m_size;
    Colour m_colour;
    Qt::Alignment m_align;
    bool m_equalDigits = false;
    mutable double m_fontScale = -1;
    mutable QFont m_font;
    mutable std::optional<QSize> m_hint;
    mutable int m_shownWidth = -1;
    mutable QString m_shown;
    mutable std::optional<double> m_textAdvance;
    mutable QStaticText m_shownLayout;
    mutable bool m_shownLayoutReady = false;
    mutable double m_shownAdvance = 0;
    KeptPicture m_picture; // the words as drawn, kept per text, colour, font and size
};

// A chip that is a button; its press is its own, never the row's.
class ChipButton : public PlainWholeButton
{
    Q_OBJECT
public:
    ChipButton(const QString &text, Chip::Kind kind, bool active, QWidget *parent = nullptr);
    Chip *chip() const { return m_chip; }
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Chip *m_chip;
};

// The round "i" at the card's end: opens the memo's side panel, or closes it when it shows
// this memo. It takes hits only while `showing` (the card hovered or selected).
class InfoButton : public PlainWholeButton
{
    Q_OBJECT
public:
    InfoButton(AppModel &model, const QString &memoID, const QString &title, std::function<bool()> inputBlocked,
               QWidget *parent = nullptr);
    void setShowing(bool showing);
    void setTitle(const QString &title);
    // A reused row's button stands for another memo.
    void setMemoID(const QString &memoID);
    bool showing() const { return m_showing; }
    // Opens or closes the memo's panel; counted for the self-checks.
    static void toggle(AppModel &model, const QString &memoID, bool inputBlocked);
    static int &presses();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    AppModel &m_model;
    QString m_memoID;
    std::function<bool()> m_inputBlocked;
    bool m_showing = false;
    QPointF m_pressAt;
};

// The memo's name being typed in place of the card's title: Return saves, Esc keeps the old
// name, leaving the field saves.
class MemoRenameField : public QLineEdit
{
    Q_OBJECT
public:
    MemoRenameField(AppModel &model, const Memo &memo, QWidget *parent = nullptr);
    void commit(bool save);
    // The most characters a name keeps; control characters never pass.
    static QString cleanName(const QString &typed);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    AppModel &m_model;
    Memo m_memo;
    bool m_done = false;
};

} // namespace vellory
