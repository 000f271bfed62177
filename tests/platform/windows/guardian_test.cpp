#include "platform/windows/guardian_mode.h"
#include "platform/windows/guardian.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <windows.h>

// After windows.h, which it needs.
#include <tlhelp32.h>

namespace mivora::win::test {
namespace {

using namespace std::chrono_literals;

bool down(int virtual_key) {
    return (GetAsyncKeyState(virtual_key) & 0x8000) != 0;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

std::wstring beside_this_test(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, length);
    return dir.substr(0, dir.find_last_of(L"\\/") + 1) + name;
}

// The hold helper (a stand-in for Mivora on the real platform) in a child process, holding what it
// was asked to hold.
class Holder {
public:
    // `job`, if given, gets the helper before it runs.
    explicit Holder(const std::wstring& holds, HANDLE job = nullptr) {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE child_in = nullptr, child_out = nullptr;
        CreatePipe(&child_in, &input_, &inheritable, 0);
        CreatePipe(&output_, &child_out, &inheritable, 0);
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = child_in;
        startup.hStdOutput = child_out;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        const std::wstring program = beside_this_test(L"guardian_hold_helper.exe");
        std::wstring command = L"\"" + program + L"\" " + holds;
        PROCESS_INFORMATION started{};
        if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, job ? CREATE_SUSPENDED : 0, nullptr,
                           nullptr, &startup, &started)) {
            if (job && !AssignProcessToJobObject(job, started.hProcess)) {
                TerminateProcess(started.hProcess, 1);
                CloseHandle(started.hProcess);
            } else {
                process_ = started.hProcess;
            }
            if (job) ResumeThread(started.hThread);
            CloseHandle(started.hThread);
        }
        CloseHandle(child_in);
        CloseHandle(child_out);
        if (process_ == nullptr) return;
        // "held <guardian process id>\n", once everything is down.
        std::string said;
        char c;
        DWORD got = 0;
        while (ReadFile(output_, &c, 1, &got, nullptr) && got == 1 && c != '\n') said += c;
        if (said.rfind("held ", 0) == 0) guardian_ = std::stoul(said.substr(5));
    }

    ~Holder() {
        finish();
        if (process_ != nullptr) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, INFINITE);
            CloseHandle(process_);
        }
        CloseHandle(output_);
    }

    HANDLE process() const { return process_; }
    // 0 when the helper or its guardian did not start.
    DWORD guardian() const { return guardian_; }

    // Ends the helper's input: it returns from main normally.
    void finish() {
        if (input_ != nullptr) CloseHandle(input_);
        input_ = nullptr;
    }

private:
    HANDLE process_ = nullptr;
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    DWORD guardian_ = 0;
};

bool process_gone(DWORD id) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (process == nullptr) return true;
    const bool gone = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return gone;
}

class Guardian : public ::testing::Test {
protected:
    static constexpr int watched[] = {'A', VK_SHIFT, VK_F5, VK_LBUTTON, VK_MBUTTON};

    bool nothing_down() const {
        for (int key : watched) {
            if (down(key)) return false;
        }
        return true;
    }

    void SetUp() override {
        ASSERT_TRUE(eventually([&] { return nothing_down(); }));
    }

    // A failed case must not leave the next test a key held.
    void TearDown() override {
        std::vector<INPUT> releases;
        for (WORD key : {WORD('A'), WORD(VK_LSHIFT), WORD(VK_F5)}) {
            INPUT up{};
            up.type = INPUT_KEYBOARD;
            up.ki.wVk = key;
            up.ki.dwFlags = KEYEVENTF_KEYUP;
            releases.push_back(up);
        }
        for (DWORD flags : {DWORD(MOUSEEVENTF_LEFTUP), DWORD(MOUSEEVENTF_MIDDLEUP)}) {
            INPUT up{};
            up.type = INPUT_MOUSE;
            up.mi.dwFlags = flags;
            releases.push_back(up);
        }
        if (!nothing_down()) SendInput(static_cast<UINT>(releases.size()), releases.data(), sizeof(INPUT));
    }

    // a, A (Shift and a), F5, the left and the middle button.
    const std::wstring holds = L"key:a key:A key:f5 button:left button:middle";
};

