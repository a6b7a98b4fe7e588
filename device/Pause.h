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
// overshoot. With a `share` below 1 it waits that share of each time (a window run against the
// simulated mouse in tests, whose other waits are scaled down too).
class PrecisePause final : public Pause
{
public:
    explicit PrecisePause(double share = 1.0) : m_share(share) {}
    void waitMicroseconds(unsigned microseconds) override;

private:
    double m_share;
};

} // namespace tarvik::device
