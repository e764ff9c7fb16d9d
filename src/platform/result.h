#pragma once
#include <QString>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace vellory {

// What went wrong, for callers that act on it. Callers branch on the kind, never on the text.
enum class ErrorKind {
    failed,       // nothing a caller needs to tell apart from other failures
    notFound,     // no such file, folder or resource
    readFailed,   // cannot be opened, demuxed, decoded or read
    noAudio,      // readable, but holds no audio (no audio track, no samples)
    tooLong,      // more samples than a reader hands out at once
    notLocal,     // a URL or another protocol where a local file is needed
    undecodable,  // bytes that do not decode to the expected record or model
    unsupported,  // not available here (no model for the locale, no stem model)
    missingValue, // a step's output lacks a value it must hold
    noSpace,      // the disk or the user's quota is full
    noPermission, // the system refused access
    readOnly,     // a read-only file system
    writeFailed,  // a write failed for another reason
    cancelled,    // the caller stopped the work
    heldBack,     // a save not made so as not to write over what could not be read: said once where it was held
};

// A failure as a value: its kind, a short readable message ("no audio", "read failed", …)
// and, where one failure wraps another, the underlying one.
struct Failure
{
    QString message;
    ErrorKind kind = ErrorKind::failed;
    std::shared_ptr<const Failure> underlying;

    static Failure of(ErrorKind kind, QString message = QString()) { return Failure{std::move(message), kind, nullptr}; }
    // An errno value from the file system: its kind (a full disk, a refusal, …) and the
    // system's text for it unless `message` says more.
    static Failure fromErrno(int errnoValue, QString message = QString());
    static Failure cancellation() { return of(ErrorKind::cancelled, QStringLiteral("cancelled")); }

    // This failure with `inner` as its underlying failure.
    Failure wrapping(Failure inner) const;

    bool isCancellation() const { return kind == ErrorKind::cancelled; }
    // Whether this failure or any it wraps is of one of the kinds.
    bool anyOf(std::initializer_list<ErrorKind> kinds) const;
    // "Could not write the voice stem: No space left on device"-like text for logs.
    QString text() const;
};

// A value or a failure. Failures cross component borders as values, never as exceptions.
template <typename T>
class Result
{
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Failure failure) : m_state(std::move(failure)) {}

    static Result fail(ErrorKind kind, QString message) { return Result(Failure::of(kind, std::move(message))); }
    // A failure of no particular kind.
    static Result fail(QString message) { return Result(Failure::of(ErrorKind::failed, std::move(message))); }

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<T>(m_state); }
    const T &value() const & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    // Only when !ok().
    const Failure &failure() const { return std::get<Failure>(m_state); }
    // Only when !ok().
    ErrorKind kind() const { return failure().kind; }
    // The failure's text for logs; empty when ok().
    QString error() const { return ok() ? QString() : failure().text(); }

private:
    std::variant<T, Failure> m_state;
};

// A step that gives nothing but may fail.
using Status = Result<std::monostate>;

} // namespace vellory
