#pragma once

#include <atomic>

// What a stage must do before it may process the next block.
enum class DirtyLevel : int
{
    Clean = 0,        // nothing pending
    Coefficients = 1, // a control changed: re-derive coefficients, keep the signal state
    Full = 2          // model, channel, tube, voicing or rate changed: re-derive and reset
};

// A stage's pending update, shared between the parameter listener (any thread)
// and the audio thread. Controls are stored before the level is raised
// (release) and read after it is taken (acquire), so an update always sees the
// controls that triggered it. The audio thread takes the level at the start of
// an update, so a change that arrives while the update runs raises it again
// and is handled in a later block instead of being swallowed.
class DirtyFlag
{
public:
    // Raises to at least `wanted`; a pending Full is never lowered. The
    // exchange always writes (even the same value), so the controls stored
    // just before it are published however often the level was raised.
    void raise(DirtyLevel wanted) noexcept
    {
        const int target = static_cast<int>(wanted);
        int current = level.load(std::memory_order_relaxed);
        while (!level.compare_exchange_weak(current, current > target ? current : target,
                                            std::memory_order_release, std::memory_order_relaxed))
        {
        }
    }

    DirtyLevel take() noexcept
    {
        return static_cast<DirtyLevel>(level.exchange(static_cast<int>(DirtyLevel::Clean), std::memory_order_acq_rel));
    }

    DirtyLevel pending() const noexcept { return static_cast<DirtyLevel>(level.load(std::memory_order_acquire)); }

private:
    std::atomic<int> level { static_cast<int>(DirtyLevel::Clean) };
};
