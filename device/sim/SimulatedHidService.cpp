/*
 * Simulates the HID devices behind the service seam: it keeps mouse slots, the interfaces they
 * expose, and open handles, all behind one mutex. Each device call first runs refreshLocked, which
 * brings back any mouse whose reset delay has passed. A handle counts as live only if its mouse's
 * generation has not changed since it was opened. Feature reports go through countReportLocked,
 * which counts them and picks out any injected faults that are due, before or instead of reaching
 * the SimulatedMouse. Blocked readers wait on m_inputArrived. The script thread waits on
 * m_readerIdle until every blocked reader has emptied its queue, and only then presses a key or
 * unplugs.
 */
#include "device/sim/SimulatedHidService.h"

#include <algorithm>
#include <optional>
#include <random>

namespace tarvik::device {

namespace {

// Report lengths of the mouse's two interfaces (report id byte included).
constexpr std::uint16_t kVendorInputLength = 8;
constexpr std::uint16_t kPlainFeatureLength = 2; // resolution multiplier
constexpr std::uint16_t kPlainInputLength = 5;   // buttons, X, Y, wheel

} // namespace

// One per added mouse. m_mice holds these through unique_ptr, so the MouseSlot pointers handed out
// by featureTargetLocked stay valid when the vector grows.
struct SimulatedHidService::MouseSlot
{
    std::unique_ptr<SimulatedMouse> mouse;
    unsigned generation = 0; // grows each time the device goes away; older handles are dead
    bool plugged = true;
    // Set when the mouse takes a reset request. While it is set the mouse's interfaces are absent,
    // and refreshLocked calls restartLocked once the clock reaches it.
    std::optional<std::chrono::steady_clock::time_point> backAt; // restarting until then
    // Reports counted since the mouse was added, and the faults still to come at those counts.
    struct Counts
    {
        // Every feature report in either direction counts in `reports`. `commands` and
        // `dataReports` count by report id, and `fetched` counts only getFeature calls. Nothing
        // resets these counts after the mouse is added.
        unsigned reports = 0;
        unsigned commands = 0;
        unsigned dataReports = 0;
        unsigned fetched = 0;
    } counts;
    std::vector<SimFault> pendingFaults; // `at` as an absolute count of its kind
    // Each slot has its own generator with a fixed seed, so the same sequence of garbage fetches
    // yields the same bytes on every run.
    std::mt19937 garbage{0x7A41};
    std::uint16_t usbVendorId = 0; // what the system reports, taken at plug-in and restart
    std::uint16_t usbProductId = 0;
};

// Interfaces added by addInterface have no mouseIndex. They are always present, are never vendor
// interfaces, and so never get feature traffic or input events.
struct SimulatedHidService::Interface
{
    HidInterfaceInfo info;
    std::optional<std::size_t> mouseIndex;
    bool vendorInterface = false;
    // Each failing open uses up one. permissionDenied is checked first and is never cleared here.
    unsigned failOpens = 0;
    bool permissionDenied = false;
};

struct SimulatedHidService::OpenHandle
{
    // `generation` is the mouse's generation at open time. A later takeOfflineLocked makes it
    // stale, and the handle stays dead even after the mouse comes back.
    std::size_t interfaceIndex = 0;
    unsigned generation = 0;
    std::deque<Report> inputReports;
    unsigned blockedReaders = 0; // readInput calls waiting on this handle
};

// The clock can be injected, so a test can move time past the reset delay without waiting.
SimulatedHidService::SimulatedHidService(Clock clock) : m_clock(std::move(clock)) {}

SimulatedHidService::~SimulatedHidService()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so the script thread's wait predicate is sure to see it when it
        // wakes.
        m_stopping = true;
    }
    m_readerIdle.notify_all();
    if (m_script.joinable())
        m_script.join();
}

std::string SimulatedHidService::vendorInterfacePath(std::size_t mouseIndex)
{
    return "sim:mouse" + std::to_string(mouseIndex) + "/vendor";
}

std::string SimulatedHidService::plainInterfacePath(std::size_t mouseIndex)
{
    return "sim:mouse" + std::to_string(mouseIndex) + "/mouse";
}

