#pragma once
// Which fades the running app starts, read as they start: each fade the app names ("fade in"
// or "fade out", the faded view's name in its "of" property) is written down with its length,
// so a test sees a quarter-second fade even when the machine is too slow to catch it mid-way.
#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantAnimation>
#include <algorithm>
#include <optional>
#include <vector>

namespace vellory::test {

class FadeRecorder : public QObject
{
public:
    struct Fade
    {
        QString of;
        bool in = true;
        int ms = 0;
    };

    FadeRecorder() { QCoreApplication::instance()->installEventFilter(this); }
    ~FadeRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }

    void clear() { m_fades.clear(); }
    const std::vector<Fade> &fades() const { return m_fades; }
    // The length of the last fade of `of` in that direction, if one started.
    std::optional<int> lengthOf(const QString &of, bool in) const
    {
        const auto found = std::find_if(m_fades.crbegin(), m_fades.crend(),
                                        [&](const Fade &f) { return f.of == of && f.in == in; });
        return found == m_fades.crend() ? std::nullopt : std::optional<int>(found->ms);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange && watched->objectName().startsWith(QLatin1String("fade "))) {
            if (auto *fade = qobject_cast<QVariantAnimation *>(watched); fade && fade->property("of").isValid())
                m_fades.push_back({fade->property("of").toString(), fade->objectName() == QLatin1String("fade in"),
                                   fade->duration()});
        }
        return false;
    }

private:
    std::vector<Fade> m_fades;
};

} // namespace vellory::test
