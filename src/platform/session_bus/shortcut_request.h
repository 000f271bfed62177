#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

namespace mivora::bus {

// A portal request: the method returns at once with the path of a Request object, and the answer
// comes later as that object's Response signal (0 granted, 1 cancelled by the user, 2 other). The
// signal is subscribed before the call, on the path the portal derives from the call's handle_token,
// so an answer that comes at once is not missed. Callbacks run on the thread-default main context.
struct ShortcutRequest {
    // `results` is the Response's a{sv}, borrowed for the call.
    std::function<void(guint32 response, GVariant* results)> answered;
    // The call itself failed (a D-Bus error): its message.
    std::function<void(const std::string& message)> failed;
};

// A token for a request's or a session's handle, unique within the process.
std::string shortcut_request_token();

// Calls `method` of `interface` on the portal with `parameters` (a tuple; a floating reference is
// taken), whose options carry handle_token `token`, and reports the answer through `request`.
void send_shortcut_request(GDBusConnection* connection, const char* interface, const char* method,
                           GVariant* parameters, const std::string& token, ShortcutRequest request);

}  // namespace mivora::bus