// restartLocked runs before the slot is stored, so the USB ids are read from the new memory right
// away. The plain interface is pushed before the vendor one.
std::size_t SimulatedHidService::addMouse(config::StorageKind kind, std::vector<std::uint8_t> memory)
{
    std::lock_guard lock(m_mutex);
    auto slot = std::make_unique<MouseSlot>();
    slot->mouse = std::make_unique<SimulatedMouse>(kind, std::move(memory));
    restartLocked(*slot);
    const std::size_t index = m_mice.size();
    m_mice.push_back(std::move(slot));

    Interface plain;
    // The ids given here are never reported for mouse interfaces, because enumerate overwrites
    // them with the slot's current ids.
    plain.info = {plainInterfacePath(index), 0, 0, kPlainFeatureLength, kPlainInputLength};
    plain.mouseIndex = index;
    m_interfaces.push_back(plain);
    Interface vendor;
    vendor.info = {vendorInterfacePath(index), 0, 0, kReportLength, kVendorInputLength};
    vendor.mouseIndex = index;
    vendor.vendorInterface = true;
    m_interfaces.push_back(vendor);
    return index;
}

void SimulatedHidService::addInterface(HidInterfaceInfo info)
{
    std::lock_guard lock(m_mutex);
    Interface iface;
    iface.info = std::move(info);
    m_interfaces.push_back(std::move(iface));
}

// The lock covers only the lookup. The caller then uses the reference with no lock held.
SimulatedMouse& SimulatedHidService::mouse(std::size_t index)
{
    std::lock_guard lock(m_mutex);
    return *m_mice.at(index)->mouse;
}

void SimulatedHidService::setResetDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    m_resetDelay = delay;
}

void SimulatedHidService::unplug(std::size_t mouseIndex)
{
    std::lock_guard lock(m_mutex);
    MouseSlot& slot = *m_mice.at(mouseIndex);
    slot.plugged = false;
    // The generation bump kills every handle open on this mouse, and the notify lets blocked
    // readers return -1.
    takeOfflineLocked(slot);
}

void SimulatedHidService::replug(std::size_t mouseIndex)
{
    std::lock_guard lock(m_mutex);
    MouseSlot& slot = *m_mice.at(mouseIndex);
    if (slot.plugged)
        return;
    slot.plugged = true;
    // Reading the ids again means a Vendor section rewritten while the mouse was unplugged shows
    // up on replug.
    restartLocked(slot);
}

void SimulatedHidService::vanishAfterReports(unsigned n, std::size_t mouseIndex)
{
    const SimFault vanish{FaultKind::Unplug, n};
    injectFaults(std::span(&vanish, 1), mouseIndex);
}

// Each N is turned into an absolute count by adding how many reports of that kind have been
// counted so far. Example: after 5 data reports, drop@3 is stored with at = 8 and fires on the
// eighth data report, which is the third from now.
void SimulatedHidService::injectFaults(std::span<const SimFault> faults, std::size_t mouseIndex)
{
    std::lock_guard lock(m_mutex);
    MouseSlot& slot = *m_mice.at(mouseIndex);
    for (SimFault fault : faults) {
        const MouseSlot::Counts& c = slot.counts;
        switch (fault.kind) {
        case FaultKind::Unplug:
            fault.at += c.reports;
            break;
        case FaultKind::Refuse:
            fault.at += c.commands;
            break;
        case FaultKind::Drop:
            fault.at += c.dataReports;
            break;
        case FaultKind::Garbage:
            fault.at += c.fetched;
            break;
        }
        slot.pendingFaults.push_back(fault);
    }
}

// Sets the counter rather than adding to it, on every interface with that path. A count of 0
// clears any failures still pending.
void SimulatedHidService::failOpens(const std::string& path, unsigned count)
{
    std::lock_guard lock(m_mutex);
    for (Interface& iface : m_interfaces) {
        if (iface.info.path == path)
            iface.failOpens = count;
    }
}

void SimulatedHidService::denyPermission(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    for (Interface& iface : m_interfaces) {
        if (iface.info.path == path)
            iface.permissionDenied = true;
    }
}

// The refresh means a mouse whose reset delay has just run out counts as present again. Only live
// handles on this mouse's vendor interface get the report, and an empty mouseIndex never compares
// equal.
void SimulatedHidService::sendInputEvent(std::uint8_t event, std::size_t mouseIndex)
{
    std::lock_guard lock(m_mutex);
    refreshLocked();
    const Report report{kInputReportId, 0, 0, event, 0, 0, 0, 0};
    for (auto& [handle, open] : m_handles) {
        const Interface& iface = m_interfaces[open.interfaceIndex];
        if (iface.vendorInterface && iface.mouseIndex == mouseIndex && liveHandleLocked(handle))
            open.inputReports.push_back(report);
    }
    m_inputArrived.notify_all();
}

