#include "platform/windows/browser.h"
#include "platform/windows/text.h"

#include "model/build_info.h"
#include "platform/input.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace mivora::win {
namespace {

TEST(Browser, only_plain_https_addresses_are_handed_to_the_shell) {
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://example.org/donate", true},
        {"https://example.org", true},
        {"https://example.org/a?b=c&d=%20", true},
        {"http://example.org/donate", false},
        {"HTTPS://example.org", false},
        {"file:///C:/Windows/System32/calc.exe", false},
        {"C:\\Windows\\System32\\calc.exe", false},
        {"calc.exe", false},
        {"https://", false},
        {"https:///etc", false},
        {"https://example.org/a b", false},
        {"https://example.org/\"-x", false},
        {"https://example.org/\n", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_openable_url(c.url), c.openable) << c.url;
}

TEST(ErrorText, names_the_call_and_the_systems_reason) {
    SetLastError(ERROR_ACCESS_DENIED);
    try {
        throw_last_error("SendInput");
        FAIL() << "no exception";
    } catch (const InputError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("SendInput failed: ", 0), 0u) << what;
        EXPECT_GT(what.size(), std::string("SendInput failed: ").size());
        EXPECT_NE(what.back(), '\n');
        EXPECT_NE(what.back(), '\r');
    }
}

TEST(ErrorText, an_unknown_code_still_gives_a_message) {
    EXPECT_FALSE(error_text(0x7FFFFFF0).empty());
}

TEST(Text, utf8_and_utf16_convert_both_ways) {
    const std::string utf8 = "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC \xF0\x9F\x98\x80";
    const std::wstring utf16 = L"Gr\u00FC\u00DFe \u20AC \U0001F600";
    EXPECT_EQ(to_utf16(utf8), utf16);
    EXPECT_EQ(to_utf8(utf16), utf8);
    EXPECT_EQ(to_utf16(""), L"");
}

// The tests carry the application's resources, so they check them too.

// The project's version as its three numbers.
std::array<int, 3> project_version() {
    std::array<int, 3> parts{};
    std::sscanf(std::string(APP_VERSION).c_str(), "%d.%d.%d", &parts[0], &parts[1], &parts[2]);
    return parts;
}

TEST(Resources, the_version_resource_carries_the_project_version) {
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, data.data()));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length));
    const auto [major, minor, patch] = project_version();
    EXPECT_EQ(HIWORD(info->dwFileVersionMS), major);
    EXPECT_EQ(LOWORD(info->dwFileVersionMS), minor);
    EXPECT_EQ(HIWORD(info->dwFileVersionLS), patch);
    wchar_t* text = nullptr;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                               reinterpret_cast<void**>(&text), &length));
    EXPECT_EQ(to_utf8(text), APP_VERSION);
}

TEST(Resources, the_manifest_names_the_project_version) {
    // 1 is CREATEPROCESS_MANIFEST_RESOURCE_ID.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_NE(bytes, nullptr);
    const std::string manifest(bytes, SizeofResource(nullptr, found));
    const std::string identity = R"(name="Mivora" version=")" + std::string(APP_VERSION) + R"(.0")";
    EXPECT_NE(manifest.find(identity), std::string::npos) << manifest.substr(0, 300);
}

TEST(Resources, the_manifest_makes_the_process_dpi_aware_per_monitor) {
    const DPI_AWARENESS awareness = GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext());
    EXPECT_EQ(awareness, DPI_AWARENESS_PER_MONITOR_AWARE);
}

}  // namespace
}  // namespace mivora::win
