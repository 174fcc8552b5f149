// What the operating system gives. The build picks posix.cpp or windows.cpp to implement it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

constexpr int interrupted_status = 2;

// From here on an interrupt ends the process with interrupted_status, and a failed write does not
// end it at all.
void prepare_process();

enum class Stream { output, error };

enum class Outcome {
    written,
    no_receiver, // the stream is closed or invalid, or its reader has gone
    failed,
};

struct WriteResult {
    Outcome outcome;
    std::string reason{}; // if failed, the system's own words: UTF-8, no line break
};

// Hands over the UTF-8 text in one write, and goes on with the rest if only a part is taken.
WriteResult write(Stream stream, std::string_view text);

} // namespace platform
