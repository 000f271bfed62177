#include "platform/windows/guardian.h"

#include "platform/windows/guardian_mode.h"
#include "platform/windows/injection.h"
#include "platform/windows/press_journal.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/mouse.h"
#include "platform/windows/text.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace mivora::win {
namespace {

// How long the destructor waits for the guardian to finish and exit.
constexpr DWORD farewell_ms = 2000;
// How long a new guardian has to say it is ready. It only maps the shared memory first, but the
// first start of a new executable can take over a second (wine took 1.2 s; a virus scanner looking
// at it for the first time can take as long), and losing the guardian to a slow start is worse than
// a late window. One that is slower still is stuck, and would be no help. The X11 guardian gets as
// long.
constexpr DWORD ready_within_ms = 5000;

std::string failure(const char* what) {
    return std::string(what) + ": " + error_text(GetLastError());
}

std::wstring handle_text(HANDLE handle) {
    return std::to_wstring(static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(handle)));
}

// The path of this process's executable, which is also the guardian's.
bool this_program(std::wstring& path) {
    path.assign(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return false;
        if (length < path.size()) {
            path.resize(length);
            return true;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::shared_ptr<Guardian> Guardian::start(std::string& problem) {
    std::wstring program;
    if (!this_program(program)) {
        problem = failure("cannot find this program's own file");
        return nullptr;
    }
    return start(program, problem);
}

std::shared_ptr<Guardian> Guardian::start(const std::wstring& program, std::string& problem) {
    std::shared_ptr<Guardian> guardian(new Guardian);
    // The handles the guardian gets, and only these: PROC_THREAD_ATTRIBUTE_HANDLE_LIST below. They
    // are inheritable only until it has started, so that no other child (the browser the footer
    // opens) gets them.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    guardian->mapping_ =
        CreateFileMappingW(INVALID_HANDLE_VALUE, &inheritable, PAGE_READWRITE, 0, sizeof(PressJournal), nullptr);
    if (guardian->mapping_ == nullptr) {
        problem = failure("cannot share memory with it");
        return nullptr;
    }
    void* view = MapViewOfFile(guardian->mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(PressJournal));
    if (view == nullptr) {
        problem = failure("cannot share memory with it");
        return nullptr;
    }
    guardian->journal_ = new (view) PressJournal;
    guardian->done_ = CreateEventW(&inheritable, TRUE, FALSE, nullptr);
    HANDLE ready = CreateEventW(&inheritable, TRUE, FALSE, nullptr);
    HANDLE self = nullptr;
    const auto close_own = [&] {
        if (ready != nullptr) CloseHandle(ready);
        if (self != nullptr) CloseHandle(self);
    };
    if (guardian->done_ == nullptr || ready == nullptr ||
        !DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE, TRUE, 0)) {
        problem = failure("cannot make the handles it waits on");
        close_own();
        return nullptr;
    }

    HANDLE inherited[4] = {guardian->mapping_, self, guardian->done_, ready};
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> attributes_memory(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_memory.data());
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    // The guardian shows no window: no busy pointer waiting for one.
    startup.StartupInfo.dwFlags = STARTF_FORCEOFFFEEDBACK;
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size) ||
        !UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited,
                                   nullptr, nullptr)) {
        problem = failure("cannot limit what it inherits");
        close_own();
        return nullptr;
    }
    startup.lpAttributeList = attributes;

    // The path quoted, since a folder name may hold spaces; the rest are the argument and numbers.
    std::wstring command = L"\"" + program + L"\" " + guardian_argument + L" " + handle_text(guardian->mapping_) +
                           L" " + handle_text(self) + L" " + handle_text(guardian->done_) + L" " + handle_text(ready);
    PROCESS_INFORMATION started{};
    // Its own process group: a console's Ctrl+C, meant for Mivora's clean path, does not reach it.
    const DWORD flags = EXTENDED_STARTUPINFO_PRESENT | CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW;
    // Out of Mivora's job, if it is in one: a terminal or launcher that ends its job when it closes
    // would end the guardian with Mivora, leaving what Mivora held down. A job that forbids leaving
    // refuses ("access denied"; wine now and then fails it otherwise); the guardian then lives in the
    // job, which is still of use when Mivora crashes on its own.
    BOOL ok = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, flags | CREATE_BREAKAWAY_FROM_JOB,
                             nullptr, nullptr, &startup.StartupInfo, &started);
    if (!ok) {
        ok = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                            &startup.StartupInfo, &started);
    }
    if (!ok) problem = failure("cannot start it");
    DeleteProcThreadAttributeList(attributes);
    CloseHandle(self);
    self = nullptr;
    SetHandleInformation(guardian->mapping_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(guardian->done_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(ready, HANDLE_FLAG_INHERIT, 0);
    if (!ok) {
        close_own();
        return nullptr;
    }
    CloseHandle(started.hThread);

    HANDLE waits[2] = {ready, started.hProcess};
    const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, ready_within_ms);
    close_own();
    if (woke != WAIT_OBJECT_0) {
        DWORD status = 0;
        if (woke == WAIT_OBJECT_0 + 1 && GetExitCodeProcess(started.hProcess, &status)) {
            problem = "it ended before it was ready (exit code " + std::to_string(status) + ")";
        } else if (woke == WAIT_TIMEOUT) {
            problem = "it did not say it was ready within " + std::to_string(ready_within_ms / 1000) + " s";
        } else {
            problem = failure("cannot wait for it");
        }
        TerminateProcess(started.hProcess, 1);
        CloseHandle(started.hProcess);
        return nullptr;
    }
    guardian->process_ = started.hProcess;
    guardian->process_id_ = started.dwProcessId;
    return guardian;
}

Guardian::~Guardian() {
    if (done_ != nullptr) SetEvent(done_);
    if (process_ != nullptr) {
        WaitForSingleObject(process_, farewell_ms);
        CloseHandle(process_);
    }
    if (done_ != nullptr) CloseHandle(done_);
    if (journal_ != nullptr) UnmapViewOfFile(journal_);
    if (mapping_ != nullptr) CloseHandle(mapping_);
}

void Guardian::pressing(Key key) noexcept {
    try {
        note(key, press_events_for(key));
    } catch (...) {
        // A key that cannot be translated cannot be pressed either: there is nothing to note.
    }
}

void Guardian::released(Key key) noexcept {
    forget(key);
}

void Guardian::pressing(MouseButton button) noexcept {
    try {
        note(button, {button_event(button, false)});
    } catch (...) {
    }
}

void Guardian::released(MouseButton button) noexcept {
    forget(button);
}

void Guardian::note(Target target, std::vector<INPUT> presses) noexcept {
    std::lock_guard lock(mutex_);
    if (journal_ == nullptr) return;
    for (const INPUT& press : presses) journal_->pressing(press);
    try {
        noted_.push_back({target, std::move(presses)});
    } catch (...) {
    }
}

void Guardian::forget(Target target) noexcept {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(noted_.begin(), noted_.end(), [&](const Noted& n) { return n.target == target; });
    if (it == noted_.end() || journal_ == nullptr) return;
    const std::vector<INPUT> presses = std::move(it->presses);
    noted_.erase(it);
    for (const INPUT& press : presses) {
        const bool shared = std::any_of(noted_.begin(), noted_.end(), [&](const Noted& n) {
            return std::any_of(n.presses.begin(), n.presses.end(),
                               [&](const INPUT& p) { return same_press(p, press); });
        });
        INPUT release;
        if (!shared && undo_of(press, release)) journal_->released(release);
    }
}

}  // namespace mivora::win
