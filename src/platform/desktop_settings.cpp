/*
 * Answers two questions about the desktop, less motion and dark or light, from a reader that can
 * be swapped. The portal reader makes blocking D-Bus calls at the first question, keeps the
 * answers in its members, and from then on changes them only through settingChanged. A reader's
 * changed signal passes through DesktopSettings, whose listeners then ask again. An empty optional
 * means no usable answer all the way up, until reduceMotion turns it into false.
 */
#include "platform/desktop_settings.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>

namespace vellory {

namespace {

const char kService[] = "org.freedesktop.portal.Desktop";
const char kPath[] = "/org/freedesktop/portal/desktop";
const char kInterface[] = "org.freedesktop.portal.Settings";
const char kAppearance[] = "org.freedesktop.appearance";
const char kGnomeInterface[] = "org.gnome.desktop.interface";
// A portal that does not answer quickly is treated as absent.
const int kTimeoutMs = 800;

// Read wraps the value in one or two variants depending on the portal's version.
QVariant unwrap(QVariant v)
{
    // A number inside two variants takes two passes; the third test then sees a plain type and
    // stops. The limit of three bounds the work on a deeper nesting.
    for (int i = 0; i < 3 && v.userType() == qMetaTypeId<QDBusVariant>(); ++i)
        v = qvariant_cast<QDBusVariant>(v).variant();
    return v;
}

// One setting; `portalAbsent` is set when the portal itself did not answer (as
// opposed to not knowing the key), so the caller stops asking.
std::optional<QVariant> readSetting(const QString &group, const QString &key, bool &portalAbsent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The flag is read as well as set: once one call has found the portal absent, later calls
    // return here, so a silent portal costs one 800 ms wait and not three.
    if (portalAbsent || !bus.isConnected()) {
        portalAbsent = true;
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Read"));
    call << group << key;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QDBusError::ErrorType error = QDBusError(reply).type();
        // Other errors, such as one for an unknown key, leave the flag alone, so the next key is
        // still asked for.
        if (error == QDBusError::ServiceUnknown || error == QDBusError::NoReply || error == QDBusError::Timeout
            || error == QDBusError::TimedOut || error == QDBusError::Disconnected || error == QDBusError::UnknownInterface
            || error == QDBusError::UnknownMethod || error == QDBusError::UnknownObject)
            portalAbsent = true;
        return std::nullopt;
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = unwrap(reply.arguments().constFirst());
    if (!value.isValid())
        return std::nullopt;
    return value;
}

std::optional<uint> asUInt(const std::optional<QVariant> &v)
{
    if (!v)
        return std::nullopt;
    bool ok = false;
    const uint n = v->toUInt(&ok);
    // A value that does not convert to a number counts as no answer, not as 0, which is a valid
    // setting.
    return ok ? std::optional<uint>(n) : std::nullopt;
}

std::optional<bool> asBool(const std::optional<QVariant> &v)
{
    if (!v || !v->canConvert<bool>())
        return std::nullopt;
    return v->toBool();
}

} // namespace

PortalSettingsReader::PortalSettingsReader() = default;

void PortalSettingsReader::readOnce()
{
    if (m_read)
        return;
    // Set before the calls, so a failed read is not repeated: every later question would otherwise
    // block again.
    m_read = true;
    bool absent = false;
    m_scheme = asUInt(readSetting(QString::fromLatin1(kAppearance), QStringLiteral("color-scheme"), absent));
    m_reducedMotion = asUInt(readSetting(QString::fromLatin1(kAppearance), QStringLiteral("reduced-motion"), absent));
    m_animations = asBool(readSetting(QString::fromLatin1(kGnomeInterface), QStringLiteral("enable-animations"), absent));
    // The subscription is tried only if the portal answered. The slot is found by its signature at
    // run time, so the SLOT text must change together with settingChanged.
    if (!m_connected && !absent) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected())
            m_connected = bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                                      QStringLiteral("SettingChanged"), this,
                                      SLOT(settingChanged(QString, QString, QDBusVariant)));
    }
}

std::optional<uint> PortalSettingsReader::colourScheme()
{
    readOnce();
    return m_scheme;
}

std::optional<bool> PortalSettingsReader::reducedMotion()
{
    readOnce();
    // The freedesktop value wins whenever there is one: 0 gives false even if GNOME's animations
    // are off.
    if (m_reducedMotion)
        return *m_reducedMotion == 1;
    // This setting has the opposite sense: animations off means reduced motion on.
    if (m_animations)
        return !*m_animations;
    return std::nullopt;
}

void PortalSettingsReader::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    // The signal comes for every portal setting; keys not kept here return before changed is
    // emitted. A value of an unusable type empties the kept answer.
    const std::optional<QVariant> v = unwrap(value.variant());
    if (group == QLatin1String(kAppearance) && key == QLatin1String("color-scheme"))
        m_scheme = asUInt(v);
    else if (group == QLatin1String(kAppearance) && key == QLatin1String("reduced-motion"))
        m_reducedMotion = asUInt(v);
    else if (group == QLatin1String(kGnomeInterface) && key == QLatin1String("enable-animations"))
        m_animations = asBool(v);
    else
        return;
    emit changed();
}

void FixedSettingsReader::setColourScheme(std::optional<uint> scheme)
{
    // Two empty optionals compare equal, so clearing an unset value emits nothing.
    if (m_scheme == scheme)
        return;
    m_scheme = scheme;
    emit changed();
}

void FixedSettingsReader::setReducedMotion(std::optional<bool> on)
{
    if (m_reducedMotion == on)
        return;
    m_reducedMotion = on;
    emit changed();
}

DesktopSettings::DesktopSettings()
{
    setReader(nullptr);
}

DesktopSettings &DesktopSettings::shared()
{
    static DesktopSettings *instance = new DesktopSettings;
    return *instance;
}

void DesktopSettings::setReader(std::unique_ptr<DesktopSettingsReader> reader)
{
    // m_reader is never left null, which the methods below rely on. Replacing a reader destroys
    // the old one, and its connection goes with it.
    m_reader = reader ? std::move(reader) : std::make_unique<PortalSettingsReader>();
    connect(m_reader.get(), &DesktopSettingsReader::changed, this, &DesktopSettings::changed);
    emit changed();
}

DesktopSettingsReader *DesktopSettings::reader() { return m_reader.get(); }

bool DesktopSettings::reduceMotion() { return m_reader->reducedMotion().value_or(false); }

std::optional<bool> DesktopSettings::prefersDark()
{
    const std::optional<uint> scheme = m_reader->colourScheme();
    // An empty optional equals neither number, so no answer and 0 both end as no preference.
    if (scheme == 1u)
        return true;
    if (scheme == 2u)
        return false;
    return std::nullopt;
}

} // namespace vellory
