#include "platform/defaults.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/regular_file.h"
#include "platform/settings_file.h"
#include "platform/temp_folder.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QBuffer>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory {

namespace {

// ---- The settings file: INI lines "key=value" whose values keep their type.
//   true / false          bool
//   12, -3                integer
//   0.5, 2.0, 1e+20       double (always with a point or an exponent)
//   "text"                text, with \" \\ \n \r \t \uXXXX escapes
//   @Data(base64)         data
//   @Double(nan|inf|-inf) a double that has no plain spelling
//   @Variant(base64)      any other value, in Qt's data-stream form
// A hand-edited value without quotes that spells none of these reads as text.

QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString unquoted(QStringView text)
{
    // text starts with the opening quote; a missing closing quote takes the rest.
    QString out;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"'))
            break;
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar e = text[++i];
        switch (e.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'u': {
            bool ok = false;
            const uint code = text.mid(i + 1, 4).toUInt(&ok, 16);
            if (ok && i + 4 < text.size()) {
                out += QChar(char16_t(code));
                i += 4;
            } else {
                out += e;
            }
            break;
        }
        default: out += e;
        }
    }
    return out;
}

QString shortestDouble(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QLatin1String(".0");
    return text;
}

bool isIntegerType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    case QMetaType::ULongLong: // only when it fits; see normalized()
        return true;
    default:
        return false;
    }
}

// One storage type per kind of value, so equal values compare equal after a reload.
QVariant normalized(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::ULongLong && value.toULongLong() > qulonglong(std::numeric_limits<qint64>::max()))
        return value;
    if (isIntegerType(type))
        return QVariant(qint64(value.toLongLong()));
    if (type == QMetaType::Float)
        return QVariant(double(value.toFloat()));
    return value;
}

QString encodeValue(const QVariant &raw)
{
    const QVariant value = normalized(raw);
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::LongLong: return QString::number(value.toLongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isnan(d))
            return QStringLiteral("@Double(nan)");
        if (std::isinf(d))
            return d > 0 ? QStringLiteral("@Double(inf)") : QStringLiteral("@Double(-inf)");
        return shortestDouble(d);
    }
    case QMetaType::QString: return quoted(value.toString());
    case QMetaType::QByteArray: return QStringLiteral("@Data(%1)").arg(QLatin1String(value.toByteArray().toBase64()));
    default: {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_0);
        stream << value;
        return QStringLiteral("@Variant(%1)").arg(QLatin1String(bytes.toBase64()));
    }
    }
}

// The stream forms of the only values the app keeps as @Variant (date-times, and lists and
// maps of plain values), checked before Qt's stream reads them: the stream sizes a list by the count it
// reads, so one forged count in a few bytes could ask for gigabytes. Here every count must
// fit the bytes that follow, and nesting is shallow.
class StoredVariantCheck
{
public:
    explicit StoredVariantCheck(const QByteArray &bytes) : m_bytes(bytes) {}
    bool whole() { return variant(0) && m_at == m_bytes.size(); }

private:
    static constexpr int kDeepest = 8;
    static constexpr quint32 kNull = 0xffffffffu;

    qsizetype left() const { return m_bytes.size() - m_at; }
    bool take(qint64 n)
    {
        if (n < 0 || n > left())
            return false;
        m_at += qsizetype(n);
        return true;
    }
    bool word(quint32 &out)
    {
        if (left() < 4)
            return false;
        const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData() + m_at);
        out = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
        m_at += 4;
        return true;
    }
    // A count of items each at least `smallest` bytes long, which the rest must hold.
    bool count(quint32 &n, qint64 smallest) { return word(n) && qint64(n) * smallest <= left(); }
    bool bytes(bool text)
    {
        quint32 n = 0;
        if (!word(n))
            return false;
        return n == kNull || ((!text || n % 2 == 0) && take(n));
    }
    bool variant(int depth)
    {
        quint32 type = 0;
        if (depth > kDeepest || !word(type) || !take(1)) // type, then the null flag
            return false;
        quint32 n = 0;
        switch (type) {
        case QMetaType::Bool: return take(1);
        case QMetaType::Int:
        case QMetaType::UInt: return take(4);
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double: return take(8);
        case QMetaType::QString: return bytes(true);
        case QMetaType::QByteArray: return bytes(false);
        case QMetaType::QDate: return take(8);  // the day number
        case QMetaType::QTime: return take(4);  // milliseconds since midnight
        case QMetaType::QDateTime: return dateTime();
        case QMetaType::QStringList:
            if (!count(n, 4))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!bytes(true))
                    return false;
            return true;
        case QMetaType::QVariantList:
            if (!count(n, 5))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!variant(depth + 1))
                    return false;
            return true;
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
            if (!count(n, 9))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!bytes(true) || !variant(depth + 1))
                    return false;
            return true;
        default: return false;
        }
    }

    // The day, the time and how it is kept: local, UTC, or an offset from UTC in seconds.
    // Named zones are never written by the app.
    bool dateTime()
    {
        if (!take(8 + 4) || left() < 1)
            return false;
        const char kept = m_bytes[m_at];
        m_at += 1;
        switch (kept) {
        case Qt::LocalTime:
        case Qt::UTC: return true;
        case Qt::OffsetFromUTC: return take(4);
        default: return false;
        }
    }

    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

