// make-workdir DIR: writes the sample working folder (valving matrix, bleed data, window
// layout files, logos and data/export.txt) into DIR, replacing what is there except an
// export file that already holds exported curves.

#include <exception>
#include <iostream>

#include "make-workdir/sample_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: make-workdir FOLDER\n"
                     "Writes a complete sample working folder for kavplm into FOLDER.\n";
        return 1;
    }
    try {
        kav::sample::writeWorkingFolder(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "make-workdir: " << e.what() << "\n";
        return 1;
    }
    std::cout << "Sample working folder written to " << argv[1] << "\n";
    return 0;
}
