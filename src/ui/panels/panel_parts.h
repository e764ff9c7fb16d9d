#pragma once
// The two small pieces the detail panels are built from: the head row with the panel's
// heading and its close button, and one labelled value of a fact list.
#include "ui/design/controls/plain_whole_button.h"

#include <QWidget>

class QLabel;

namespace vellory {

class AppModel;

// "Memo", "Song": a section heading and, at the trailing edge, the close button, which
// empties the app model's detail (the panel's host gives Esc the same work).
class PanelHeader : public QWidget
{
    Q_OBJECT
public:
    PanelHeader(AppModel &model, const QString &title, QWidget *parent = nullptr);
    QAbstractButton *closeButton() const { return m_close; }

private:
    QAbstractButton *m_close;
};

class PanelCloseButton : public PlainWholeButton
{
    Q_OBJECT
public:
    explicit PanelCloseButton(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A label over its value; a number takes the accent colour and the semibold face.
class Fact : public QWidget
{
    Q_OBJECT
public:
    Fact(const QString &label, const QString &value, bool number, QWidget *parent = nullptr);
    void setValue(const QString &value);
    void setLabel(const QString &label);
    QString value() const;
    bool number() const { return m_number; }
    QLabel *valueLabel() const { return m_value; }

private:
    QLabel *m_label;
    QLabel *m_value;
    bool m_number;
};

} // namespace vellory
