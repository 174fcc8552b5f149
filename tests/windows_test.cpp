// Runs in the machine that wine/init sets up: the disks on Z: and the Russian reasons are its own.
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest.h>

#include "platform/system.h"
#include "tests/common.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include <windows.h>

// The slot of the import table through which this program calls WriteConsoleW.
extern decltype(&WriteConsoleW) imported_write_console asm("__imp__WriteConsoleW@20");

namespace {

// Each character is one unit here, 96 in all, while a Cyrillic letter in report takes two bytes,
// which makes 116.
const std::wstring wide_report =
    L"Элементы массива: [37.81 21.87 27.93 279.90 281.00 33.17 31.47 22.33 20.23 197.90]\n"
    L"Сумма 953.61\n";

// TRUE lets a child inherit the handle. Without it, the standard handles passed by launch would
// not be valid in the child.
SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};

HANDLE open_file(const char* name, DWORD access = GENERIC_WRITE, DWORD creation = OPEN_EXISTING) {
    // The tests leave most handles open, so both kinds of sharing are needed: to read a file back,
    // and to create "errors" anew for the next run.
    HANDLE file = CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                              creation, 0, nullptr);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    return file;
}

HANDLE create_file(const char* name) {
    return open_file(name, GENERIC_WRITE, CREATE_ALWAYS);
}

// The command is taken by value because CreateProcessA asks for a writable string. If no process
// is created, the handle stays null and status_of gives STILL_ACTIVE, which is none of the
// statuses that check_exit is given.
HANDLE launch(std::string command, HANDLE output, HANDLE errors, DWORD flags = 0) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION child{};
    CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                   &startup, &child);
    return child.hProcess;
}

// A child still running at the timeout gives STILL_ACTIVE, so a hang becomes a failed check
// instead of stopping the tests. With a short timeout this also serves to ask whether the child is
// alive.
DWORD status_of(HANDLE child, DWORD timeout_ms = 30'000) {
    DWORD status = STILL_ACTIVE;
    WaitForSingleObject(child, timeout_ms);
    GetExitCodeProcess(child, &status);
    return status;
}

// Starts the program with the file "errors" as its standard error.
HANDLE start(HANDLE output, const std::string& arguments = "") {
    return launch("array-total.exe " + arguments, output, create_file("errors"));
}

void check_exit(HANDLE child, DWORD status, const std::string& errors = "") {
    // The wait comes first, so "errors" is read only after the child has had its time to finish.
    CHECK(status_of(child) == status);
    CHECK(contents_of("errors") == errors);
}

struct Pipe {
    HANDLE reader;
    HANDLE writer;
};

// The report's 116 bytes fit into the first size. With the second, a blocking write has to wait
// for the reader.
constexpr DWORD roomy = 4096;
constexpr DWORD too_small = 16;

Pipe open_pipe(DWORD capacity, DWORD mode = PIPE_TYPE_BYTE) {
    static int count = 0;
    // A new number for each pipe, since a name allows one instance and earlier pipes may still be
    // open.
    const std::string name = R"(\\.\pipe\array-total-)" + std::to_string(++count);
    // No security attributes, so the child does not inherit the reader, and closing it here leaves
    // the pipe without one.
    HANDLE reader =
        CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX, mode, 1, capacity, capacity, 0, nullptr);
    return {reader, open_file(name.c_str())};
}

void wait_until_blocked_in_write(HANDLE child, const Pipe& pipe) {
    for (DWORD offered = 0; offered == 0;) {
        // The 10 ms wait is both the pause between two looks and the check that the child has not
        // ended. Once bytes are on offer the write has begun, and in a pipe that is too small it
        // cannot finish.
        REQUIRE(status_of(child, 10) == STILL_ACTIVE);
        REQUIRE(PeekNamedPipe(pipe.reader, nullptr, 0, nullptr, &offered, nullptr));
    }
}

constexpr SHORT screen_width = 120; // so that no line wraps

// An empty screen on the Russian code page.
HANDLE open_screen() {
    HANDLE screen =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inheritable, CONSOLE_TEXTMODE_BUFFER, nullptr);
    REQUIRE(SetConsoleScreenBufferSize(screen, {screen_width, 200}));
    // "CONOUT$" opens the active screen, so this has to come before a test opens that name.
    REQUIRE(SetConsoleActiveScreenBuffer(screen));
    REQUIRE(SetConsoleOutputCP(866));
    return screen;
}

