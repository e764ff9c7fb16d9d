#pragma once
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/tokens/accent_choice.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace vellory {

class ChoiceButton;

// A small moon: cream left half, navy right half in both appearances; only its
// outline follows the appearance. Hidden from screen readers.
class HalfMoonIcon : public QWidget
{
    Q_OBJECT
public:
    explicit HalfMoonIcon(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One accent colour to pick: a circle of the accent over its name.
class AccentSwatch : public PlainWholeButton
{
    Q_OBJECT
public:
    AccentSwatch(AccentChoice choice, QWidget *parent = nullptr);

    AccentChoice choice() const { return m_choice; }
    bool selected() const { return m_selected; }
    // `dark` draws the accent for the dark appearance.
    void setState(bool selected, bool dark);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AccentChoice m_choice;
    bool m_selected = false;
    bool m_dark = false;
};

// The Theme page's one section: theme (Light, Dark, Auto), interface size (Auto,
// Small, Default, Large) and accent colour (six swatches). Each control writes its
// setting and applies it at once; the marks follow the stored settings.
class AppearanceSettings : public QWidget
{
    Q_OBJECT
public:
    explicit AppearanceSettings(QWidget *parent = nullptr);

    const QList<ChoiceButton *> &themeButtons() const { return m_themeButtons; }
    const QList<ChoiceButton *> &sizeButtons() const { return m_sizeButtons; }
    const QList<AccentSwatch *> &swatches() const { return m_swatches; }
    // The lines under the rows, shown only on Auto.
    QWidget *autoThemeLine() const { return m_autoThemeLine; }
    QWidget *autoSizeLine() const { return m_autoSizeLine; }

    // Reads the stored settings into the marks.
    void refresh();

protected:
    bool event(QEvent *event) override;

private:
    void rescale();

    QVBoxLayout *m_column;
    QList<QLayout *> m_rows;
    QList<ChoiceButton *> m_themeButtons;
    QList<ChoiceButton *> m_sizeButtons;
    QList<AccentSwatch *> m_swatches;
    QWidget *m_autoThemeLine;
    QWidget *m_autoSizeLine;
};

} // namespace vellory