TEST_F(Guardian, releases_what_a_terminated_process_held_and_exits) {
    Holder holder(holds);
    ASSERT_NE(holder.process(), nullptr) << "guardian_hold_helper.exe did not start";
    ASSERT_NE(holder.guardian(), 0u) << "no guardian process";
    ASSERT_TRUE(down('A') && down(VK_SHIFT) && down(VK_F5) && down(VK_LBUTTON) && down(VK_MBUTTON));

    ASSERT_TRUE(TerminateProcess(holder.process(), 9));
    ASSERT_EQ(WaitForSingleObject(holder.process(), 10000), WAIT_OBJECT_0);

    EXPECT_TRUE(eventually([&] { return nothing_down(); })) << "a key or a button was left down";
    EXPECT_TRUE(eventually([&] { return process_gone(holder.guardian()); })) << "the guardian outlived its work";
}

TEST_F(Guardian, goes_when_the_process_ends_normally) {
    Holder holder(L"key:f5");
    ASSERT_NE(holder.guardian(), 0u);
    holder.finish();
    ASSERT_EQ(WaitForSingleObject(holder.process(), 10000), WAIT_OBJECT_0);
    DWORD status = 1;
    GetExitCodeProcess(holder.process(), &status);
    EXPECT_EQ(status, 0u);
    // The helper never released F5; the platform's end hands it to the guardian, which does.
    EXPECT_TRUE(eventually([&] { return nothing_down(); }));
    EXPECT_TRUE(eventually([&] { return process_gone(holder.guardian()); }));
}

// A job like a terminal's or a launcher's, whose end takes every process in it along.
class KillingJob {
public:
    explicit KillingJob(bool breakaway_allowed) : job_(CreateJobObjectW(nullptr, nullptr)) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags =
            JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | (breakaway_allowed ? JOB_OBJECT_LIMIT_BREAKAWAY_OK : 0);
        if (job_ && !SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
            CloseHandle(job_);
            job_ = nullptr;
        }
    }
    ~KillingJob() { end(); }
    KillingJob(const KillingJob&) = delete;
    KillingJob& operator=(const KillingJob&) = delete;
    HANDLE get() const { return job_; }
    void end() {
        if (job_) CloseHandle(job_);
        job_ = nullptr;
    }

private:
    HANDLE job_;
};

// The terminal Mivora was started from closes: its job ends Mivora at once, but the guardian left the
// job and releases what Mivora held.
TEST_F(Guardian, leaves_its_parents_job_and_outlives_it) {
    KillingJob job(true);
    ASSERT_NE(job.get(), nullptr);
    Holder holder(holds, job.get());
    ASSERT_NE(holder.process(), nullptr) << "guardian_hold_helper.exe did not start in the job";
    ASSERT_NE(holder.guardian(), 0u) << "no guardian process";
    ASSERT_TRUE(down('A') && down(VK_F5) && down(VK_LBUTTON));

    job.end();
    ASSERT_EQ(WaitForSingleObject(holder.process(), 10000), WAIT_OBJECT_0) << "the job did not end the helper";
    EXPECT_TRUE(eventually([&] { return nothing_down(); })) << "the guardian went with the job";
    EXPECT_TRUE(eventually([&] { return process_gone(holder.guardian()); }));
}

