#include "platform/logger.h"

#include "platform/app_identity.h"

#include <QDateTime>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <mutex>
#include <syslog.h>
#include <vector>

namespace vellory {
namespace {

struct Sinks
{
    std::mutex mutex;
    std::vector<LogSink *> list;
};

Sinks &sinks()
{
    static Sinks s;
    return s;
}

std::atomic<int> consoleLevel{static_cast<int>(LogLevel::Info)};

const char *levelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Default: return "default";
    case LogLevel::Error: return "error";
    case LogLevel::Fault: return "fault";
    }
    return "default";
}

int syslogPriority(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return LOG_DEBUG;
    case LogLevel::Info: return LOG_INFO;
    case LogLevel::Default: return LOG_NOTICE;
    case LogLevel::Error: return LOG_ERR;
    case LogLevel::Fault: return LOG_CRIT;
    }
    return LOG_NOTICE;
}

QString argAsText(const LogArg::Value &v)
{
    return std::visit(
        [](const auto &x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, QString>)
                return x;
            else if constexpr (std::is_same_v<T, bool>)
                return x ? QStringLiteral("1") : QStringLiteral("0");
            else
                return QString::number(x);
        },
        v);
}

// One printf conversion, rendered with the argument's own type where they disagree.
QString renderOne(const std::string &flags, char conv, const LogArg::Value &v, bool asBool)
{
    char buf[512];
    const std::string spec = "%" + flags;
    if (asBool) {
        bool b = false;
        if (auto p = std::get_if<bool>(&v)) b = *p;
        else if (auto p = std::get_if<long long>(&v)) b = *p != 0;
        else if (auto p = std::get_if<unsigned long long>(&v)) b = *p != 0;
        else if (auto p = std::get_if<double>(&v)) b = *p != 0.0;
        else return std::get<QString>(v);
        return b ? QStringLiteral("true") : QStringLiteral("false");
    }
    switch (conv) {
    case 'd': case 'i': {
        long long n = 0;
        if (auto p = std::get_if<long long>(&v)) n = *p;
        else if (auto p = std::get_if<unsigned long long>(&v)) n = static_cast<long long>(*p);
        else if (auto p = std::get_if<bool>(&v)) n = *p;
        else if (auto p = std::get_if<double>(&v)) n = static_cast<long long>(*p);
        else return std::get<QString>(v);
        std::snprintf(buf, sizeof buf, (spec + "lld").c_str(), n);
        return QString::fromUtf8(buf);
    }
    case 'u': case 'x': case 'X': case 'o': {
        unsigned long long n = 0;
        if (auto p = std::get_if<unsigned long long>(&v)) n = *p;
        else if (auto p = std::get_if<long long>(&v)) n = static_cast<unsigned long long>(*p);
        else if (auto p = std::get_if<bool>(&v)) n = *p;
        else if (auto p = std::get_if<double>(&v)) n = static_cast<unsigned long long>(*p);
        else return std::get<QString>(v);
        std::snprintf(buf, sizeof buf, (spec + "ll" + conv).c_str(), n);
        return QString::fromUtf8(buf);
    }
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': {
        double d = 0;
        if (auto p = std::get_if<double>(&v)) d = *p;
        else if (auto p = std::get_if<long long>(&v)) d = static_cast<double>(*p);
        else if (auto p = std::get_if<unsigned long long>(&v)) d = static_cast<double>(*p);
        else if (auto p = std::get_if<bool>(&v)) d = *p;
        else return std::get<QString>(v);
        std::snprintf(buf, sizeof buf, (spec + conv).c_str(), d);
        return QString::fromUtf8(buf);
    }
    case 'c': {
        if (auto p = std::get_if<long long>(&v)) return QString(QChar(static_cast<char16_t>(*p)));
        return argAsText(v);
    }
    default: { // s, @ and anything else: the argument as text, honouring width
        QString text = argAsText(v);
        const bool left = flags.find('-') != std::string::npos;
        int width = 0;
        int precision = -1;
        size_t i = 0;
        while (i < flags.size() && std::string("-+ #0").find(flags[i]) != std::string::npos) ++i;
        while (i < flags.size() && std::isdigit(static_cast<unsigned char>(flags[i]))) width = width * 10 + (flags[i++] - '0');
        if (i < flags.size() && flags[i] == '.') {
            precision = 0;
            ++i;
            while (i < flags.size() && std::isdigit(static_cast<unsigned char>(flags[i]))) precision = precision * 10 + (flags[i++] - '0');
        }
        if (precision >= 0) text.truncate(precision);
        if (text.size() < width) text = left ? text.leftJustified(width) : text.rightJustified(width);
        return text;
    }
    }
}

} // namespace

