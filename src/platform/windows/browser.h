#pragma once

#include "platform/browser.h"

#include <string_view>

namespace mivora::win {

// Whether `url` may be handed to the shell: an https address with a host and nothing in it that a
// browser's command line could read as more than one argument.
bool is_openable_url(std::string_view url);

// Opens https addresses through the shell's "open" verb; anything else is refused without a word.
class WinBrowser final : public Browser {
public:
    void open(const std::string& url) override;
};

}  // namespace mivora::win
