#include "platform/system.h"

#include <array>

#include <windows.h>

namespace platform {
namespace {

BOOL WINAPI on_console_event(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        ExitProcess(interrupted_status);
    }
    return FALSE;
}

std::wstring to_utf16(std::string_view text) {
    std::wstring wide(text.size(), L'\0'); // A byte makes at most one unit.
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), std::ssize(text), wide.data(),
                                    std::ssize(wide)));
    return wide;
}

std::string to_utf8(std::wstring_view wide) {
    std::string text(3 * wide.size(), '\0'); // A unit makes at most three bytes.
    text.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), std::ssize(wide), text.data(),
                                    std::ssize(text), nullptr, nullptr));
    return text;
}

// std::system_category would give these words in the ANSI code page, not in UTF-8.
std::string reason_for(DWORD error) {
    constexpr DWORD as_one_line = FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK;
    std::array<wchar_t, 1024> message{};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | as_one_line, nullptr, error, 0,
                                        message.data(), message.size(), nullptr);
    std::string reason = to_utf8({message.data(), length});
    reason.erase(reason.find_last_not_of(" \r\n") + 1);
    return reason.empty() ? "error " + std::to_string(error) : reason;
}

WriteResult result_of(DWORD error) {
    switch (error) {
    case ERROR_INVALID_HANDLE:
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: // the reader has closed its end
    case ERROR_PIPE_NOT_CONNECTED:
        return {Outcome::no_receiver};
    default:
        return {Outcome::failed, reason_for(error)};
    }
}

// Serves WriteFile with bytes and WriteConsoleW with UTF-16 units.
WriteResult write_all(auto write_some, HANDLE handle, auto rest) {
    while (!rest.empty()) {
        DWORD taken = 0;
        if (!write_some(handle, rest.data(), rest.size(), &taken, nullptr)) {
            return result_of(GetLastError());
        }
        if (taken == 0) {
            return result_of(ERROR_WRITE_FAULT); // A full non-blocking pipe calls this success.
        }
        rest.remove_prefix(taken);
    }
    return {Outcome::written};
}

} // namespace

void prepare_process() {
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

WriteResult write(Stream stream, std::string_view text) {
    HANDLE handle = GetStdHandle(stream == Stream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    // Only a console accepts the wide write, so trying it is the test for one. GetConsoleMode
    // would miss a console that is open for writing alone, as after "> CON".
    const std::wstring wide = to_utf16(text);
    DWORD taken = 0;
    if (WriteConsoleW(handle, wide.data(), wide.size(), &taken, nullptr)) {
        return write_all(WriteConsoleW, handle, std::wstring_view(wide).substr(taken));
    }
    return write_all(WriteFile, handle, text);
}

} // namespace platform
