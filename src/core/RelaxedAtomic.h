#pragma once

#include <atomic>

namespace Utils
{
/** A value shared between the message thread and the audio thread.

    Reads and writes are single relaxed atomic operations: each side only needs to see
    a whole value, never a torn one, and nothing else is ordered by it. The implicit
    conversions let the game code use these fields like plain members.
*/
template <typename T>
class RelaxedAtomic
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "shared audio values must be lock-free");

    constexpr RelaxedAtomic (T initial = T{}) noexcept : value (initial) {}
    RelaxedAtomic (const RelaxedAtomic& other) noexcept : value (other.load()) {}

    RelaxedAtomic& operator= (const RelaxedAtomic& other) noexcept { store (other.load()); return *this; }
    RelaxedAtomic& operator= (T newValue) noexcept { store (newValue); return *this; }

    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

    operator T() const noexcept { return load(); }

private:
    std::atomic<T> value;
};
} // namespace Utils
