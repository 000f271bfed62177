#pragma once

#include "platform/browser.h"

namespace mivora {

// Opens https addresses with the desktop's default web browser; any other address is ignored.
class QtBrowser final : public Browser {
public:
    void open(const std::string& url) override;
};

}  // namespace mivora
