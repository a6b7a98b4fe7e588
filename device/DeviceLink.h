#pragma once

#include "device/HidService.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tarvik::device {

// The lock that one whole exchange with the mouse (a command report and its data reports) holds.
// Transfers process window events between chunks while holding it, so a handler run from there on
// the same thread could start a second exchange; that nested exchange is refused instead of
// deadlocking or interleaving with the first one. Other threads wait.
class ExchangeLock
{
public:
    // False when the calling thread already holds the lock.
    [[nodiscard]] bool lock();
    void unlock();

private:
    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
};

class ExchangeGuard
{
public:
    explicit ExchangeGuard(ExchangeLock& lock) : m_lock(lock), m_owns(lock.lock()) {}
    ~ExchangeGuard()
    {
        if (m_owns)
            m_lock.unlock();
    }
    ExchangeGuard(const ExchangeGuard&) = delete;
    ExchangeGuard& operator=(const ExchangeGuard&) = delete;

    bool owns() const { return m_owns; }

private:
    ExchangeLock& m_lock;
    bool m_owns;
};

// The three handles of the mouse's vendor interface and its report lengths.
//
// Handles are changed by the user-interface thread only; the listener thread reads `inputHandle()`
// at any time. A handle is always replaced (or set invalid) before it is released, so a reader sees
// either a live handle or the invalid value; a read already blocked on the old handle fails and
// returns. A handle held by two fields (the set- and get-feature handles usually are the same) is
// released once, when the last field lets go of it.
class DeviceLink
{
public:
    explicit DeviceLink(HidService& service) : m_service(service) {}
    ~DeviceLink() { invalidateAll(); }
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    HidHandle setFeatureHandle() const { return m_setFeature.load(); }
    HidHandle getFeatureHandle() const { return m_getFeature.load(); }
    HidHandle inputHandle() const { return m_input.load(); }
    std::uint16_t featureReportByteLength() const { return m_featureLength.load(); }
    std::uint16_t inputReportByteLength() const { return m_inputLength.load(); }

    // The mouse can be talked to: both feature handles are valid.
    bool usable() const
    {
        return setFeatureHandle() != kInvalidHandle && getFeatureHandle() != kInvalidHandle;
    }

    void replaceSetFeatureHandle(HidHandle handle) { replace(m_setFeature, handle); }
    void replaceGetFeatureHandle(HidHandle handle) { replace(m_getFeature, handle); }
    void replaceInputHandle(HidHandle handle) { replace(m_input, handle); }
    void setReportLengths(std::uint16_t featureLength, std::uint16_t inputLength);

    // Sets all three handles invalid and releases them.
    void invalidateAll();
    // Releases the handles held here and takes those of `other` and its report lengths; `other` is
    // left holding none, and none of its handles is closed.
    void takeOver(DeviceLink& other);

    // True if any of the three fields holds `handle`.
    bool holds(HidHandle handle) const;

    ExchangeLock& exchangeLock() { return m_exchangeLock; }
    HidService& service() { return m_service; }

private:
    void replace(std::atomic<HidHandle>& field, HidHandle handle);

    HidService& m_service;
    std::atomic<HidHandle> m_setFeature{kInvalidHandle};
    std::atomic<HidHandle> m_getFeature{kInvalidHandle};
    std::atomic<HidHandle> m_input{kInvalidHandle};
    std::atomic<std::uint16_t> m_featureLength{0};
    std::atomic<std::uint16_t> m_inputLength{0};
    ExchangeLock m_exchangeLock;
};

} // namespace tarvik::device
