/*
 * Fills a folder with the sample files it lacks. writeWorkingFolder creates the folders first,
 * then passes each file to add, which skips a name already present or has the content written
 * beside its target and put in place. A failure throws and ends the run; files placed before it
 * stay, and a later run keeps them.
 */
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "core/error.h"
#include "core/formats/working_folder.h"
#include "core/message_text.h"
#include "core/synthesis/valving_data.h"
#include "make-workdir/sample_data.h"

namespace kav::sample {

namespace {

namespace fs = std::filesystem;

// Writes `bytes` as the whole file `path` (a temporary name, put in place by the caller).
void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr;
    // Copied at once, because later library calls may change errno.
    int error = errno;
    if (ok) {
        // An empty file, such as export.txt, needs no fwrite and counts as written.
        ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        error = errno;
        // fclose stands first so that the file is closed even after a failed write; it flushes
        // buffered bytes, so it can fail too.
        ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok) {
        // The error_code overload keeps a failed removal from throwing in place of the Error
        // below.
        std::error_code ignored;
        fs::remove(path, ignored);
        throw Error("The file \"" + shownPath(path) +
                    "\" could not be written: " + std::generic_category().message(error) + ".");
    }
}

// A folder that already exists is no error.
void makeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        throw Error("The folder \"" + shownPath(folder) + "\" could not be created: " +
                    (ec ? ec.message() : std::string("a file of that name is in the way")) + ".");
    }
}

}  // namespace

FolderFiles writeWorkingFolder(const fs::path& folder, const DataSize& size) {
    makeFolder(folder);
    makeFolder(folder / "data");
    FolderFiles files;
    // Each file is made only when the folder lacks it, under a temporary name, and then put
    // in place unless a file of that name appeared meanwhile.
    const auto add = [&](const fs::path& name, const std::function<void(const fs::path&)>& make) {
        std::error_code ec;
        // symlink_status does not follow links, so even a dangling link counts as present and is
        // kept.
        if (fs::exists(fs::symlink_status(folder / name, ec))) {
            files.kept.push_back(name);
            return;
        }
        // The temporary file lies in the target's own folder: data/export.txt is first
        // data/.export.txt.make-workdir.
        fs::path temporary = folder / name;
        std::string leaf = ".";
        leaf += name.filename().native();
        leaf += ".make-workdir";
        temporary.replace_filename(leaf);
        make(temporary);
        (placeNewFile(temporary, folder / name) ? files.written : files.kept).push_back(name);
    };
    const auto matFile = [&](const fs::path& name, const Variables& variables) {
        add(name, [&](const fs::path& to) { mat::write(to, variables); });
    };
    // The variables are computed before add looks for the file; the logos below are drawn only
    // when missing.
    matFile(ValvingMatrix::fileName, valvingMatrixVariables(size));
    matFile(BleedData::fileName, bleedVariables(size));
    matFile("kavplm_interface_v20CT.mat", interfaceLayout(size));
    matFile("plotfigure.mat", plotfigureLayout());
    matFile("lht.mat", lhtLayout());
    matFile("rht.mat", rhtLayout());
    matFile("warningCT.mat", warningLayout());
    matFile("stacks.mat", stacksLayout());
    // Width, then height: the same sizes as firstPicture(51, 115) and (78, 167) in the layouts,
    // which take rows first.
    add("logo_small.bmp", [](const fs::path& to) { writeFile(to, bmpBytes(logo(115, 51))); });
    add("logo_plot.bmp", [](const fs::path& to) { writeFile(to, bmpBytes(logo(167, 78))); });
    add(fs::path("data") / "export.txt", [](const fs::path& to) { writeFile(to, {}); });
    return files;
}

}  // namespace kav::sample
