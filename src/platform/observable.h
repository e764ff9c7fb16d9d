#pragma once
#include <QObject>
#include <type_traits>
#include <utility>

namespace vellory {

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
    if constexpr (sizeof...(Args) == 0)
        Q_EMIT(owner->*signal)();
    else
        Q_EMIT(owner->*signal)(field);
    return true;
}

} // namespace vellory
