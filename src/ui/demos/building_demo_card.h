#pragma once
// The card shown while a song's demo job runs: what is happening, a progress bar and Cancel.
#include <QVariantAnimation>
#include <QWidget>

namespace vellory {

class BrandButton;

class BuildingDemoCard : public QWidget
{
    Q_OBJECT
public:
    explicit BuildingDemoCard(QWidget *parent = nullptr);

    // "Finding your best takes…" while a search runs, else "Building your demo…".
    void setFinding(bool finding);
    void setProgress(double progress);
    QString words() const { return m_words; }
    double progress() const { return m_progress; }
    // The bar's filled width in pixels, as drawn now: a change of progress eases out over
    // 0.25 s (at once with motion reduced).
    double filledWidth() const;
    BrandButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateAccessibleName();
    QString m_words;
    double m_progress = 0;
    double m_shownProgress = 0;
    QVariantAnimation m_ease;
    BrandButton *m_cancel = nullptr;
    QWidget *m_bar = nullptr;
};

} // namespace vellory