// The lines above the cursor.
std::wstring text_on(HANDLE screen) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    REQUIRE(GetConsoleScreenBufferInfo(screen, &info));
    std::wstring text;
    // Only rows that a line break has closed are read, so a missing last line break would show as
    // a missing line.
    for (SHORT row = 0; row < info.dwCursorPosition.Y; ++row) {
        std::wstring line(screen_width, L' ');
        DWORD length = 0;
        REQUIRE(ReadConsoleOutputCharacterW(screen, line.data(), line.size(), {0, row}, &length));
        // The screen pads rows with blanks, which are cut off here. For an empty row
        // find_last_not_of gives npos, and npos + 1 is 0, so the line becomes empty.
        text += line.substr(0, line.find_last_not_of(L' ') + 1) + L'\n';
    }
    return text;
}

// The recorder must have the signature of WriteConsoleW, which leaves no room for a context, so it
// shares these two with wide_writes.
std::vector<std::wstring> offers;
DWORD most_taken = 0;

BOOL WINAPI record_offer(HANDLE, const void* units, DWORD count, DWORD* taken, void*) {
    // Notes all that was offered, not just the part it then takes.
    offers.emplace_back(static_cast<const wchar_t*>(units), count);
    *taken = std::min(count, most_taken);
    return TRUE;
}

// What our layer offers, call by call, to a console that takes at most `limit` units at a time.
std::vector<std::wstring> wide_writes(DWORD limit) {
    most_taken = limit;
    const auto real = std::exchange(imported_write_console, record_offer);
    // Runs in this process, where the import slot can be swapped. CHECK goes on after a failure,
    // where REQUIRE would throw and leave the recorder in the slot.
    CHECK(platform::write(platform::Stream::output, report).outcome == platform::Outcome::written);
    imported_write_console = real;
    return std::exchange(offers, {});
}

} // namespace

TEST_CASE("a file gets the report's bytes, whatever the arguments") {
    for (const char* arguments : {"", "/? * %s"}) {
        check_exit(start(create_file("output"), arguments), 0);
        CHECK(contents_of("output") == report);
    }
}

TEST_CASE("a pipe gets the report in one write") {
    // A message pipe keeps writes apart, so one ReadFile returns one write. PIPE_NOWAIT makes that
    // read fail instead of blocking if nothing was written.
    const Pipe pipe = open_pipe(roomy, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_NOWAIT);
    check_exit(start(pipe.writer), 0);
    std::string message(roomy, '\0');
    DWORD length = 0;
    REQUIRE(ReadFile(pipe.reader, message.data(), roomy, &length, nullptr));
    CHECK(message.substr(0, length) == report);
}

TEST_CASE("a console on code page 866 shows the report and keeps its code page") {
    for (const DWORD access : {DWORD{GENERIC_READ | GENERIC_WRITE}, DWORD{GENERIC_WRITE}}) {
        CAPTURE(access);
        HANDLE screen = open_screen();
        check_exit(start(open_file("CONOUT$", access)), 0);
        CHECK(text_on(screen) == wide_report);
        CHECK(GetConsoleOutputCP() == 866);
    }
}

TEST_CASE("a console gets one wide write, and more only for what it did not take") {
    CHECK(wide_writes(roomy) == std::vector{wide_report});
    // Offers of 96, 56 and 16 units, of which 40, 40 and 16 are taken.
    CHECK(wide_writes(40) ==
          std::vector{wide_report, wide_report.substr(40), wide_report.substr(80)});
}

TEST_CASE("NUL takes the report, though it is no console") {
    // NUL refuses the wide write, so the report has to go through WriteFile.
    check_exit(start(open_file("NUL")), 0);
}

TEST_CASE("with nobody to receive the report, the run ends in silence with status 0") {
    check_exit(start(nullptr), 0);
    check_exit(start(INVALID_HANDLE_VALUE), 0);

    // The reader is gone before the program starts. Below, it leaves in the middle of a write.
    for (const auto leave : {CloseHandle, DisconnectNamedPipe}) {
        const Pipe pipe = open_pipe(roomy);
        REQUIRE(leave(pipe.reader));
        check_exit(start(pipe.writer), 0);
    }

    const Pipe pipe = open_pipe(too_small);
    HANDLE child = start(pipe.writer);
    wait_until_blocked_in_write(child, pipe);
    CloseHandle(pipe.reader);
    check_exit(child, 0);
}

