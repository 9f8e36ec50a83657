#pragma once

// A fresh folder under the system's temporary folder for one test, removed with everything
// in it when the test ends.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace kav::testing {

class TempFolder {
public:
    TempFolder() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "kavplm-" + std::to_string(::getpid()) + "-";
        name += info != nullptr ? std::string(info->test_suite_name()) + "-" + info->name()
                                : std::string("test");
        for (char& c : name) {
            c = (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace kav::testing
