/*
 * Checks that observed setters signal real changes and nothing else. Knob writes its properties by
 * hand over setIfChanged and has one signal per field; Panel gets its fields from macros and also
 * tells a shared changed signal. The tests drive the setters and compare the signals heard, in
 * order or by count, with those expected. The moc file included at the end is needed because both
 * classes are Q_OBJECT types defined in this source file.
 */
#include "platform/observable.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vellory;

namespace {

class Knob : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    double volume() const { return m_volume; }
    // setIfChanged gets the field and its signal together; its result, true when the value
    // differed, is passed on to the caller.
    bool setVolume(double v) { return setIfChanged(this, m_volume, v, &Knob::volumeChanged); }
    QString title() const { return m_title; }
    bool setTitle(const QString &t) { return setIfChanged(this, m_title, t, &Knob::titleChanged); }

signals:
    void volumeChanged();
    void titleChanged(const QString &title);

private:
    double m_volume = 1.0;
    QString m_title;
};

// An object whose observed fields also tell one change signal.
class Panel : public QObject
{
    Q_OBJECT

public:
    VELLORY_TELLS_CHANGED
    Q_SIGNAL void changed();
    VELLORY_OBSERVED(bool, open, setOpen, false)
    VELLORY_OBSERVED(int, width, setWidth, 0)
};

} // namespace

TEST(Observable, AFieldOfAnObjectThatTellsChangedTellsItFirstAndOnlyOnARealChange)
{
    Panel panel;
    QStringList heard;
    QObject::connect(&panel, &Panel::changed, [&] { heard << "changed"; });
    QObject::connect(&panel, &Panel::openChanged, [&] { heard << "open"; });
    QObject::connect(&panel, &Panel::widthChanged, [&] { heard << "width"; });

    panel.setOpen(true);
    panel.setOpen(true);
    panel.setWidth(0);
    panel.setWidth(320);
    // Four calls leave two changes: the second setOpen(true) and setWidth(0), which equals the
    // starting 0, are silent.
    EXPECT_EQ(heard, QStringList({"changed", "open", "changed", "width"}));
    static_assert(!TellsChanged<Knob>, "an object without the mark tells only the field's own signal");
}

TEST(Observable, SetterEmitsOnlyWhenTheValueDiffers)
{
    Knob knob;
    QSignalSpy volume(&knob, &Knob::volumeChanged);
    QSignalSpy title(&knob, &Knob::titleChanged);

    struct Case
    {
        const char *name;
        std::function<bool()> set;
        int volumeSignals;
        int titleSignals;
    };
    const Case cases[] = {
        {"same volume", [&] { return knob.setVolume(1.0); }, 0, 0},
        {"new volume", [&] { return knob.setVolume(0.5); }, 1, 0},
        {"new volume again", [&] { return knob.setVolume(0.5); }, 0, 0},
        {"new title", [&] { return knob.setTitle("Song"); }, 0, 1},
        {"same title", [&] { return knob.setTitle("Song"); }, 0, 0},
        {"through the property", [&] { return knob.setProperty("volume", 0.25); }, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        volume.clear();
        title.clear();
        const bool changed = c.set();
        EXPECT_EQ(volume.count(), c.volumeSignals);
        EXPECT_EQ(title.count(), c.titleSignals);
        // The last case returns setProperty's own success, not setVolume's result; the two agree
        // here because 0.5 to 0.25 is a change.
        EXPECT_EQ(changed, c.volumeSignals + c.titleSignals > 0);
    }
    // Done after the loop, whose last turn cleared title, so last() is this call's signal.
    knob.setTitle("Other");
    EXPECT_EQ(title.last().at(0).toString(), "Other") << "the signal carries the new value";
    EXPECT_EQ(knob.volume(), 0.25);
}

#include "observable_test.moc"
