#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <mutex>
#include <variant>

namespace vellory {

enum class LogLevel { Debug, Info, Default, Error, Fault };

// One argument of a log line. Converts implicitly from the types log calls pass.
class LogArg
{
public:
    LogArg(bool v) : m_value(v) {}
    LogArg(int v) : m_value(static_cast<long long>(v)) {}
    LogArg(long v) : m_value(static_cast<long long>(v)) {}
    LogArg(long long v) : m_value(v) {}
    LogArg(unsigned v) : m_value(static_cast<unsigned long long>(v)) {}
    LogArg(unsigned long v) : m_value(static_cast<unsigned long long>(v)) {}
    LogArg(unsigned long long v) : m_value(v) {}
    LogArg(double v) : m_value(v) {}
    LogArg(float v) : m_value(static_cast<double>(v)) {}
    LogArg(const QString &v) : m_value(v) {}
    LogArg(const char *v) : m_value(QString::fromUtf8(v)) {}
    LogArg(QLatin1String v) : m_value(QString(v)) {}

    using Value = std::variant<bool, long long, unsigned long long, double, QString>;
    const Value &value() const { return m_value; }

private:
    Value m_value;
};

// Renders a log format as the app's log lines are written: printf conversions with
// optional "{public}", "{private}" or "{bool,public}" annotations
// ("%{public}s", "%{public}ld", "%{bool,public}d", "%{public}.1f", "%{public}@").
// "{bool}" renders "true"/"false"; "{private}" renders "<private>".
QString renderLogFormat(const char *format, std::initializer_list<LogArg> args);

// A place log lines go besides stderr and syslog (tests capture lines through one).
class LogSink
{
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, const QString &line) = 0;
};

class Logger
{
public:
    Logger(QString subsystem, QString category);

    const QString &subsystem() const { return m_subsystem; }
    const QString &category() const { return m_category; }

    template <typename... A> void debug(const char *f, const A &...a) const { write(LogLevel::Debug, f, {LogArg(a)...}); }
    template <typename... A> void info(const char *f, const A &...a) const { write(LogLevel::Info, f, {LogArg(a)...}); }
    // The default level of a log line with no level named.
    template <typename... A> void log(const char *f, const A &...a) const { write(LogLevel::Default, f, {LogArg(a)...}); }
    template <typename... A> void notice(const char *f, const A &...a) const { write(LogLevel::Default, f, {LogArg(a)...}); }
    template <typename... A> void error(const char *f, const A &...a) const { write(LogLevel::Error, f, {LogArg(a)...}); }
    template <typename... A> void fault(const char *f, const A &...a) const { write(LogLevel::Fault, f, {LogArg(a)...}); }

    void write(LogLevel level, const char *format, std::initializer_list<LogArg> args) const;

    static void addSink(LogSink *sink);
    static void removeSink(LogSink *sink);
    // Lines below this level reach only the sinks, not stderr (default: Info).
    static void setConsoleLevel(LogLevel level);

private:
    QString m_subsystem;
    QString m_category;
};

// The one logger of the app: the bundle identifier as subsystem, category "access".
// Made once, thread-safely, on first use.
const Logger &appLogger();

// Collects every line logged while it lives (tests).
class LogCapture : public LogSink
{
public:
    struct Entry
    {
        LogLevel level;
        QString text;
    };

    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    void write(LogLevel level, const QString &line) override;

    QList<Entry> entries() const;
    QStringList lines() const;
    bool contains(const QString &line) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    QList<Entry> m_entries;
};

} // namespace vellory
