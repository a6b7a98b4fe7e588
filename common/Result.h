#pragma once

#include <string>
#include <utility>
#include <variant>

namespace tarvik {

// Whose fault an error is: the device's answer, a file's content, the user's input, or a fault of ours.
enum class Blame { Device, File, User, Program };

struct Error
{
    Blame blame = Blame::Program;
    std::string message;
    // The window's own text for this error when it shows a shorter one than `message` (which the
    // command line prints); empty when both show `message`.
    std::string windowText = {};

    const std::string& shownInWindow() const { return windowText.empty() ? message : windowText; }
};

// A value or an error. Small on purpose: construction from either side, checked access.
template <class T>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_data(std::move(value)) {}
    Result(Error error) : m_data(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<T>(m_data); }
    T& value() & { return std::get<T>(m_data); }
    T&& value() && { return std::get<T>(std::move(m_data)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    const Error& error() const { return std::get<Error>(m_data); }

private:
    std::variant<T, Error> m_data;
};

// The value of a `Result` that carries nothing but success.
struct Done
{
};
using Status = Result<Done>;

inline Error deviceError(std::string message) { return {Blame::Device, std::move(message)}; }
inline Error fileError(std::string message) { return {Blame::File, std::move(message)}; }
inline Error userError(std::string message) { return {Blame::User, std::move(message)}; }
inline Error programError(std::string message) { return {Blame::Program, std::move(message)}; }

} // namespace tarvik
