#pragma once

#include <memory>
#include <string>

#include <windows.h>

namespace mivora::win {

class PressJournal;

// The parent's side of the guardian: the small program mivora-guardian.exe, started beside Mivora,
// that sends the releases of the keys and buttons Mivora still has down when Mivora ends without
// sending them (TerminateProcess, a crash). Windows keeps an injected key down after the process
// that injected it has gone. The presses are noted in memory the two processes share (one store
// per press, never a wait); the guardian waits on Mivora's process handle and on an event that
// Mivora sets when it is done.
class Guardian {
public:
    // Starts `program`, outside Mivora's job when the job allows it, waits (a few seconds at
    // most) until it says it is watching, and makes send_events note presses for it. Returns
    // nothing, with the reason in `problem`, when it cannot be started or does not get ready;
    // presses then go unnoted. None of its handles is left inheritable.
    static std::shared_ptr<Guardian> start(const std::wstring& program, std::string& problem);
    // mivora-guardian.exe in the folder of this process's executable.
    static std::wstring beside_this_program();

    // Stops noting presses, tells the guardian Mivora is done (it then releases anything still
    // noted) and waits a moment for it to exit.
    ~Guardian();
    Guardian(const Guardian&) = delete;
    Guardian& operator=(const Guardian&) = delete;

    DWORD process_id() const { return process_id_; }

private:
    Guardian() = default;

    HANDLE mapping_ = nullptr;
    PressJournal* journal_ = nullptr;
    HANDLE done_ = nullptr;
    HANDLE process_ = nullptr;
    DWORD process_id_ = 0;
};

}  // namespace mivora::win
