#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/error.h"
#include "core/synthesis/valving_data.h"
#include "make-workdir/sample_data.h"

namespace kav::sample {

namespace {

namespace fs = std::filesystem;

// Writes `bytes` as the whole file: under a temporary name first, then renamed over it.
void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::path temporary = path;
    temporary += ".partial";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    bool ok = f != nullptr;
    int error = errno;
    if (ok) {
        ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        error = errno;
        ok = (std::fclose(f) == 0) && ok;
    }
    std::error_code ec;
    if (ok) {
        fs::rename(temporary, path, ec);
        error = ec.value();
    }
    if (!ok || ec) {
        fs::remove(temporary, ec);
        throw Error("The file \"" + path.string() +
                    "\" could not be written: " + std::generic_category().message(error) + ".");
    }
}

void makeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        throw Error("The folder \"" + folder.string() + "\" could not be created: " +
                    (ec ? ec.message() : std::string("a file of that name is in the way")) + ".");
    }
}

}  // namespace

void writeWorkingFolder(const fs::path& folder, const DataSize& size) {
    makeFolder(folder);
    makeFolder(folder / "data");
    mat::write(folder / ValvingMatrix::fileName, valvingMatrixVariables(size));
    mat::write(folder / BleedData::fileName, bleedVariables(size));
    mat::write(folder / "kavplm_interface_v20CT.mat", interfaceLayout(size));
    mat::write(folder / "plotfigure.mat", plotfigureLayout());
    mat::write(folder / "lht.mat", lhtLayout());
    mat::write(folder / "rht.mat", rhtLayout());
    mat::write(folder / "warningCT.mat", warningLayout());
    mat::write(folder / "stacks.mat", stacksLayout());
    writeFile(folder / "logo_small.bmp", bmpBytes(logo(115, 51)));
    writeFile(folder / "logo_plot.bmp", bmpBytes(logo(167, 78)));
    // The curves an engineer has exported are his: an existing export file is kept.
    if (!std::filesystem::exists(folder / "data" / "export.txt")) {
        writeFile(folder / "data" / "export.txt", {});
    }
}

}  // namespace kav::sample