// Far beyond any list the app keeps, and small enough to read at once.
constexpr qsizetype kLargestStoredVariant = 1024 * 1024;

// The value a line spells, or nothing when it is a @Variant the app never stores (`why` says
// what was wrong).
std::optional<QVariant> decodeValue(QStringView text, QString &why)
{
    static const QRegularExpression integer(QStringLiteral("^[-+]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[-+]?([0-9]+\\.[0-9]*|\\.[0-9]+|[0-9]+)([eE][-+]?[0-9]+)?$"));

    if (text.startsWith(QLatin1Char('"')))
        return unquoted(text);
    const auto tagged = [&](QLatin1String tag) -> std::optional<QByteArray> {
        if (!text.startsWith(tag) || !text.endsWith(QLatin1Char(')')))
            return std::nullopt;
        return text.mid(tag.size(), text.size() - tag.size() - 1).toLatin1();
    };
    if (auto data = tagged(QLatin1String("@Data(")))
        return QByteArray::fromBase64(*data);
    if (auto special = tagged(QLatin1String("@Double("))) {
        if (*special == "nan")
            return std::numeric_limits<double>::quiet_NaN();
        if (*special == "inf")
            return std::numeric_limits<double>::infinity();
        if (*special == "-inf")
            return -std::numeric_limits<double>::infinity();
    }
    if (auto variant = tagged(QLatin1String("@Variant("))) {
        if (variant->size() > kLargestStoredVariant * 4 / 3 + 4) {
            why = QStringLiteral("a stored value of %1 bytes is too large").arg(variant->size());
            return std::nullopt;
        }
        const QByteArray bytes = QByteArray::fromBase64(*variant);
        if (!StoredVariantCheck(bytes).whole()) {
            why = QStringLiteral("not a list or map of plain values");
            return std::nullopt;
        }
        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_6_0);
        QVariant value;
        stream >> value;
        if (stream.status() != QDataStream::Ok) {
            why = QStringLiteral("a broken stored value");
            return std::nullopt;
        }
        return value;
    }
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    const QString plain = text.toString();
    if (integer.match(plain).hasMatch()) {
        bool ok = false;
        const qint64 n = plain.toLongLong(&ok);
        if (ok)
            return QVariant(n);
    }
    if (decimal.match(plain).hasMatch()) {
        bool ok = false;
        const double d = plain.toDouble(&ok);
        if (ok)
            return d;
    }
    return plain;
}

bool readTypedIni(QIODevice &device, QSettings::SettingsMap &map)
{
    const QString content = QString::fromUtf8(device.readAll());
    for (QStringView line : QStringView(content).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';'))
            || line.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(line.left(equals).trimmed().toUtf8()));
        if (key.isEmpty())
            continue;
        QString why;
        if (std::optional<QVariant> value = decodeValue(line.mid(equals + 1).trimmed(), why))
            map.insert(key, std::move(*value));
        else
            appLogger().error("Settings: ignored the stored value of %{public}s: %{public}s", key, why);
    }
    return true;
}

bool writeTypedIni(QIODevice &device, const QSettings::SettingsMap &map)
{
    QByteArray out;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        out += QUrl::toPercentEncoding(it.key(), "/");
        out += '=';
        out += encodeValue(it.value()).toUtf8();
        out += '\n';
    }
    return device.write(out) == out.size();
}

// The stored values of the settings file at `path`: nothing when it is missing, or not a plain
// file of a size ours could be (never waited on, never read whole into memory).
QSettings::SettingsMap readSettingsFile(const QString &path)
{
    QSettings::SettingsMap map;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return map;
    struct stat st{};
    QFile file;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLargestSettingsFile
        && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        readTypedIni(file, map);
        return map;
    }
    ::close(fd);
    return map;
}