// The lock is released before sendInputEvent because that call takes the non-recursive mutex
// itself. The mouse's state changes first, then the press and release reports are queued in that
// order.
void SimulatedHidService::pressMouseKey(MouseKey key, std::size_t mouseIndex)
{
    std::uint8_t event = 0;
    {
        std::lock_guard lock(m_mutex);
        SimulatedMouse& pressed = *m_mice.at(mouseIndex)->mouse;
        event = key == MouseKey::Cpi ? pressed.pressCpiKey() : pressed.pressProfileKey();
    }
    sendInputEvent(event, mouseIndex);
    sendInputEvent(kKeyReleasedEvent, mouseIndex);
}

void SimulatedHidService::refreshLocked()
{
    const auto now = m_clock();
    for (auto& slot : m_mice) {
        if (slot->backAt && now >= *slot->backAt)
            restartLocked(*slot);
    }
}

// The ids come from the mouse's memory at this moment. A write to the Vendor section therefore
// changes what enumerate reports only after a reset or a replug.
void SimulatedHidService::restartLocked(MouseSlot& slot)
{
    // The device enumerates again, with the ids now in its memory.
    slot.backAt.reset();
    slot.mouse->restart();
    slot.usbVendorId = slot.mouse->vendorId();
    slot.usbProductId = slot.mouse->productId();
}

bool SimulatedHidService::interfacePresentLocked(const Interface& iface) const
{
    if (!iface.mouseIndex)
        return true;
    const MouseSlot& slot = *m_mice[*iface.mouseIndex];
    return slot.plugged && !slot.backAt;
}

// Returns null in three cases: an unknown or closed handle, a mouse handle from an older
// generation, or a mouse that is currently unplugged or resetting.
SimulatedHidService::OpenHandle* SimulatedHidService::liveHandleLocked(HidHandle handle)
{
    const auto found = m_handles.find(handle);
    if (found == m_handles.end())
        return nullptr;
    OpenHandle& open = found->second;
    const Interface& iface = m_interfaces[open.interfaceIndex];
    if (iface.mouseIndex) {
        const MouseSlot& slot = *m_mice[*iface.mouseIndex];
        if (open.generation != slot.generation || !interfacePresentLocked(iface))
            return nullptr;
    }
    return &open;
}

void SimulatedHidService::takeOfflineLocked(MouseSlot& slot)
{
    ++slot.generation;
    // Pending unplug faults are dropped because the mouse has already gone, so one set before an
    // unplug or reset cannot fire after the mouse comes back.
    std::erase_if(slot.pendingFaults, [](const SimFault& f) { return f.kind == FaultKind::Unplug; });
    m_inputArrived.notify_all();
}

// An empty report counts with id 0. An unplug fault matches on the total count whatever the report
// is. When a fetched data report meets both a due drop and a due garbage fault, only the one
// injected earlier sets `met.fault`, but both are erased.
SimulatedHidService::MetFaults SimulatedHidService::countReportLocked(MouseSlot& slot, std::uint8_t reportId,
                                                                      bool fetched)
{
    MouseSlot::Counts& c = slot.counts;
    ++c.reports;
    if (reportId == kCommandReportId)
        ++c.commands;
    if (reportId == kDataReportId)
        ++c.dataReports;
    if (fetched)
        ++c.fetched;
    MetFaults met;
    std::erase_if(slot.pendingFaults, [&](const SimFault& fault) {
        const bool due =
            (fault.kind == FaultKind::Unplug && fault.at == c.reports) ||
            (fault.kind == FaultKind::Refuse && reportId == kCommandReportId && fault.at == c.commands) ||
            (fault.kind == FaultKind::Drop && reportId == kDataReportId && fault.at == c.dataReports) ||
            (fault.kind == FaultKind::Garbage && fetched && fault.at == c.fetched);
        if (due && fault.kind == FaultKind::Unplug)
            met.vanish = true;
        else if (due && !met.fault)
            met.fault = fault.kind;
        return due;
    });
    return met;
}

