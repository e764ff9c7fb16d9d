#pragma once
// The small sheet that tells how many new memos came in and how many look like they go with
// songs already here, with "Sort them" and "Leave them loose" (or "Got it" when none match).
#include <QWidget>

namespace vellory {

class BrandButton;
class PixelHeading;
class WrappedText;

class NewMemosSheet : public QWidget
{
    Q_OBJECT
public:
    explicit NewMemosSheet(QWidget *parent = nullptr);

    // The number of new memos and of those whose names match a song.
    void setCounts(int newMemos, int matches);

    static QString titleText(int newMemos);
    static QString bodyText(int matches);

    QString title() const;
    QString body() const;
    // "Got it" when nothing matches, else "Sort them" then "Leave them loose".
    QList<BrandButton *> buttons() const;

    // The sheet's width is fixed; its height is what the wrapped sentence takes at it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void sortThem();
    // "Got it" and "Leave them loose": close, moving nothing.
    void closeWithoutSorting();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildButtons();

    int m_newMemos = 0;
    int m_matches = 0;
    PixelHeading *m_title = nullptr;
    WrappedText *m_body = nullptr;
    QWidget *m_buttonRow = nullptr;
    QList<BrandButton *> m_buttons;
};

} // namespace vellory
