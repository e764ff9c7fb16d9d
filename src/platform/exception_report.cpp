/*
 * Puts a terminate handler in front of the existing one, so that an uncaught exception leaves a
 * note before the process ends. The handler gathers the exception's type name, its message and the
 * current stack, formats them as one line and hands that to the harness notes. It then passes
 * control to the handler it displaced.
 */
#include "platform/exception_report.h"

#include "platform/app_identity.h"
#include "platform/harness_note.h"

#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <execinfo.h>
#include <memory>
#include <typeinfo>

namespace vellory {

namespace {

constexpr int kStackLines = 16;

std::terminate_handler g_before = nullptr;

// The demangler returns a malloc'd buffer, hence std::free. A name it can't demangle is returned
// as it came.
QString demangled(const char *name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && plain ? plain.get() : name);
}

QStringList stackLines()
{
    void *frames[kStackLines];
    const int count = backtrace(frames, kStackLines);
    QStringList lines;
    // backtrace_symbols puts the pointers and their strings in one allocation, so only the array
    // is freed. When it gives null the loop is skipped and the list is empty.
    std::unique_ptr<char *, void (*)(void *)> symbols(backtrace_symbols(frames, count), std::free);
    for (int i = 0; symbols && i < count; ++i)
        lines.append(QString::fromUtf8(symbols.get()[i]));
    return lines;
}

[[noreturn]] void reportAndEnd()
{
    // Terminate can also be reached with no exception in flight; then nothing is noted.
    if (const std::exception_ptr current = std::current_exception()) {
        const std::type_info *type = abi::__cxa_current_exception_type();
        const QString name = type ? demangled(type->name()) : QStringLiteral("exception");
        QString reason;
        try {
            // An exception_ptr can't be inspected directly, so it is thrown again here to reach
            // what(). Anything not derived from std::exception leaves the reason empty.
            std::rethrow_exception(current);
        } catch (const std::exception &e) {
            reason = QString::fromUtf8(e.what());
        } catch (...) {
        }
        harnessNote(exceptionReportText(name, reason, stackLines()));
    }
    if (g_before)
        g_before();
    std::abort();
}

} // namespace

QString exceptionReportText(const QString &name, const QString &reason, const QStringList &stack)
{
    QStringList quoted;
    for (const QString &line : stack.mid(0, kStackLines))
        quoted.append(QLatin1Char('"') + line.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 3).join(QLatin1Char(' ')) +
                      QLatin1Char('"'));
    return QStringLiteral("An exception reached the app. Holds: false. ") + name + QStringLiteral(": ") +
           (reason.isEmpty() ? QStringLiteral("no reason given") : reason) + QStringLiteral(". At: [") +
           quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void installExceptionReport()
{
    static bool installed = false;
    // A second install would save reportAndEnd as its own predecessor, and the handler would then
    // call itself without end.
    if (installed || !isSelfCheckBuild())
        return;
    installed = true;
    g_before = std::set_terminate(reportAndEnd);
}

} // namespace vellory