std::vector<HidInterfaceInfo> SimulatedHidService::enumerate()
{
    std::lock_guard lock(m_mutex);
    refreshLocked();
    std::vector<HidInterfaceInfo> present;
    for (const Interface& iface : m_interfaces) {
        if (!interfacePresentLocked(iface))
            continue;
        HidInterfaceInfo info = iface.info;
        if (iface.mouseIndex) {
            info.vendorId = m_mice[*iface.mouseIndex]->usbVendorId;
            info.productId = m_mice[*iface.mouseIndex]->usbProductId;
        }
        present.push_back(std::move(info));
    }
    return present;
}

// An interface that is absent gives NotFound, even though its path exists. Permission is checked
// before the busy countdown, so denied opens use up no failOpens. Handle numbers count up from 1
// and are never reused.
OpenResult SimulatedHidService::open(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    refreshLocked();
    for (std::size_t i = 0; i < m_interfaces.size(); ++i) {
        Interface& iface = m_interfaces[i];
        if (iface.info.path != path || !interfacePresentLocked(iface))
            continue;
        if (iface.permissionDenied)
            return {kInvalidHandle, OpenError::PermissionDenied, "Permission denied"};
        if (iface.failOpens > 0) {
            --iface.failOpens;
            return {kInvalidHandle, OpenError::Other, "Device or resource busy"};
        }
        OpenHandle open;
        open.interfaceIndex = i;
        // Handles on interfaces without a mouse keep generation 0, which liveHandleLocked never
        // checks.
        open.generation = iface.mouseIndex ? m_mice[*iface.mouseIndex]->generation : 0;
        const HidHandle handle = m_nextHandle++;
        m_handles.emplace(handle, std::move(open));
        return {handle, OpenError::None, {}};
    }
    return {kInvalidHandle, OpenError::NotFound, "No such device"};
}

SimulatedHidService::MouseSlot* SimulatedHidService::featureTargetLocked(HidHandle handle)
{
    refreshLocked();
    const OpenHandle* open = liveHandleLocked(handle);
    if (!open || !m_interfaces[open->interfaceIndex].vendorInterface)
        return nullptr; // other interfaces refuse feature traffic
    // Dereferencing mouseIndex is valid here because vendor interfaces are created only by
    // addMouse, which always sets it.
    return m_mice[*m_interfaces[open->interfaceIndex].mouseIndex].get();
}

bool SimulatedHidService::setFeature(HidHandle handle, std::span<const std::uint8_t> report)
{
    std::lock_guard lock(m_mutex);
    MouseSlot* slot = featureTargetLocked(handle);
    if (!slot)
        return false;
    // The order matters: counting and the fault decision come first, then the reset request, then
    // vanish. This lets the report that triggers a vanish still take effect, as the header
    // promises.
    const MetFaults met = countReportLocked(*slot, report.empty() ? 0 : report[0], false);
    const auto fault = met.fault;
    // A refused command is not carried out; a lost data report never reaches the firmware, though
    // the system took it.
    const bool accepted = fault == FaultKind::Refuse ? false
                          : fault == FaultKind::Drop ? true
                                                     : slot->mouse->setFeature(report);
    // A refused or dropped report never reaches the mouse, so it cannot raise a reset request.
    if (slot->mouse->takeResetRequest()) {
        slot->backAt = m_clock() + m_resetDelay;
        takeOfflineLocked(*slot);
    }
    if (met.vanish) {
        slot->plugged = false;
        takeOfflineLocked(*slot);
    }
    return accepted;
}

bool SimulatedHidService::getFeature(HidHandle handle, std::span<std::uint8_t> report)
{
    std::lock_guard lock(m_mutex);
    MouseSlot* slot = featureTargetLocked(handle);
    if (!slot)
        return false;
    const MetFaults met = countReportLocked(*slot, report.empty() ? 0 : report[0], true);
    const auto fault = met.fault;
    // The mouse is asked even when the report is dropped. A dropped fetch therefore still uses up
    // the mouse's next chunk of read bytes, and the following fetch gets the chunk after it.
    bool answered = slot->mouse->getFeature(report);
    if (fault == FaultKind::Drop)
        answered = false;
    if (fault == FaultKind::Garbage && answered)
        for (std::size_t i = 1; i < report.size(); ++i)
            report[i] = static_cast<std::uint8_t>(slot->garbage());
    if (met.vanish) {
        slot->plugged = false;
        takeOfflineLocked(*slot);
    }
    return answered;
}

