#pragma once
// Included first in every test of a Windows build: the POSIX environment calls the tests use,
// on the C runtime's own (also for the wide path strings of std::filesystem there).
#include <cstdlib>
#include <string>

inline int setenv(const char* name, const char* value, int overwrite)
{
    if (!overwrite && std::getenv(name) != nullptr)
        return 0;
    return _putenv_s(name, value);
}

inline int setenv(const char* name, const wchar_t* value, int overwrite)
{
    if (!overwrite && std::getenv(name) != nullptr)
        return 0;
    const std::string narrow(name);
    return _wputenv_s(std::wstring(narrow.begin(), narrow.end()).c_str(), value);
}

inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
