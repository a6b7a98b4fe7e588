// The Windows pointer settings: the current user's "Control Panel\Mouse" and
// "Control Panel\Desktop" registry values (strings), applied to the running system with
// SystemParametersInfo. Compiled on Windows only.
#include "hostmouse/PointerBackend.h"

#include <windows.h>

#include <cstring>
#include <optional>
#include <string>

namespace tarvik::hostmouse {

namespace {

// Paths below HKEY_CURRENT_USER: the mouse values are read from the first, and the wheel lines
// from the second.
constexpr const char* kMouseKey = "Control Panel\\Mouse";
constexpr const char* kDesktopKey = "Control Panel\\Desktop";

// A registry key of the current user that exists, closed on destruction.
class Key
{
public:
    // Opens an existing key without creating it, for both reading and writing. If opening fails
    // the Key tests false, and then number gives nothing and setNumber gives false.
    explicit Key(const char* path)
    {
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &m_key) !=
            ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~Key()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    explicit operator bool() const { return m_key != nullptr; }

    // A string value that holds a whole decimal number; nothing otherwise.
    std::optional<int> number(const char* name) const
    {
        char text[32] = {};
        // One byte is kept back from the zero-filled buffer, so the text stays NUL-terminated even
        // when the stored string lacks its terminator; a longer value fails the query and gives
        // nothing.
        DWORD size = sizeof text - 1;
        DWORD type = 0;
        // Only a REG_SZ value counts; a DWORD value of the same name gives nothing.
        if (!m_key ||
            RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            return std::nullopt;
        try {
            std::size_t used = 0;
            // stoi skips leading whitespace and throws when there are no digits or the number is
            // out of range (caught below). `used` must cover the whole string, so "10x" or "10 "
            // give nothing.
            const int value = std::stoi(text, &used);
            return used == std::strlen(text) ? std::optional<int>(value) : std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    bool setNumber(const char* name, int value) const
    {
        const std::string text = std::to_string(value);
        // The size includes the terminating NUL, as a REG_SZ value is stored with it.
        return m_key && RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
    }

private:
    HKEY m_key = nullptr;
};

class WindowsBackend final : public PointerBackend
{
public:
    std::string_view name() const override { return "windows"; }

    // A missing or unreadable value stays empty, and the precision is filled only when all three
    // of its values are read.
    PointerValues read() override
    {
        PointerValues values;
        const Key mouse(kMouseKey);
        values.sensitivity = mouse.number("MouseSensitivity");
        const auto speed = mouse.number("MouseSpeed");
        const auto threshold1 = mouse.number("MouseThreshold1");
        const auto threshold2 = mouse.number("MouseThreshold2");
        if (speed && threshold1 && threshold2)
            values.precision = Precision{*speed, *threshold1, *threshold2};
        values.doubleClickMs = mouse.number("DoubleClickSpeed");
        // The temporary Key is closed at the end of this statement.
        values.wheelLines = Key(kDesktopKey).number("WheelScrollLines");
        return values;
    }

    Status write(const PointerValues& values) override
    {
        // Into the registry (a key that cannot be opened is skipped), then live.
        const Key mouse(kMouseKey);
        // The keys are opened separately, so a missing Mouse key still lets the wheel lines be
        // written, and the other way round.
        if (mouse) {
            if (values.sensitivity)
                mouse.setNumber("MouseSensitivity", *values.sensitivity);
            if (values.precision) {
                mouse.setNumber("MouseSpeed", values.precision->speed);
                mouse.setNumber("MouseThreshold1", values.precision->threshold1);
                mouse.setNumber("MouseThreshold2", values.precision->threshold2);
            }
            if (values.doubleClickMs)
                mouse.setNumber("DoubleClickSpeed", *values.doubleClickMs);
        }
        if (const Key desktop(kDesktopKey); desktop && values.wheelLines)
            desktop.setNumber("WheelScrollLines", *values.wheelLines);

        // SPI_SETMOUSESPEED takes the speed in pvParam itself rather than through a pointer, hence
        // the cast to a pointer-sized integer. SPIF_SENDCHANGE broadcasts the change to running
        // programs.
        if (values.sensitivity)
            SystemParametersInfoA(SPI_SETMOUSESPEED, 0,
                                  reinterpret_cast<PVOID>(static_cast<INT_PTR>(*values.sensitivity)),
                                  SPIF_SENDCHANGE);
        if (values.precision) {
            // SPI_SETMOUSE expects three ints ordered threshold 1, threshold 2, acceleration,
            // unlike Precision's field order; kPrecisionOn (1, 6, 10) goes out as {6, 10, 1}.
            int mouse3[3] = {values.precision->threshold1, values.precision->threshold2,
                             values.precision->speed};
            SystemParametersInfoA(SPI_SETMOUSE, 0, mouse3, SPIF_SENDCHANGE);
        }
        // SPI_SETDOUBLECLICKTIME takes the milliseconds in uiParam.
        if (values.doubleClickMs)
            SystemParametersInfoA(SPI_SETDOUBLECLICKTIME, static_cast<UINT>(*values.doubleClickMs), nullptr,
                                  SPIF_SENDCHANGE);
        // kOneScreen (-1) cast to UINT is 0xFFFFFFFF, which is WHEEL_PAGESCROLL, the Windows value
        // for one screen per notch. SPIF_UPDATEINIFILE also writes the value to the user profile.
        if (values.wheelLines)
            SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, static_cast<UINT>(*values.wheelLines), nullptr,
                                  SPIF_SENDCHANGE | SPIF_UPDATEINIFILE);
        return Done{};
    }
};

} // namespace

std::unique_ptr<PointerBackend> makeWindowsBackend() { return std::make_unique<WindowsBackend>(); }

} // namespace tarvik::hostmouse
