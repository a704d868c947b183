#pragma once

#include <atomic>
#include <cstdint>

/** Hands a small value from one writing thread to one reading thread as a whole, without locks
    or waiting on either side (a triple buffer). The reader sees only the latest value written;
    values written between two reads are skipped, never torn. */
template <typename T>
class LatestValue
{
public:
    /** Writer's side: publishes a new value. */
    void write (const T& value) noexcept
    {
        slots[back] = value;
        back = static_cast<std::uint8_t> (middle.exchange (static_cast<std::uint8_t> (back | freshBit), std::memory_order_acq_rel) & indexMask);
    }

    /** Reader's side: takes the latest value if one was written since the last read. */
    bool read (T& value) noexcept
    {
        if ((middle.load (std::memory_order_relaxed) & freshBit) == 0)
            return false;
        front = static_cast<std::uint8_t> (middle.exchange (front, std::memory_order_acq_rel) & indexMask);
        value = slots[front];
        return true;
    }

private:
    static constexpr std::uint8_t indexMask = 3;
    static constexpr std::uint8_t freshBit = 4;

    T slots[3] {};
    std::atomic<std::uint8_t> middle { 1 }; // the slot between the two threads, and whether it is new
    std::uint8_t back = 0;                  // the writer's slot
    std::uint8_t front = 2;                 // the reader's slot

    static_assert (std::atomic<std::uint8_t>::is_always_lock_free);
};
