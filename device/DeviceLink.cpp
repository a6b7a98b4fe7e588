/*
 * ExchangeLock pairs a non-recursive mutex with the id of its holder so that re-entry by the
 * holder is refused, not deadlocked. DeviceLink swaps handles atomically and closes one only when
 * no field still refers to it.
 */
#include "device/DeviceLink.h"

namespace tarvik::device {

bool ExchangeLock::lock()
{
    // Only the holder's own id can match here, since it is stored after the mutex is taken and
    // cleared before release.
    if (m_owner.load() == std::this_thread::get_id())
        return false;
    m_mutex.lock();
    m_owner.store(std::this_thread::get_id());
    return true;
}

void ExchangeLock::unlock()
{
    // Cleared before unlocking so it never overwrites the id of the next thread that takes the
    // mutex.
    m_owner.store(std::thread::id{});
    m_mutex.unlock();
}

void DeviceLink::setReportLengths(std::uint16_t featureLength, std::uint16_t inputLength)
{
    m_featureLength.store(featureLength);
    m_inputLength.store(inputLength);
}

bool DeviceLink::holds(HidHandle handle) const
{
    return handle != kInvalidHandle &&
           (setFeatureHandle() == handle || getFeatureHandle() == handle || inputHandle() == handle);
}

void DeviceLink::replace(std::atomic<HidHandle>& field, HidHandle handle)
{
    // With both feature fields on handle 5, replacing the set-feature field leaves 5 open for the
    // other; replacing that one too closes it.
    const HidHandle old = field.exchange(handle);
    if (old != kInvalidHandle && old != handle && !holds(old))
        m_service.close(old);
}

void DeviceLink::invalidateAll()
{
    replace(m_setFeature, kInvalidHandle);
    replace(m_getFeature, kInvalidHandle);
    replace(m_input, kInvalidHandle);
}

void DeviceLink::takeOver(DeviceLink& other)
{
    invalidateAll();
    // Stored directly, as invalidateAll left these fields invalid; the exchanges leave other
    // empty, so its destructor closes nothing.
    m_setFeature.store(other.m_setFeature.exchange(kInvalidHandle));
    m_getFeature.store(other.m_getFeature.exchange(kInvalidHandle));
    m_input.store(other.m_input.exchange(kInvalidHandle));
    setReportLengths(other.featureReportByteLength(), other.inputReportByteLength());
}

} // namespace tarvik::device
