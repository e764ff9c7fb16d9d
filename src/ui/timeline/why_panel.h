#pragma once
// The panel that says why a good bit of a memo is marked: a title with a close button, one or
// two short lines (strongest reason first) and a button that plays the passage.
#include "analysis/listening/good_bit_finder.h"
#include "library/memo.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class QAbstractButton;

namespace vellory {

class AppModel;

// The bit's ready-made line, else its reasons (coming back, loudness, voice with playing),
// else "Marked as a standout moment.". `word` is the instrument heard in the memo.
QStringList goodBitWhyLines(const GoodBit &bit, const std::optional<QString> &word);

class WhyPanel : public QWidget
{
    Q_OBJECT
public:
    WhyPanel(AppModel &model, const Memo &memo, const GoodBit &bit, QWidget *parent = nullptr);
    const GoodBit &bit() const { return m_bit; }
    QAbstractButton *closeButton() const { return m_close; }
    QAbstractButton *playButton() const { return m_play; }
    QStringList lines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel &m_model;
    Memo m_memo;
    GoodBit m_bit;
    QStringList m_lines;
    QAbstractButton *m_close;
    QAbstractButton *m_play;
};

} // namespace vellory
