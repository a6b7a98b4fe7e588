/*
 * Converts the program's UTF-8 text to and from the system's UTF-16, and turns system error codes
 * into readable messages. Each conversion asks the system twice: once for the length, then again
 * to fill a buffer of exactly that size.
 */
#include "common/WindowsText.h"

#include <windows.h>

namespace tarvik {

std::wstring toWide(std::string_view utf8)
{
    // Empty input returns at once, so the system is never asked to convert zero characters.
    if (utf8.empty())
        return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string fromWide(std::wstring_view utf16)
{
    if (utf16.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr,
                                           0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), utf8.data(), length,
                        nullptr, nullptr);
    return utf8;
}

std::string systemErrorText(unsigned long error)
{
    wchar_t* text = nullptr;
    // The system allocates the message buffer itself, and LocalFree releases it below; inserts are
    // ignored, so placeholders in the text come back as they are.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? fromWide(std::wstring_view(text, length)) : std::string();
    LocalFree(text);
    // Trailing line breaks and periods are cut. A code the system has no text for yields "system
    // error N".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "system error " + std::to_string(error) : message;
}

} // namespace tarvik
