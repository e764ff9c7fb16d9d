#pragma once
#include <QObject>
#include <type_traits>
#include <utility>

namespace vellory {

// An object that declares VELLORY_TELLS_CHANGED has one `changed()` signal that every real
// change of an observed field tells too, just before the field's own signal. Emitting it here
// costs less than relaying each field's signal into it by a connection.
template <typename Owner>
concept TellsChanged = Owner::tellsChanged;

// The setter pattern of observable objects: store the value and emit the NOTIFY
// signal only when it differs. The signal may take no argument or the new value.
//
//     void Player::setVolume(double v) { setIfChanged(this, m_volume, v, &Player::volumeChanged); }
//
// Returns true when the value changed (and the signal was emitted).
template <typename Owner, typename Sender, typename T, typename V, typename... Args>
bool setIfChanged(Owner *owner, T &field, V &&value, void (Sender::*signal)(Args...))
{
    static_assert(std::is_base_of_v<Sender, Owner>, "the signal must belong to the owner");
    static_assert(sizeof...(Args) <= 1, "the signal takes at most the new value");
    if (field == value)
        return false;
    field = std::forward<V>(value);
    if constexpr (TellsChanged<Owner>)
        Q_EMIT owner->changed();
    if constexpr (sizeof...(Args) == 0)
        Q_EMIT(owner->*signal)();
    else
        Q_EMIT(owner->*signal)(field);
    return true;
}

} // namespace vellory

// One observed field of a QObject, declared in one line inside the class body: the
// member (with its initial value), its getter, its NOTIFY signal `<name>Changed()` and a
// setter that notifies only on a real change. Ends in `private:`.
//
//     VELLORY_OBSERVED(int, count, setCount, 0)
#define VELLORY_OBSERVED(Type, name, Setter, ...)                                                                 \
public:                                                                                                          \
    const Type &name() const { return m_##name; }                                                               \
    void Setter(const Type &value)                                                                              \
    {                                                                                                            \
        ::vellory::setIfChanged(this, m_##name, value, &std::remove_pointer_t<decltype(this)>::name##Changed); \
    }                                                                                                            \
    Q_SIGNAL void name##Changed();                                                                               \
                                                                                                                 \
private:                                                                                                         \
    Type m_##name{__VA_ARGS__};

// Declared in the public part of a class body, just before its `changed()` signal.
#define VELLORY_TELLS_CHANGED static constexpr bool tellsChanged = true;

// The same for a field whose setter does more after the store (an after-set action): the
// setter is only declared, the class defines it, usually around setIfChanged.
#define VELLORY_OBSERVED_CUSTOM(Type, name, Setter, ...)                                                          \
public:                                                                                                          \
    const Type &name() const { return m_##name; }                                                               \
    void Setter(const Type &value);                                                                              \
    Q_SIGNAL void name##Changed();                                                                               \
                                                                                                                 \
private:                                                                                                         \
    Type m_##name{__VA_ARGS__};