// A job that forbids leaving it still gets a guardian, inside the job.
TEST_F(Guardian, starts_inside_a_job_that_forbids_leaving_it) {
    KillingJob job(false);
    ASSERT_NE(job.get(), nullptr);
    Holder holder(L"key:f5", job.get());
    ASSERT_NE(holder.process(), nullptr);
    EXPECT_NE(holder.guardian(), 0u) << "no guardian when breaking away is refused";
    holder.finish();
    ASSERT_EQ(WaitForSingleObject(holder.process(), 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(eventually([&] { return nothing_down(); }));
}

std::vector<DWORD> child_processes_named(const wchar_t* name) {
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID == GetCurrentProcessId() && std::wstring_view(entry.szExeFile) == name &&
            !process_gone(entry.th32ProcessID))
            found.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

TEST(GuardianStart, a_guardian_that_does_not_get_ready_is_a_problem_and_does_not_stay) {
    const struct {
        const wchar_t* program;
        std::string problem;
    } cases[] = {
        {L"staying_guardian.exe", "it did not say it was ready within 5 s"},
        {L"quitting_guardian.exe", "it ended before it was ready (exit code 3)"},
    };
    for (const auto& c : cases) {
        const auto started = mivora::win::Guardian::start(beside_this_test(c.program));
        EXPECT_EQ(started.guardian, nullptr);
        EXPECT_EQ(started.problem, c.problem);
        EXPECT_TRUE(eventually([&] { return child_processes_named(c.program).empty(); }))
            << "a guardian that was given up on still runs";
    }
}

// Every handle of this process that a child started with inheritance would get.
std::vector<HANDLE> inheritable_handles() {
    std::vector<HANDLE> found;
    for (ULONG_PTR value = 4; value < 0x4000; value += 4) {
        DWORD flags = 0;
        const auto handle = reinterpret_cast<HANDLE>(value);
        if (GetHandleInformation(handle, &flags) && (flags & HANDLE_FLAG_INHERIT)) found.push_back(handle);
    }
    return found;
}

// The browser the footer opens is such a child.
TEST(GuardianStart, leaves_no_handle_inheritable) {
    const std::vector<HANDLE> before = inheritable_handles();
    const auto started = mivora::win::Guardian::start(beside_this_test(L"guardian_hold_helper.exe"));
    ASSERT_NE(started.guardian, nullptr) << started.problem;
    EXPECT_EQ(inheritable_handles(), before);
}

// Mivora started by a user never takes the guardian's path; a guardian started wrongly ends at once
// instead of waiting on handles it was never given. (Handle values that could name one of this
// process's own handles are left out: a guardian would wait on them.)
TEST(GuardianMode, is_taken_only_with_the_argument_and_fails_fast_on_a_broken_start) {
    struct Case {
        std::vector<std::wstring> arguments;
        std::optional<int> status;
    };
    const Case cases[] = {
        {{L"mivora.exe"}, std::nullopt},
        {{L"mivora.exe", L"guardian"}, std::nullopt},
        {{L"mivora.exe", L"--Guardian", L"0", L"0", L"0", L"0"}, std::nullopt},
        {{L"mivora.exe", L"x", L"--guardian"}, std::nullopt},
        {{L"mivora.exe", L"--guardian"}, 2},
        {{L"mivora.exe", L"--guardian", L"0", L"0", L"0", L"0"}, 2},
        {{L"mivora.exe", L"--guardian", L"x1", L"x2", L"x3", L"x4"}, 2},
        {{L"mivora.exe", L"--guardian", L"1a", L"2", L"3", L"4"}, 2},
        {{L"mivora.exe", L"--guardian", L"-4", L"-8", L"-12", L"-16"}, 2},
        {{L"mivora.exe", L"--guardian", L"100", L"200", L"300"}, 2},
        {{L"mivora.exe", L"--guardian", L"100", L"200", L"300", L"400", L"500"}, 2},
    };
    for (const Case& c : cases) {
        std::vector<wchar_t*> argv;
        std::vector<std::wstring> arguments = c.arguments;
        for (std::wstring& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::wstring line;
        for (const std::wstring& argument : c.arguments) line += argument + L" ";
        EXPECT_EQ(run_guardian_if_asked(static_cast<int>(arguments.size()), argv.data()), c.status)
            << std::string(line.begin(), line.end());
    }
}

// A main that forgets run_guardian_if_asked must not start Mivora in its guardian, which would start
// a guardian of its own, and so on: make_platform refuses, and the process ends with an error.
TEST(GuardianMode, a_guardian_that_reaches_make_platform_ends_with_an_error) {
    struct Case {
        bool main_calls_guardian_mode;
        DWORD status;
    };
    for (const Case c : {Case{true, 2}, Case{false, 1}}) {
        SCOPED_TRACE(c.main_calls_guardian_mode ? "main calls guardian mode" : "main forgets guardian mode");
        SetEnvironmentVariableW(L"MIVORA_TEST_NO_GUARDIAN_MODE", c.main_calls_guardian_mode ? nullptr : L"1");
        const std::wstring program = beside_this_test(L"guardian_hold_helper.exe");
        std::wstring command = L"\"" + program + L"\" --guardian 0 0 0 0";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        const BOOL ok = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                       &startup, &started);
        SetEnvironmentVariableW(L"MIVORA_TEST_NO_GUARDIAN_MODE", nullptr);
        ASSERT_TRUE(ok);
        CloseHandle(started.hThread);
        EXPECT_EQ(WaitForSingleObject(started.hProcess, 30000), WAIT_OBJECT_0);
        DWORD status = 0;
        GetExitCodeProcess(started.hProcess, &status);
        EXPECT_EQ(status, c.status);
        TerminateProcess(started.hProcess, 1);
        CloseHandle(started.hProcess);
    }
}

}  // namespace
}  // namespace mivora::win::test
