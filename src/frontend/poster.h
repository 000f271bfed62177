#pragma once

#include <functional>

namespace mivora {

// Runs calls on the UI thread, in the order posted. post() is callable from any thread.
class Poster {
public:
    virtual ~Poster() = default;
    virtual void post(std::function<void()> call) = 0;
};

}  // namespace mivora
