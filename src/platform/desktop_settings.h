#pragma once
#include <QDBusVariant>
#include <QObject>
#include <memory>
#include <optional>

namespace vellory {

// Where the desktop's own preferences come from. The normal reader asks the XDG
// desktop settings portal; tests put a reader of their own in place.
class DesktopSettingsReader : public QObject
{
    Q_OBJECT
public:
    // The portal's colour-scheme value: 0 no preference, 1 prefers dark, 2 prefers light;
    // nothing when the desktop does not answer.
    virtual std::optional<uint> colourScheme() = 0;
    // True when the desktop asks for less motion; nothing when it does not answer.
    virtual std::optional<bool> reducedMotion() = 0;

signals:
    // A preference may have changed; read again.
    void changed();
};

// Reads org.freedesktop.appearance color-scheme and reduced-motion, and GNOME's
// enable-animations, through org.freedesktop.portal.Settings on the session bus.
// Each value is read once and then kept until the portal says it changed.
class PortalSettingsReader : public DesktopSettingsReader
{
    Q_OBJECT
public:
    PortalSettingsReader();

    std::optional<uint> colourScheme() override;
    std::optional<bool> reducedMotion() override;

private slots:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void readOnce();

    bool m_read = false;
    bool m_connected = false;
    std::optional<uint> m_scheme;
    std::optional<uint> m_reducedMotion;   // org.freedesktop.appearance
    std::optional<bool> m_animations;      // org.gnome.desktop.interface
};

// A reader whose answers are set by hand (tests, and machines without a desktop).
class FixedSettingsReader : public DesktopSettingsReader
{
    Q_OBJECT
public:
    std::optional<uint> colourScheme() override { return m_scheme; }
    std::optional<bool> reducedMotion() override { return m_reducedMotion; }

    void setColourScheme(std::optional<uint> scheme);
    void setReducedMotion(std::optional<bool> on);

private:
    std::optional<uint> m_scheme;
    std::optional<bool> m_reducedMotion;
};

// The desktop preferences the interface follows: Reduce Motion and the desktop's
// dark setting. Without an answer motion stays on and there is no dark preference.
class DesktopSettings : public QObject
{
    Q_OBJECT
public:
    static DesktopSettings &shared();

    // Takes ownership; nullptr puts the portal reader back.
    void setReader(std::unique_ptr<DesktopSettingsReader> reader);
    DesktopSettingsReader *reader();

    bool reduceMotion();
    // True or false when the desktop states a light or dark preference, else nothing.
    std::optional<bool> prefersDark();

signals:
    void changed();

private:
    DesktopSettings();
    std::unique_ptr<DesktopSettingsReader> m_reader;
};

} // namespace vellory
