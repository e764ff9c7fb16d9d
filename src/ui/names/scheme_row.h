#pragma once
// One naming style to pick: a radio mark, the style's title (with the "Recommended" chip on
// the recommended one) and an example name, on a card washed in the accent when selected.
#include "songs/naming_scheme.h"
#include "ui/design/controls/plain_whole_button.h"

class QLabel;

namespace vellory {

class SchemeRow : public PlainWholeButton
{
    Q_OBJECT
public:
    SchemeRow(NamingScheme option, QWidget *parent = nullptr);

    NamingScheme option() const { return m_option; }
    bool selected() const { return m_selected; }
    QString example() const { return m_example; }
    void setState(const QString &example, bool selected);
    // The example as shown: one line, shortened in the middle when too long.
    QString shownExample() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    NamingScheme m_option;
    QString m_example;
    bool m_selected = false;
    QLabel *m_title;
    QLabel *m_exampleLabel;
};

} // namespace vellory
