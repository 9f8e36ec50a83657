// kavplm-make-workdir [--large] DIR: adds to DIR every file of the sample working folder
// (valving matrix, bleed data, window layout files, logos and data/export.txt) that it lacks,
// and keeps every file already there. --large writes 20 valves and 10 springs with every
// high-speed (46) and low-speed (55) position in the popups, for measuring the set-up finder.

#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "core/message_text.h"
#include "make-workdir/sample_data.h"

namespace {

const char* const usage =
    "Usage: kavplm-make-workdir [--large] FOLDER\n"
    "Adds to FOLDER every file of a sample working folder for kavplm that it lacks: the valving\n"
    "matrix and bleed data (made up, not measured), the window layout files, the logos and\n"
    "data/export.txt. A file already in FOLDER is never replaced, so an engineer's own data\n"
    "stay as they are. With --large: 20 valves, 10 springs and every adjuster position.\n"
    "  --help  print this text\n";

std::string listed(const std::vector<std::filesystem::path>& files) {
    std::string out;
    for (const auto& f : files) {
        out += (out.empty() ? "" : ", ") + kav::shownPath(f);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (const std::string_view a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        }
    }
    const bool large = args.size() == 2 && args[0] == "--large";
    if ((args.size() != 1 && !large) || args.back().starts_with("-")) {
        std::cerr << usage;
        return 2;
    }
    const std::filesystem::path folder(args.back());
    try {
        const kav::sample::FolderFiles files = kav::sample::writeWorkingFolder(
            folder, large ? kav::sample::DataSize::large() : kav::sample::DataSize::standard());
        if (!files.kept.empty()) {
            std::cout << "Kept the files already in " << kav::shownPath(folder) << ": "
                      << listed(files.kept) << ".\n";
        }
        std::cout << (files.written.empty() ? "Nothing to add: " : "Sample files written to ")
                  << kav::shownPath(folder)
                  << (files.written.empty() ? " has every file.\n"
                                            : ": " + listed(files.written) + ".\n");
    } catch (const std::exception& e) {
        std::cerr << "kavplm-make-workdir: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