QString renderLogFormat(const char *format, std::initializer_list<LogArg> args)
{
    QString out;
    auto arg = args.begin();
    std::string literal;
    auto flushLiteral = [&] {
        out += QString::fromUtf8(literal.data(), static_cast<qsizetype>(literal.size()));
        literal.clear();
    };
    for (const char *p = format; *p;) {
        if (*p != '%') {
            literal += *p++;
            continue;
        }
        if (p[1] == '%') {
            literal += '%';
            p += 2;
            continue;
        }
        const char *start = p++;
        std::string annotation;
        if (*p == '{') {
            const char *close = std::strchr(p, '}');
            if (!close) { literal += start; break; }
            annotation.assign(p + 1, close);
            p = close + 1;
        }
        // A '*' width or precision takes its value from the next argument, as printf does.
        std::string flags;
        while (*p && std::strchr("-+ #0123456789.*", *p)) {
            if (*p == '*') {
                long long n = 0;
                if (arg != args.end()) {
                    const auto &v = arg->value();
                    if (auto q = std::get_if<long long>(&v)) n = *q;
                    else if (auto q = std::get_if<unsigned long long>(&v)) n = static_cast<long long>(*q);
                    else if (auto q = std::get_if<double>(&v)) n = static_cast<long long>(*q);
                    ++arg;
                }
                flags += std::to_string(std::max(0LL, n));
                ++p;
            } else {
                flags += *p++;
            }
        }
        while (*p && std::strchr("hlqLzjt", *p)) ++p; // length modifiers: the argument knows its size
        const char conv = *p;
        if (!conv) { literal += start; break; }
        ++p;
        flushLiteral();
        // A "*" width or precision takes its number from the arguments, as printf does.
        for (size_t star = flags.find('*'); star != std::string::npos; star = flags.find('*')) {
            long long n = 0;
            if (arg != args.end()) {
                if (auto v = std::get_if<long long>(&arg->value())) n = *v;
                else if (auto u = std::get_if<unsigned long long>(&arg->value())) n = static_cast<long long>(*u);
                ++arg;
            }
            flags.replace(star, 1, std::to_string(std::max(0LL, n)));
        }
        const bool isPrivate = annotation.find("private") != std::string::npos;
        const bool asBool = annotation.find("bool") != std::string::npos;
        if (arg == args.end()) {
            out += QStringLiteral("<missing>");
            continue;
        }
        out += isPrivate ? QStringLiteral("<private>") : renderOne(flags, conv, arg->value(), asBool);
        ++arg;
    }
    flushLiteral();
    return out;
}

Logger::Logger(QString subsystem, QString category) : m_subsystem(std::move(subsystem)), m_category(std::move(category)) {}

void Logger::write(LogLevel level, const char *format, std::initializer_list<LogArg> args) const
{
    const QString line = renderLogFormat(format, args);
    if (static_cast<int>(level) >= consoleLevel.load()) {
        const QByteArray text = QStringLiteral("%1 %2 [%3] %4\n")
                                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")),
                                         QString::fromLatin1(levelName(level)), m_category, line)
                                    .toUtf8();
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    }
    static std::once_flag opened;
    static QByteArray ident;
    std::call_once(opened, [this] {
        ident = m_subsystem.toUtf8();
        openlog(ident.constData(), LOG_PID, LOG_USER);
    });
    syslog(syslogPriority(level), "[%s] %s", m_category.toUtf8().constData(), line.toUtf8().constData());

    Sinks &s = sinks();
    std::lock_guard lock(s.mutex);
    for (LogSink *sink : s.list)
        sink->write(level, line);
}

void Logger::addSink(LogSink *sink)
{
    std::lock_guard lock(sinks().mutex);
    sinks().list.push_back(sink);
}

void Logger::removeSink(LogSink *sink)
{
    std::lock_guard lock(sinks().mutex);
    auto &l = sinks().list;
    l.erase(std::remove(l.begin(), l.end(), sink), l.end());
}

void Logger::setConsoleLevel(LogLevel level) { consoleLevel.store(static_cast<int>(level)); }

const Logger &appLogger()
{
    static const Logger *logger = new Logger(bundleIdentifier(), QStringLiteral("access"));
    return *logger;
}

LogCapture::LogCapture() { Logger::addSink(this); }

LogCapture::~LogCapture()
{
    Logger::removeSink(this);
}

void LogCapture::write(LogLevel level, const QString &line)
{
    std::lock_guard lock(m_mutex);
    m_entries.append({level, line});
}

QList<LogCapture::Entry> LogCapture::entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

QStringList LogCapture::lines() const
{
    QStringList out;
    for (const Entry &e : entries())
        out << e.text;
    return out;
}

bool LogCapture::contains(const QString &line) const { return lines().contains(line); }

void LogCapture::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace vellory
