#include "ui/design/interaction/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QWidget>
#include <utility>

namespace vellory {

namespace {

const char kHeading[] = "vellory.a11y.heading";
const char kSelected[] = "vellory.a11y.selected";
const char kCheckBox[] = "vellory.a11y.checkBox";
const char kLink[] = "vellory.a11y.link";
const char kHidden[] = "vellory.a11y.hidden";
const char kFrequentlyUpdating[] = "vellory.a11y.updatesFrequently";
const char kPicture[] = "vellory.a11y.picture";
const char kOneElement[] = "vellory.a11y.oneElement";

// The words a widget shows, as plain text: its accessible name, else its text.
QString shownWords(const QWidget *widget)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        const bool rich = label->textFormat() == Qt::RichText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
    }
    const QVariant text = widget->property("text");
    return text.canConvert<QString>() ? text.toString() : QString();
}

// Whether a reader meets anything inside `element`.
bool holdsReadable(const QAccessibleInterface *element)
{
    for (int i = 0; i < element->childCount(); ++i)
        if (QAccessibleInterface *child = element->child(i); child && child->isValid() && !child->state().invisible)
            return true;
    return false;
}

class HiddenAccessible : public QAccessibleWidget
{
public:
    explicit HiddenAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::NoRole) {}

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.invisible = true;
        return st;
    }
    QString text(QAccessible::Text) const override { return {}; }
    // What it holds is hidden with it: a reader walking the tree meets nothing below.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
};

// A status line whose words change while it is read: static text, marked as animated. While
// it has no words (it only keeps its height) a reader passes it by.
class FrequentlyUpdatingAccessible : public QAccessibleWidget
{
public:
    explicit FrequentlyUpdatingAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::StaticText) {}

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.animated = true;
        st.readOnly = true;
        if (text(QAccessible::Name).trimmed().isEmpty())
            st.invisible = true;
        return st;
    }
};

// Heard by the words it shows.
class HeadingAccessible : public QAccessibleWidget
{
public:
    explicit HeadingAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Heading) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return shownWords(widget());
        return QAccessibleWidget::text(t);
    }
};

// A painted picture heard by its label.
class PictureAccessible : public QAccessibleWidget
{
public:
    explicit PictureAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Graphic) {}
};

// A row of parts heard as one line, by its name; its parts are not read apart.
class OneElementAccessible : public QAccessibleWidget
{
public:
    explicit OneElementAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::StaticText) {}

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
};

// A bare widget: room kept in a layout, or a holder of other widgets. While it says nothing,
// takes no focus and holds nothing a reader meets, a reader passes it by.
class RoomAccessible : public QAccessibleWidget
{
public:
    explicit RoomAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Client) {}

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        if (!st.invisible && widget()->focusPolicy() == Qt::NoFocus && widget()->accessibleName().isEmpty()
            && widget()->accessibleDescription().isEmpty() && !holdsReadable(this))
            st.invisible = true;
        return st;
    }
};

// A painted button heard by its text, with one action that clicks it.
class ClickableButtonAccessible : public QAccessibleWidget
{
public:
    ClickableButtonAccessible(QAbstractButton *b, QAccessible::Role role, const char *signal, QString action)
        : QAccessibleWidget(b, role), m_action(std::move(action))
    {
        addControllingSignal(QString::fromLatin1(signal));
    }

    QString text(QAccessible::Text t) const override
    {
        QString value = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && value.isEmpty())
            value = button()->text();
        return value;
    }

    QStringList actionNames() const override { return {m_action}; }

    void doAction(const QString &name) override
    {
        if (name == m_action)
            button()->click();
    }

protected:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }

private:
    QString m_action;
};

class SelectableButtonAccessible : public ClickableButtonAccessible
{
public:
    explicit SelectableButtonAccessible(QAbstractButton *b)
        : ClickableButtonAccessible(b, QAccessible::Button, "clicked(bool)", pressAction())
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.selectable = true;
        st.selected = widget()->property(kSelected).toBool();
        return st;
    }
};