TEST_CASE("any other failed write gives its reason and status 1") {
    check_exit(start(open_file(R"(Z:\dev\full)")), 1, write_error("Диск полностью заполнен."));
    // The handle allows reading only, so the write is refused. OPEN_ALWAYS creates the file if it
    // is not there.
    check_exit(start(open_file("read-only", GENERIC_READ, OPEN_ALWAYS)), 1,
               write_error("Доступ запрещён."));

    const Pipe pipe = open_pipe(too_small);
    // The mode passed to open_pipe is that of the reader's end, so the writer's end is switched on
    // its own. A write to the full pipe then succeeds with nothing taken, which the program
    // reports as a write fault.
    DWORD mode = PIPE_NOWAIT;
    REQUIRE(SetNamedPipeHandleState(pipe.writer, &mode, nullptr, nullptr));
    check_exit(start(pipe.writer), 1, write_error("Ошибка записи."));
}

TEST_CASE("a report cut short is a failure") {
    HANDLE file = create_file(R"(Z:\small-disk\output)");
    const std::string filling(4096 - 100, '.'); // leaves room for 100 bytes
    DWORD taken = 0;
    // The child's inherited handle shares this file position, so the report starts right after the
    // 3996 bytes of filling.
    REQUIRE(WriteFile(file, filling.data(), filling.size(), &taken, nullptr));
    check_exit(start(file), 1, write_error("Диск полностью заполнен."));
    CHECK(contents_of(R"(Z:\small-disk\output)") == filling + report.substr(0, 100));
}

TEST_CASE("the reason is legible on a console") {
    HANDLE screen = open_screen();
    // launch is called directly, since start would send the reason to "errors" instead of the
    // screen.
    CHECK(status_of(launch("array-total.exe", open_file(R"(Z:\dev\full)"), screen)) == 1);
    CHECK(text_on(screen) == L"array-total: write error: Диск полностью заполнен.\n");
}

TEST_CASE("the status is 1 even if the reason cannot be written") {
    HANDLE full = open_file(R"(Z:\dev\full)");
    // First the standard error is full as well, then there is none at all.
    CHECK(status_of(launch("array-total.exe", full, full)) == 1);
    CHECK(status_of(launch("array-total.exe", full, nullptr)) == 1);
}

TEST_CASE("an interrupt ends a blocked write in silence with status 2") {
    const Pipe pipe = open_pipe(too_small);
    HANDLE child = start(pipe.writer);
    wait_until_blocked_in_write(child, pipe);

    // doctest runs the test case again for each subcase, so both get a new pipe and a new child.
    SUBCASE("Ctrl+C") {
        // The whole console gets the event, and this program has to outlive it.
        SetConsoleCtrlHandler([](DWORD) WINAPI { return TRUE; }, TRUE);
        REQUIRE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    }
    SUBCASE("Ctrl+Break") {
        // Wine refuses to send this event, so start the thread that would deliver it.
        const FARPROC deliver = GetProcAddress(GetModuleHandleA("kernel32"), "CtrlRoutine");
        // The address was looked up in this process, so this relies on kernel32 being loaded at
        // the same place in the child.
        REQUIRE(CreateRemoteThread(child, nullptr, 0,
                                   std::bit_cast<LPTHREAD_START_ROUTINE>(deliver),
                                   reinterpret_cast<void*>(CTRL_BREAK_EVENT), 0, nullptr));
    }
    check_exit(child, 2);
}

int main(int argc, char** argv) {
    // An argument means that the tests run right here. The --no-colors passed below is therefore
    // also what keeps the second start from launching a third.
    if (argc > 1) {
        return doctest::Context(argc, argv).run();
    }
    // Start again in a console of our own, whose screen the tests can read and interrupt.
    HANDLE log = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE tests = launch("windows_test.exe --no-colors", log, log, CREATE_NO_WINDOW);
    // The whole run may outlast the default timeout, so this waits without limit and passes on the
    // status of the tests.
    return static_cast<int>(status_of(tests, INFINITE));
}
