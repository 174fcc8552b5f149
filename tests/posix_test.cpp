/*
 * Runs ./array-total in child processes and judges it from outside, by its exit status, its output
 * and what it leaves in "errors". start launches a command, and check_exit waits for it before
 * reading "errors", so the two must alternate: the next start empties that file. Pipes, /dev/full,
 * prlimit and strace bring about the write results that the program has to tell apart.
 */
#include <doctest.h>

#include "tests/common.h"

#include <array>
#include <csignal>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts a shell command with the file "errors" as its standard error.
pid_t start(const std::string& command, int output = STDOUT_FILENO) {
    // exec puts the command in the shell's place, so for a plain command the pid from fork is the
    // program's own, as kill and /proc need. Redirections work from left to right, so a later 2>
    // wins over "errors".
    const std::string script = "exec 2>errors " + command;
    const pid_t child = fork();
    REQUIRE(child != -1);
    if (child == 0) {
        // If these were inherited as ignored, the program would pass without ignoring them.
        std::signal(SIGPIPE, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
        // The copy has no close-on-exec flag, so it lasts through exec, while both ends from
        // open_pipe close. A reader left open in the child would keep EPIPE from coming.
        dup2(output, STDOUT_FILENO);
        execlp("bash", "bash", "-c", script.c_str(), nullptr);
        _exit(127);
    }
    return child;
}

void check_exit(pid_t child, int status, const std::string& errors = "") {
    int ending = 0;
    REQUIRE(waitpid(child, &ending, 0) == child);
    // Death by a signal fails here: an interrupt has to end in a normal exit.
    REQUIRE(WIFEXITED(ending));
    CHECK(WEXITSTATUS(ending) == status);
    CHECK(contents_of("errors") == errors);
}

struct Pipe {
    int reader;
    int writer;
};

Pipe open_pipe(int flags = 0) {
    std::array<int, 2> ends{};
    REQUIRE(pipe2(ends.data(), O_CLOEXEC | flags) == 0);
    return {ends[0], ends[1]};
}

Pipe open_full_pipe(int flags = 0) {
    const Pipe pipe = open_pipe(flags);
    // Exactly the pipe's capacity, so the next write blocks, or gives EAGAIN under O_NONBLOCK.
    const std::string filling(static_cast<std::size_t>(fcntl(pipe.writer, F_GETPIPE_SZ)), '.');
    REQUIRE(write(pipe.writer, filling.data(), filling.size()) == std::ssize(filling));
    return pipe;
}

void wait_until_blocked_in_write(pid_t child) {
    const std::string current_call = "/proc/" + std::to_string(child) + "/syscall";
    // A blocked process shows its system call's number and arguments here, so this waits for a
    // write to descriptor 1. The waitpid ends the loop if the child exits first.
    while (!contents_of(current_call).starts_with(std::to_string(SYS_write) + " 0x1 ")) {
        REQUIRE(waitpid(child, nullptr, WNOHANG) == 0);
        usleep(1000);
    }
}

// strace answers the program's first write in the kernel's place.
std::string with_first_write(const std::string& answer) {
    return "strace -o /dev/null -e inject=write:when=1:" + answer + " ./array-total";
}

} // namespace

TEST_CASE("a file gets the report, whatever the arguments, environment and input") {
    // A read from /dev/ptmx would block for ever.
    for (const std::string command :
         {"./array-total", "./array-total --help 1 '%s'", "./array-total <&-",
          "env -i LC_ALL=ru_RU.KOI8-R ./array-total </dev/ptmx"}) {
        CAPTURE(command);
        check_exit(start(command + " >output"), 0);
        CHECK(contents_of("output") == report);
    }
}

TEST_CASE("the report goes out in one write") {
    const Pipe pipe = open_pipe(O_DIRECT | O_NONBLOCK); // Each read returns one write.
    check_exit(start("./array-total", pipe.writer), 0);
    std::string packet(2 * report.size(), '\0');
    REQUIRE(read(pipe.reader, packet.data(), packet.size()) == std::ssize(report));
    CHECK(packet.starts_with(report));
}

TEST_CASE("a partial or interrupted write is followed by the rest") {
    // strace claims 40 bytes were taken though none reached the file, so the file starts at byte
    // 40 of the report.
    check_exit(start(with_first_write("retval=40") + " >output"), 0);
    CHECK(contents_of("output") == report.substr(40));

    check_exit(start(with_first_write("error=EINTR") + " >output"), 0);
    CHECK(contents_of("output") == report);
}

TEST_CASE("with nobody to receive the report, the run ends in silence with status 0") {
    check_exit(start("./array-total >&-"), 0);
    check_exit(start("./array-total 1</dev/null"), 0);

    const Pipe pipe = open_pipe();
    close(pipe.reader);
    check_exit(start("./array-total", pipe.writer), 0);
}

TEST_CASE("any other failed write gives its reason and status 1") {
    check_exit(start("./array-total >/dev/full"), 1, write_error("No space left on device"));
    check_exit(start(with_first_write("error=EACCES")), 1, write_error("Permission denied"));
    check_exit(start(with_first_write("retval=0")), 1, write_error("Input/output error"));
    check_exit(start("./array-total", open_full_pipe(O_NONBLOCK).writer), 1,
               write_error("Resource temporarily unavailable"));
}

TEST_CASE("a report cut short is a failure") {
    // The kernel takes 100 bytes and refuses the next write with EFBIG. The limit holds for
    // "errors" too, but the message is shorter than that.
    check_exit(start("prlimit --fsize=100 ./array-total >output"), 1,
               write_error("File too large"));
    CHECK(contents_of("output") == report.substr(0, 100));
}

TEST_CASE("the status is 1 even if the reason cannot be written") {
    check_exit(start("./array-total >/dev/full 2>/dev/full"), 1);
    check_exit(start("./array-total >/dev/full 2>&-"), 1);
}

TEST_CASE("an interrupt ends a blocked write in silence with status 2") {
    for (const int interrupt : {SIGINT, SIGQUIT}) {
        CAPTURE(interrupt);
        const pid_t child = start("./array-total", open_full_pipe().writer);
        wait_until_blocked_in_write(child);
        kill(child, interrupt);
        check_exit(child, 2);
    }
}