// The loop handles spurious wakeups and checks liveness again after each wait. The result is -1
// once the handle is dead or closed; otherwise it is the copied length, cut to the caller's
// buffer.
int SimulatedHidService::readInput(HidHandle handle, std::span<std::uint8_t> report)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        refreshLocked();
        OpenHandle* open = liveHandleLocked(handle);
        if (!open)
            return -1;
        if (!open->inputReports.empty()) {
            const Report next = open->inputReports.front();
            open->inputReports.pop_front();
            const std::size_t length = std::min(report.size(), next.size());
            std::copy_n(next.begin(), length, report.begin());
            return static_cast<int>(length);
        }
        // Marking the reader blocked and notifying the script before waiting is what lets the next
        // scripted step run.
        ++open->blockedReaders;
        m_readerIdle.notify_all();
        m_inputArrived.wait(lock);
        // The handle may have been closed meanwhile.
        if (const auto still = m_handles.find(handle); still != m_handles.end())
            --still->second.blockedReaders;
    }
}

// Returns true only when at least one reader is blocked and every handle with a blocked reader has
// an empty queue. After a key press queues two reports, it stays false until the reader has taken
// both and blocked again. With no reader at all it returns false, so the script waits for one.
bool SimulatedHidService::readersIdleLocked() const
{
    // A reader counts as blocked until it runs again, so its queue tells whether it has been woken.
    // Handles nobody reads (the feature handles of the same interface) collect reports unread.
    bool anyBlocked = false;
    for (const auto& [handle, open] : m_handles) {
        if (open.blockedReaders == 0)
            continue;
        if (!open.inputReports.empty())
            return false;
        anyBlocked = true;
    }
    return anyBlocked;
}

// An empty text gives no steps, and a trailing comma is accepted. A leading or doubled comma makes
// an empty word, which is rejected as unknown.
Result<std::vector<SimulatedHidService::ScriptStep>> SimulatedHidService::parseScript(std::string_view text)
{
    static constexpr std::pair<std::string_view, ScriptStep> kWords[] = {
        {"cpi", ScriptStep::CpiKey}, {"profile", ScriptStep::ProfileKey}, {"unplug", ScriptStep::Unplug}};
    std::vector<ScriptStep> steps;
    while (!text.empty()) {
        const std::size_t comma = std::min(text.find(','), text.size());
        const std::string_view word = text.substr(0, comma);
        const auto* known = std::find_if(std::begin(kWords), std::end(kWords),
                                         [word](const auto& entry) { return entry.first == word; });
        if (known == std::end(kWords))
            return userError("Unknown simulated event \"" + std::string(word) +
                             "\": expected cpi, profile or unplug, separated by commas.");
        steps.push_back(known->second);
        // When there is no comma, comma + 1 is past the end, and the min clears the rest of the
        // text.
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    return steps;
}

void SimulatedHidService::runScript(std::vector<ScriptStep> steps, std::size_t mouseIndex)
{
    // Once a script thread has started it stays joinable until the destructor joins it. So any
    // later call is ignored, even after the first script has finished.
    if (m_script.joinable())
        return;
    m_script = std::thread([this, steps = std::move(steps), mouseIndex] {
        for (const ScriptStep step : steps) {
            {
                std::unique_lock lock(m_mutex);
                // The lock is released before acting, because pressMouseKey and unplug take it
                // themselves.
                m_readerIdle.wait(lock, [this] { return m_stopping || readersIdleLocked(); });
                if (m_stopping)
                    return;
            }
            switch (step) {
            case ScriptStep::CpiKey:
                pressMouseKey(MouseKey::Cpi, mouseIndex);
                break;
            case ScriptStep::ProfileKey:
                pressMouseKey(MouseKey::Profile, mouseIndex);
                break;
            case ScriptStep::Unplug:
                unplug(mouseIndex);
                break;
            }
        }
    });
}

void SimulatedHidService::close(HidHandle handle)
{
    std::lock_guard lock(m_mutex);
    // Notifying wakes a reader blocked on this handle, which then finds it gone and returns -1.
    if (m_handles.erase(handle) > 0)
        m_inputArrived.notify_all();
}

// Dead handles still count here until they are closed.
std::size_t SimulatedHidService::openHandleCount() const
{
    std::lock_guard lock(m_mutex);
    return m_handles.size();
}

} // namespace tarvik::device
