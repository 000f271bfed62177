#pragma once

#include <string>

namespace mivora {

// Opens an https address in the user's default web browser; the outcome is ignored.
class Browser {
public:
    virtual ~Browser() = default;
    virtual void open(const std::string& url) = 0;
};

}  // namespace mivora
