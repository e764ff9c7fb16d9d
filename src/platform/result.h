#pragma once
#include <QString>
#include <optional>
#include <utility>
#include <variant>

namespace vellory {

// A failure as a value: a short readable reason ("no audio", "read failed", …).
struct Failure
{
    QString reason;
};

// A value or a failure. Failures cross component borders as values, never as exceptions.
template <typename T>
class Result
{
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Failure failure) : m_state(std::move(failure)) {}

    static Result fail(QString reason) { return Result(Failure{std::move(reason)}); }

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<T>(m_state); }
    const T &value() const & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    // Empty when ok().
    QString error() const { return ok() ? QString() : std::get<Failure>(m_state).reason; }

private:
    std::variant<T, Failure> m_state;
};

} // namespace vellory
