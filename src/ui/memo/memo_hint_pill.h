#pragma once
// The memo screen's one-time hint: a small capsule over the waveform with the current hint's
// text, sized to the text and centred where it is placed. Comes in from the bottom while
// fading (only fading with Reduce Motion on) and goes the same way.
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace vellory {

class MemoHints;

class MemoHintPill : public QWidget
{
    Q_OBJECT

public:
    explicit MemoHintPill(MemoHints &hints, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // 0 hidden … 1 fully in; the text shown (kept while it fades out).
    double shownAmount() const { return m_amount; }
    const QString &shownText() const { return m_text; }
    // Ends a running change at once (pictures and checks).
    void finishMotion();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();
    QSize pillSize() const;

    MemoHints &m_hints;
    QString m_text;
    double m_amount = 0;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace vellory
