#include "platform/system.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace platform {
namespace {

void on_interrupt(int /*signal*/) {
    std::_Exit(interrupted_status);
}

WriteResult result_of(int error) {
    if (error == EBADF || error == EPIPE) {
        return {Outcome::no_receiver};
    }
    return {Outcome::failed, std::strerror(error)};
}

} // namespace

void prepare_process() {
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGQUIT, on_interrupt);
    // These would kill the process in mid-write. Ignored, they come back as EPIPE and EFBIG.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

WriteResult write(Stream stream, std::string_view text) {
    const int descriptor = stream == Stream::output ? STDOUT_FILENO : STDERR_FILENO;
    while (!text.empty()) {
        const ssize_t taken = ::write(descriptor, text.data(), text.size());
        if (taken > 0) {
            text.remove_prefix(static_cast<std::size_t>(taken));
        } else if (taken == 0) {
            return result_of(EIO); // No reason is given, and trying again might never end.
        } else if (errno != EINTR) {
            return result_of(errno);
        }
    }
    return {Outcome::written};
}

} // namespace platform
