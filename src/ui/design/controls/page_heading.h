#pragma once
#include <QWidget>

namespace vellory {

class CountLine;

// The heading line at the top of a page: the title in large bold type on one line
// (cut short rather than wrapped) and the count line beside it ("12 memos"), both on
// one baseline, 14 × s apart.
class PageHeading : public QWidget
{
    Q_OBJECT
public:
    PageHeading(const QString &title, qint64 count, const QString &singular, const QString &plural,
                QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setCount(qint64 count);
    // Appended to the count line's noun, e.g. " \u00b7 4 damaged".
    void setCountSuffix(const QString &suffix);
    QString title() const { return m_title; }
    // The title as drawn at the present width (elided when it does not fit).
    QString shownTitle() const;
    CountLine *countLine() const { return m_count; }
    // The title's type size and the gap to the count line, at the present scale.
    static double titleSize();
    static double gap();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    double titleRoom() const;

    QString m_title;
    CountLine *m_count;
};

} // namespace vellory
