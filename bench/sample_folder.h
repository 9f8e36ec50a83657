#pragma once

// A sample working folder written into a temporary folder for one benchmark run, so that a
// benchmark needs no preparation.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "make-workdir/sample_data.h"

namespace kav::bench {

class SampleFolder {
public:
    explicit SampleFolder(const std::string& name,
                          const sample::DataSize& size = sample::DataSize::standard())
        : path_(std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(::getpid()))) {
        sample::writeWorkingFolder(path_, size);
    }
    ~SampleFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    SampleFolder(const SampleFolder&) = delete;
    SampleFolder& operator=(const SampleFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace kav::bench
