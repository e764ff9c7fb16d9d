#pragma once
#include <QString>
#include <memory>
#include <utility>
#include <variant>

namespace vellory {

// Why a split (or one of its steps) failed. Errors keep the shape the stem rules test:
// a domain, a code and, where one error wraps another, the underlying error.
struct SplitError
{
    enum class Domain {
        App,        // the app's own read, write and coder errors (codes below)
        Posix,      // an errno value from the file system
        Media,      // the audio library's own failures
        Cancelled,  // the split was cancelled
    };

    // The app's codes, numbered as the original platform's file and coder errors are.
    enum Code : int {
        fileReadUnknown = 256,
        fileReadCorruptFile = 259,
        fileWriteUnknown = 512,
        fileWriteNoPermission = 513,
        fileWriteOutOfSpace = 640,
        fileWriteVolumeReadOnly = 642,
        featureUnsupported = 3328,
        coderValueNotFound = 4865,
    };

    Domain domain = Domain::App;
    int code = 0;
    QString description;
    std::shared_ptr<const SplitError> underlying;

    static SplitError app(Code code, QString description = QString());
    static SplitError posix(int errnoValue, QString description = QString());
    static SplitError media(int code, QString description);
    static SplitError cancelled();

    // This error with `inner` as its underlying error.
    SplitError wrapping(SplitError inner) const;

    bool isCancellation() const { return domain == Domain::Cancelled; }
    // "Could not write the voice stem: No space left on device"-like text for logs.
    QString text() const;
};

// A value or a SplitError.
template <typename T>
class SplitResult
{
public:
    SplitResult(T value) : m_state(std::move(value)) {}
    SplitResult(SplitError error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<T>(m_state); }
    const T &value() const & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }

    const SplitError &error() const { return std::get<SplitError>(m_state); }

private:
    std::variant<T, SplitError> m_state;
};

// A step that gives nothing but may fail.
using SplitStatus = SplitResult<std::monostate>;
inline SplitStatus splitDone() { return SplitStatus(std::monostate{}); }

} // namespace vellory