// Writes `changes` (an invalid value removes its key) over the file as it stands, or over
// nothing when `clear`: another run may have stored keys of its own there meanwhile. Under
// the file's lock, as a new file beside it (ours alone), synced, renamed over it and the
// folder synced, so after a kill or a power cut the file is the old one or the new one, whole.
bool writeSettingsFile(const QString &path, const QVariantMap &changes, bool clear)
{
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.lock();
    QSettings::SettingsMap map = clear ? QSettings::SettingsMap() : readSettingsFile(path);
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        if (it.value().isValid())
            map.insert(it.key(), it.value());
        else
            map.remove(it.key());
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeTypedIni(buffer, map);
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = writeAllBytes(fd, buffer.data()) && ::fdatasync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    const int folder = ::open(QFile::encodeName(QFileInfo(path).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// The stores alive in this process, so one made on a file another is writing reads it whole.
std::mutex g_liveLock;
QList<Defaults *> g_live;

// ---- Reading a stored value as the type asked: text that spells a number or a boolean reads as one.

std::optional<bool> spelledBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

bool isNumber(const QVariant &v)
{
    return isIntegerType(v.typeId()) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

qint64 truncated(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

double asDouble(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    if (isNumber(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        if (auto b = spelledBool(text))
            return *b ? 1.0 : 0.0;
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

qint64 asInteger(const QVariant &v)
{
    if (isIntegerType(v.typeId()))
        return v.toLongLong();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return truncated(asDouble(v));
}

bool asBool(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        if (auto b = spelledBool(v.toString()))
            return *b;
    }
    return asDouble(v) != 0.0;
}

const QStringList &everyBuildSwitches()
{
    static const QStringList keys = {
        QStringLiteral("devTools"),         QStringLiteral("devShots"),           QStringLiteral("devFilm"),
        QStringLiteral("showWelcome"),      QStringLiteral("showGreeting"),       QStringLiteral("showSorting"),
        QStringLiteral("showNewMemos"),     QStringLiteral("showProgressStrip"),  QStringLiteral("showWhatHappened"),
        QStringLiteral("exportSelfTest"),   QStringLiteral("connectionSpread"),   QStringLiteral("deepPassNeverWaits"),
        QStringLiteral("devNudgeAfter"),    QStringLiteral("previewRecentlyDeleted"),
        QStringLiteral("devFilmWidth"),     QStringLiteral("devFilmFps"),         QStringLiteral("devFilmBitRate"),
        QStringLiteral("devFilmSlow"),      QStringLiteral("devSayYes"),
        // The word the style search picture types.
        QStringLiteral("devStyleWord"),
    };
    return keys;
}

QVariantMap normalizedMap(const QVariantMap &map)
{
    QVariantMap out;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        out.insert(it.key(), normalized(it.value()));
    return out;
}

// ---- The settings file itself: a plain file of ours that only we can read (it holds where
// the Recordings folder is). It is opened by the settings object as it is made, so anything
// else at its place (a pipe would hold the launch for ever) is set aside first.

QString errnoWords(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Takes group and other permissions away from the plain file at `path`; never follows a link.
void keepFilePrivate(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
}

// The path the settings object may open: `path` itself, made ready, unless what stands there
// cannot be set aside; then a private temporary file, so this run starts with defaults.
QString preparedSettingsPath(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (const Result<QString> made = ensurePrivateFolder(folder); !made)
            appLogger().error("Settings: could not make %{public}s: %{public}s", folder, made.error());
    }
    const QByteArray native = QFile::encodeName(path);
    // Opening without waiting: a pipe opened for reading this way never blocks.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int openError = errno;
    struct stat st{};
    bool plain = true;
    QString why;
    if (fd >= 0) {
        plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        why = QStringLiteral("not a regular file");
        // The settings object reads the whole file as it is made: one far larger than ours
        // (a sparse file of gigabytes, say) would cost that much memory and time at launch.
        if (plain && st.st_size > kLargestSettingsFile) {
            plain = false;
            why = QStringLiteral("larger than any settings file of ours (%1 bytes)").arg(qint64(st.st_size));
        }
        ::close(fd);
    } else if (openError != ENOENT) {
        plain = false;
        why = QStringLiteral("unreadable (%1)").arg(errnoWords(openError));
    }
    if (plain) {
        keepFilePrivate(path);
        return path;
    }
    const QString aside = info.fileName() + QStringLiteral(".unreadable-") +
                          Clock::shared().now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHHmmssZ"));
    if (::rename(native.constData(), QFile::encodeName(info.dir().filePath(aside)).constData()) == 0) {
        appLogger().error("Settings: %{public}s is %{public}s, set aside as %{public}s; starting with defaults",
                          info.fileName(), why, aside);
        return path;
    }
    const QString instead = tempItemPath(QLatin1String(kTemporarySettingsPrefix));
    appLogger().error("Settings: %{public}s is %{public}s and could not be set aside (%{public}s); this run keeps "
                      "its settings in %{public}s",
                      info.fileName(), why, errnoWords(errno), instead);
    return instead;
}

} // namespace

// ---- Defaults

Defaults &Defaults::shared()
{
    // Never destroyed (a QObject must not outlive the application in a static destructor):
    // flushed at the process's end instead.
    static Defaults *instance = [] {
        // The folder of ours, even one an earlier version made open to others.
        const QString folder = QFileInfo(standardSettingsPath()).absolutePath();
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (const Result<QString> made = ensurePrivateFolder(folder); !made)
            appLogger().error("Settings: could not make %{public}s private: %{public}s", folder, made.error());
        auto *defaults = new Defaults(standardSettingsPath());
        registerStandardDefaults(*defaults);
        if (QCoreApplication *app = QCoreApplication::instance())
            defaults->moveToThread(app->thread());
        // A program that never flushes it still ends with its changes in the file.
        std::atexit([] { Defaults::shared().flush(); });
        return defaults;
    }();
    return *instance;
}

QString Defaults::standardSettingsPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(appFolderName() + QLatin1Char('/') + appFolderName() + QStringLiteral(".ini"));
}

Defaults::Defaults(const QString &settingsPath, QObject *parent) : QObject(parent)
{
    const QString path = preparedSettingsPath(settingsPath);
    std::lock_guard live(g_liveLock);
    for (Defaults *other : std::as_const(g_live))
        if (other->settingsPath() == path)
            other->flush();
    m_path = path;
    m_stored = readSettingsFile(path);
    g_live.append(this);
}

Defaults::~Defaults()
{
    {
        std::lock_guard live(g_liveLock);
        g_live.removeOne(this);
    }
    flush();
}

QString Defaults::settingsPath() const
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

void Defaults::noteUnwritten(const QString &key, const QVariant &value)
{
    m_unwritten.insert(key, value);
    if (m_writing)
        return;
    m_writing = true;
    std::thread([this] { writeUnwritten(); }).detach();
}

void Defaults::writeUnwritten()
{
    std::unique_lock lock(m_mutex);
    while (!m_unwritten.isEmpty() || m_clearFile) {
        const QVariantMap changes = std::exchange(m_unwritten, {});
        const bool clear = std::exchange(m_clearFile, false);
        const QString path = m_path;
        lock.unlock();
        const bool written = writeSettingsFile(path, changes, clear);
        lock.lock();
        if (!written) {
            appLogger().error("Could not write settings file %{public}s", path);
            // Kept for the next write (or the flush at the end), under any newer change.
            for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
                if (!m_unwritten.contains(it.key()))
                    m_unwritten.insert(it.key(), it.value());
            m_clearFile = m_clearFile || clear;
            break;
        }
    }
    m_writing = false;
    m_writerDone.notify_all();
}

void Defaults::flush()
{
    std::unique_lock lock(m_mutex);
    m_writerDone.wait(lock, [this] { return !m_writing; });
    if (m_unwritten.isEmpty() && !m_clearFile)
        return;
    // Nothing writing and something left: a write failed; one more try, here.
    m_writing = true;
    lock.unlock();
    writeUnwritten();
}

QVariantMap Defaults::parseLaunchArguments(const QStringList &arguments)
{
    QVariantMap parsed;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString &current = arguments[i];
        const QString &next = arguments[i + 1];
        if (current.size() < 2 || !current.startsWith(QLatin1Char('-')) || next.startsWith(QLatin1Char('-')))
            continue;
        const QString key = current.mid(1);
        if (auto b = spelledBool(next))
            parsed.insert(key, *b);
        else
            parsed.insert(key, next);
        ++i; // the value is used up
    }
    return parsed;
}

void Defaults::setLaunchArguments(const QStringList &arguments)
{
    const QVariantMap parsed = parseLaunchArguments(arguments);
    std::lock_guard lock(m_mutex);
    m_arguments = parsed;
}

void Defaults::registerDefaults(const QVariantMap &defaults)
{
    const QVariantMap values = normalizedMap(defaults);
    std::lock_guard lock(m_mutex);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        m_registered.insert(it.key(), it.value());
}

bool Defaults::contains(const QString &key) const
{
    if (key.isEmpty())
        return false;
    std::lock_guard lock(m_mutex);
    return m_arguments.contains(key) || m_stored.contains(key);
}

QVariant Defaults::lookup(const QString &key) const
{
    if (key.isEmpty())
        return QVariant();
    std::lock_guard lock(m_mutex);
    if (auto it = m_arguments.constFind(key); it != m_arguments.constEnd())
        return *it;
    const QVariant stored = m_stored.value(key);
    if (stored.isValid())
        return stored;
    return m_registered.value(key);
}

QVariant Defaults::value(const QString &key) const { return lookup(key); }

bool Defaults::boolValue(const QString &key) const { return asBool(lookup(key)); }

QString Defaults::stringValue(const QString &key) const
{
    const QVariant v = lookup(key);
    if (v.typeId() == QMetaType::Double)
        return shortestDouble(v.toDouble());
    if (v.typeId() == QMetaType::QByteArray)
        return QString();
    return v.toString();
}

qint64 Defaults::integerValue(const QString &key) const { return asInteger(lookup(key)); }

double Defaults::doubleValue(const QString &key) const { return asDouble(lookup(key)); }

QByteArray Defaults::dataValue(const QString &key) const
{
    const QVariant v = lookup(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

void Defaults::setValue(const QString &key, const QVariant &value)
{
    if (key.isEmpty())
        return;
    if (!value.isValid()) {
        remove(key);
        return;
    }
    const QVariant stored = normalized(value);
    {
        std::lock_guard lock(m_mutex);
        const QVariant before = m_stored.value(key);
        if (before.isValid() && before.typeId() == stored.typeId() && before == stored)
            return;
        m_stored.insert(key, stored);
        noteUnwritten(key, stored);
    }
    emit changed(key);
}

void Defaults::remove(const QString &key)
{
    if (key.isEmpty())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (!m_stored.contains(key))
            return;
        m_stored.remove(key);
        noteUnwritten(key, QVariant());
    }
    emit changed(key);
}

bool Defaults::isEveryBuildSwitch(const QString &key) { return everyBuildSwitches().contains(key); }

bool Defaults::switchReadable(const QString &key, bool selfCheckBuild)
{
    return selfCheckBuild || isEveryBuildSwitch(key);
}

namespace {

std::mutex g_holdLock;
Defaults::SwitchHold g_hold;

bool switchHeld(const QString &key)
{
    std::lock_guard lock(g_holdLock);
    return g_hold && g_hold(key);
}

} // namespace

void Defaults::setSwitchHold(SwitchHold held)
{
    std::lock_guard lock(g_holdLock);
    g_hold = std::move(held);
}

bool Defaults::switchOn(const QString &key) const
{
    return switchReadable(key, isSelfCheckBuild()) && !switchHeld(key) && boolValue(key);
}

QVariant Defaults::switchValue(const QString &key) const
{
    return switchReadable(key, isSelfCheckBuild()) && !switchHeld(key) ? value(key) : QVariant();
}

void Defaults::resetForTests()
{
    const QVariantMap standard = normalizedMap(standardDefaults());
    {
        std::lock_guard lock(m_mutex);
        m_arguments.clear();
        m_registered = standard;
        m_stored.clear();
        m_unwritten.clear();
        m_clearFile = true;
        if (!m_writing) {
            m_writing = true;
            std::thread([this] { writeUnwritten(); }).detach();
        }
    }
    flush();
}

QVariantMap standardDefaults()
{
    return {
        {QStringLiteral("appearance"), QStringLiteral("light")},
        {QStringLiteral("accent"), QStringLiteral("blue")},
        {QStringLiteral("interfaceSize"), QStringLiteral("auto")},
        {QStringLiteral("namingScheme"), QStringLiteral("songPartKeyBPM")},
        {QStringLiteral("exportFormat"), QStringLiteral("wav")},
        {QStringLiteral("exportEmbedsDetails"), true},
        {QStringLiteral("keepNewMemosTidy"), false},
        {QStringLiteral("includeRecentlyDeleted"), false},
        {QStringLiteral("askBeforeRemoving"), true},
        {QStringLiteral("checkForUpdates"), true},
        {QStringLiteral("chaptersOnLongMemos"), true},
        {QStringLiteral("settingsPage"), QStringLiteral("general")},
        {QStringLiteral("modelsFolder"), QString()},
        {QStringLiteral("speechModel"), QStringLiteral("openai/whisper-tiny")},
    };
}

void registerStandardDefaults(Defaults &defaults) { defaults.registerDefaults(standardDefaults()); }

} // namespace vellory
