// make-workdir [--large] DIR: writes the sample working folder (valving matrix, bleed data, window
// layout files, logos and data/export.txt) into DIR, replacing what is there except an
// export file that already holds exported curves. --large writes 20 valves and 10 springs
// with every high-speed (46) and low-speed (55) position in the popups, for measuring the
// set-up finder.

#include <exception>
#include <iostream>
#include <string>

#include "make-workdir/sample_data.h"

int main(int argc, char** argv) {
    const bool large = argc == 3 && std::string(argv[1]) == "--large";
    if (argc != 2 && !large) {
        std::cerr << "Usage: make-workdir [--large] FOLDER\n"
                     "Writes a complete sample working folder for kavplm into FOLDER; with\n"
                     "--large 20 valves, 10 springs and every adjuster position in the popups.\n";
        return 1;
    }
    const char* folder = argv[argc - 1];
    try {
        kav::sample::writeWorkingFolder(
            folder, large ? kav::sample::DataSize::large() : kav::sample::DataSize::standard());
    } catch (const std::exception& e) {
        std::cerr << "make-workdir: " << e.what() << "\n";
        return 1;
    }
    std::cout << "Sample working folder written to " << folder << "\n";
    return 0;
}
