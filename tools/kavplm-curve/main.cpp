// kavplm-curve: see curve_command.h.

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "core/matfile/file_mapping.h"
#include "kavplm-curve/curve_command.h"

namespace {

// A MAT-file cut short by another program while this one parses it: its missing pages raise
// SIGBUS. Said as any other failure to read a file: one line and status 1.
extern "C" void fileCutShort(int) {
    static const char message[] =
        "kavplm-curve: a file was cut short by another program while it was read.\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    // A run lives a few milliseconds, and the pages it touches for the first time are a good
    // part of its cost beyond starting the process. Large blocks (the curves' vectors) come
    // from the heap instead of a mapping of their own, so that memory given back is used
    // again instead of unmapped, flushed from the address cache and faulted in anew; and the
    // heap is never shrunk while the program runs.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest glibc takes
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // The MAT-files are mapped, not copied into memory of our own.
    struct sigaction action {};
    action.sa_handler = fileCutShort;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
    kav::mat::mapFilesWhenReading(true);

    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kav::curvecmd::run(args, std::cout, std::cerr);
}