// A painted switch, heard as a check box with its title as its name.
class CheckBoxAccessible : public ClickableButtonAccessible
{
public:
    explicit CheckBoxAccessible(QAbstractButton *b)
        : ClickableButtonAccessible(b, QAccessible::CheckBox, "toggled(bool)", toggleAction())
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.checkable = true;
        st.checked = button()->isChecked();
        return st;
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (widget->property(kHidden).toBool())
        return new HiddenAccessible(widget);
    if (widget->property(kHeading).toBool())
        return new HeadingAccessible(widget);
    if (widget->property(kFrequentlyUpdating).toBool())
        return new FrequentlyUpdatingAccessible(widget);
    if (widget->property(kPicture).toBool())
        return new PictureAccessible(widget);
    if (widget->property(kOneElement).toBool())
        return new OneElementAccessible(widget);
    if (widget->property(kSelected).isValid())
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return new SelectableButtonAccessible(button);
    if (widget->property(kCheckBox).toBool())
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return new CheckBoxAccessible(button);
    if (widget->property(kLink).toBool())
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return new ClickableButtonAccessible(button, QAccessible::Link, "clicked(bool)", QAccessibleActionInterface::pressAction());
    // Asked at the level of the bare widget class (or of the bare scrolled area): no interface
    // of its own class took it.
    if ((className == QLatin1String("QWidget") || className == QLatin1String("QScrollArea")) && !widget->isWindow())
        return new RoomAccessible(widget);
    return nullptr;
}

void installFactoryOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Marks `widget` with `key`; an interface made for it before the mark is dropped so
// the next question gets one that knows.
void mark(QWidget *widget, const char *key, const QVariant &value)
{
    installFactoryOnce();
    const bool first = !widget->property(key).isValid();
    widget->setProperty(key, value);
    if (first) {
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

} // namespace

void markAsHeading(QWidget *widget) { mark(widget, kHeading, true); }

void hideFromAccessibility(QWidget *widget) { mark(widget, kHidden, true); }

void setHiddenFromAccessibility(QWidget *widget, bool hidden)
{
    installFactoryOnce();
    if (widget->property(kHidden).toBool() == hidden)
        return;
    widget->setProperty(kHidden, hidden);
    // The interface made for the old state goes; the next question gets one for the new.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setAccessibleSelected(QWidget *widget, bool selected)
{
    const QVariant was = widget->property(kSelected);
    mark(widget, kSelected, selected);
    // A screen reader already reading the control hears the change.
    if (was.isValid() && was.toBool() != selected && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(widget, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void markAsCheckBox(QAbstractButton *button) { mark(button, kCheckBox, true); }

void markAsLink(QAbstractButton *button) { mark(button, kLink, true); }

void markAsFrequentlyUpdating(QWidget *widget) { mark(widget, kFrequentlyUpdating, true); }

void markAsPicture(QWidget *widget) { mark(widget, kPicture, true); }

void markAsOneElement(QWidget *widget) { mark(widget, kOneElement, true); }

SteppedSliderAccessible::SteppedSliderAccessible(QWidget *widget, std::function<void(int)> step, bool leaf)
    : QAccessibleWidget(widget, QAccessible::Slider), m_step(std::move(step)), m_leaf(leaf)
{
}

int SteppedSliderAccessible::childCount() const { return m_leaf ? 0 : QAccessibleWidget::childCount(); }

QAccessibleInterface *SteppedSliderAccessible::child(int index) const
{
    return m_leaf ? nullptr : QAccessibleWidget::child(index);
}

int SteppedSliderAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return m_leaf ? -1 : QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface *SteppedSliderAccessible::childAt(int x, int y) const
{
    return m_leaf ? nullptr : QAccessibleWidget::childAt(x, y);
}

QString SteppedSliderAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return widget()->accessibleDescription();
    return QAccessibleWidget::text(t);
}

QStringList SteppedSliderAccessible::actionNames() const { return {increaseAction(), decreaseAction()}; }

void SteppedSliderAccessible::doAction(const QString &name)
{
    if (name == increaseAction())
        m_step(1);
    else if (name == decreaseAction())
        m_step(-1);
}

} // namespace vellory
