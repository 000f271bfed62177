#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

#include <utility>

namespace mivora {

// Owns one Windows handle and releases it with `Release` when it goes.
template <class Handle, auto Release>
class Owned {
public:
    Owned() = default;
    explicit Owned(Handle handle) : handle_(handle) {}
    ~Owned() { reset(); }
    Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Gives the handle up without releasing it (a window that has gone by itself).
    Handle release() { return std::exchange(handle_, nullptr); }
    void reset(Handle handle = nullptr) {
        if (handle_) Release(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

inline void delete_font(HFONT font) {
    DeleteObject(font);
}
inline void delete_brush(HBRUSH brush) {
    DeleteObject(brush);
}
inline void destroy_window(HWND window) {
    if (IsWindow(window)) DestroyWindow(window);
}
inline void remove_hook(HHOOK hook) {
    UnhookWindowsHookEx(hook);
}
inline void close_handle(HANDLE handle) {
    CloseHandle(handle);
}
inline void unmap_view(void* view) {
    UnmapViewOfFile(view);
}

using UniqueFont = Owned<HFONT, delete_font>;
using UniqueBrush = Owned<HBRUSH, delete_brush>;
using UniqueWindow = Owned<HWND, destroy_window>;
using UniqueHook = Owned<HHOOK, remove_hook>;
// A kernel object's handle (a process, an event, a file mapping). Not for INVALID_HANDLE_VALUE, which
// CreateFile and CreateToolhelp32Snapshot return on failure: only a null handle counts as none.
using UniqueHandle = Owned<HANDLE, close_handle>;
// A view of a file mapping, from MapViewOfFile.
using UniqueView = Owned<void*, unmap_view>;

// The calling thread in a single-threaded COM apartment while this lives; a thread that is in one
// already stays as it is. The window's thread lives in one; the shell needs one to open a link, as
// it may hand the address to COM-based handlers.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT result_;
};

// A device context of a window, with a font selected into it, for measuring text.
class MeasuringContext {
public:
    MeasuringContext(HWND window, HFONT font)
        : window_(window), dc_(GetDC(window)), previous_(SelectObject(dc_, font)) {}
    ~MeasuringContext() {
        SelectObject(dc_, previous_);
        ReleaseDC(window_, dc_);
    }
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace mivora
