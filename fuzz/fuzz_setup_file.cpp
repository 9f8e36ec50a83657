// Any bytes as a damper set-up file: the set-up reader takes files by name, so each input is
// written to a scratch file first. The outcome is a
// set-up within the popups' item lists or a kav::Error, nothing else.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/error.h"
#include "core/formats/setup_file.h"

namespace {

const std::filesystem::path& scratchFile() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kav_fuzz_setup_" + std::to_string(::getpid()) + ".mat");
    return path;
}

bool within(int position, std::size_t items) {
    return position >= 1 && static_cast<std::size_t>(position) <= items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(scratchFile().c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const kav::PopupItemCounts counts{8, 6, 41, 21, 8, 6, 41, 21};
    try {
        const kav::LoadedSetup s = kav::readSetupFile(scratchFile(), counts);
        bool outside = false;
        for (std::size_t i = 0; i < kav::setupPopups.size(); ++i) {
            const kav::SetupPopupControl& row = kav::setupPopups[i];
            outside |=
                !s.lacks(row.fileVariable) && !within((s.setup.*row.choice).position, counts[i]);
        }
        if (outside || (s.shockData && s.shockData->velocity.size() != s.shockData->force.size())) {
            __builtin_trap();
        }
    } catch (const kav::Error&) {
    }
    return 0;
}
