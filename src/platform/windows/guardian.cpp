#include "platform/windows/guardian.h"

#include "platform/windows/guardian_mode.h"
#include "platform/windows/injection.h"
#include "platform/windows/press_journal.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/mouse.h"
#include "platform/windows/text.h"

#include <algorithm>
#include <memory>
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

// A step's result, or why the step failed.
template <class T>
struct Outcome {
    T value{};
    std::string problem;  // "" when value holds the result
};

std::wstring handle_text(HANDLE handle) {
    return std::to_wstring(static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(handle)));
}

// The path of this process's executable, which is also the guardian's.
Outcome<std::wstring> this_program() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {{}, failure("cannot find this program's own file")};
        if (length < path.size()) {
            path.resize(length);
            return {std::move(path), ""};
        }
        path.resize(path.size() * 2);
    }
}

// What the guardian is handed: the shared press journal, Mivora's own process to wait on, the
// event Mivora sets when it is done and the one the guardian sets once it is watching. All are
// inheritable until the guardian has started (keep_to_this_process).
struct Handover {
    UniqueHandle mapping;
    UniqueView view;
    UniqueHandle self;
    UniqueHandle done;
    UniqueHandle ready;
};

Outcome<Handover> make_handover() {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Outcome<Handover> made;
    Handover& h = made.value;
    h.mapping.reset(
        CreateFileMappingW(INVALID_HANDLE_VALUE, &inheritable, PAGE_READWRITE, 0, sizeof(PressJournal), nullptr));
    if (h.mapping) h.view.reset(MapViewOfFile(h.mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(PressJournal)));
    if (!h.view) {
        made.problem = failure("cannot share memory with it");
        return made;
    }
    new (h.view.get()) PressJournal;
    HANDLE self = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE, TRUE, 0))
        h.self.reset(self);
    h.done.reset(CreateEventW(&inheritable, TRUE, FALSE, nullptr));
    h.ready.reset(CreateEventW(&inheritable, TRUE, FALSE, nullptr));
    if (!h.self || !h.done || !h.ready) made.problem = failure("cannot make the handles it waits on");
    return made;
}

// Once the guardian has them, no later child (the browser the footer opens) may inherit them.
void keep_to_this_process(const Handover& h) {
    for (const UniqueHandle* handle : {&h.mapping, &h.self, &h.done, &h.ready})
        SetHandleInformation(handle->get(), HANDLE_FLAG_INHERIT, 0);
}

struct Child {
    UniqueHandle process;
    DWORD id = 0;
};

// Starts `program` as the guardian, handing it the handles of `h` and no others.
Outcome<Child> launch(const std::wstring& program, const Handover& h) {
    HANDLE inherited[4] = {h.mapping.get(), h.self.get(), h.done.get(), h.ready.get()};
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> attributes_memory(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_memory.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size))
        return {{}, failure("cannot limit what it inherits")};
    const std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, decltype(&DeleteProcThreadAttributeList)> attributes_owner(
        attributes, &DeleteProcThreadAttributeList);
    if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited,
                                   nullptr, nullptr)) {
        return {{}, failure("cannot limit what it inherits")};
    }
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    // The guardian shows no window: no busy pointer waiting for one.
    startup.StartupInfo.dwFlags = STARTF_FORCEOFFFEEDBACK;
    startup.lpAttributeList = attributes;

    // The path quoted, since a folder name may hold spaces; the rest are the argument and numbers.
    std::wstring command = L"\"" + program + L"\" " + guardian_argument;
    for (HANDLE handle : inherited) command += L" " + handle_text(handle);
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
    if (!ok) return {{}, failure("cannot start it")};
    CloseHandle(started.hThread);
    return {{UniqueHandle(started.hProcess), started.dwProcessId}, ""};
}

// Waits until the guardian says it is watching; why not, when it does not.
std::string wait_until_ready(const Child& child, HANDLE ready) {
    HANDLE waits[2] = {ready, child.process.get()};
    switch (WaitForMultipleObjects(2, waits, FALSE, ready_within_ms)) {
        case WAIT_OBJECT_0:
            return "";
        case WAIT_OBJECT_0 + 1: {
            DWORD status = 0;
            if (GetExitCodeProcess(child.process.get(), &status))
                return "it ended before it was ready (exit code " + std::to_string(status) + ")";
            return failure("cannot wait for it");
        }
        case WAIT_TIMEOUT:
            return "it did not say it was ready within " + std::to_string(ready_within_ms / 1000) + " s";
        default:
            return failure("cannot wait for it");
    }
}

}  // namespace

Guardian::Started Guardian::start() {
    Outcome<std::wstring> program = this_program();
    if (!program.problem.empty()) return {nullptr, program.problem};
    return start(program.value);
}

Guardian::Started Guardian::start(const std::wstring& program) {
    Outcome<Handover> handover = make_handover();
    if (!handover.problem.empty()) return {nullptr, handover.problem};
    Outcome<Child> child = launch(program, handover.value);
    keep_to_this_process(handover.value);
    if (!child.problem.empty()) return {nullptr, child.problem};
    if (std::string problem = wait_until_ready(child.value, handover.value.ready.get()); !problem.empty()) {
        TerminateProcess(child.value.process.get(), 1);
        return {nullptr, problem};
    }
    std::shared_ptr<Guardian> guardian(new Guardian);
    guardian->mapping_ = std::move(handover.value.mapping);
    guardian->view_ = std::move(handover.value.view);
    guardian->journal_ = static_cast<PressJournal*>(guardian->view_.get());
    guardian->done_ = std::move(handover.value.done);
    guardian->process_ = std::move(child.value.process);
    guardian->process_id_ = child.value.id;
    return {guardian, ""};
}

Guardian::~Guardian() {
    if (done_) SetEvent(done_.get());
    if (process_) WaitForSingleObject(process_.get(), farewell_ms);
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

void Guardian::note(Input target, std::vector<INPUT> presses) noexcept {
    std::lock_guard lock(mutex_);
    if (journal_ == nullptr) return;
    for (const INPUT& press : presses) journal_->pressing(press);
    try {
        noted_.push_back({target, std::move(presses)});
    } catch (...) {
    }
}

void Guardian::forget(Input target) noexcept {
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
