#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace vellory {

// Lights a widget under the pointer when the hover may take effect: never behind a
// dimming layer, and subject to the app's hover rules (acceptHover). `set` hears every
// change of the lit state; a lit widget that is hidden or dimmed goes dark. `set` is not
// called once the widget's own destructor has run, since it usually touches its members.
class PointerHover : public QObject
{
    Q_OBJECT
public:
    static PointerHover *attach(QWidget *widget, bool onPage, std::function<void(bool)> set);

    bool lit() const { return m_lit; }
    ~PointerHover() override;

    // The number of widgets lit right now.
    static qint64 litCount();

    // The app's hover rules (developer tools and the page guard): given whether the pointer
    // is over the view and whether a hover outside the main window counts, whether the
    // hover may take effect. By default it may whenever the pointer is over the view.
    using AcceptHover = std::function<bool(bool over, bool countOutsideMain, QWidget *widget)>;
    static void setAcceptHover(AcceptHover accept);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PointerHover(QWidget *widget, bool onPage, std::function<void(bool)> set);
    void evaluate(bool over);
    void store(bool lit);
    bool ownPartGone() const;

    QPointer<QWidget> m_widget;
    // The widget's class when it was watched; a base class during its destructor.
    const QMetaObject *m_watchedAs = nullptr;
    bool m_onPage;
    std::function<void(bool)> m_set;
    bool m_lit = false;
    bool m_over = false;
    bool m_behindDim = false;
};

} // namespace vellory
