#pragma once

#include "frontend/poster.h"

namespace mivora {

// Posts calls to the Qt event loop of the UI thread; they run in the order posted, also while a
// modal dialog runs its own loop.
class QtPoster final : public Poster {
public:
    void post(std::function<void()> call) override;
};

}  // namespace mivora
