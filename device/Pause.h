#pragma once

namespace tarvik::device {

// The pause the mouse needs after each fetched data report.
class Pause
{
public:
    virtual ~Pause() = default;
    virtual void waitMicroseconds(unsigned microseconds) = 0;
};

// Waits at least the given time without spinning through all of it: it sleeps until shortly
// before the deadline and spins only the last few tens of microseconds, where a sleep would
// overshoot.
class PrecisePause final : public Pause
{
public:
    void waitMicroseconds(unsigned microseconds) override;
};

} // namespace tarvik::device
