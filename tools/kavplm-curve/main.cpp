// kavplm-curve: see curve_command.h.

#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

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

// The heap that one curve takes (its working vectors, the records read and the pieces of
// text): the heap's high-water mark for the sample data's curves, measured by page faults.
constexpr std::size_t heapForOneCurve = std::size_t{256} << 10;

// Makes the pages of that heap present in one system call before they are used: each page a
// fresh process touches costs a fault (about 2 us here) where the call takes a little over
// half of that. The block is given back at once and stays in the heap, which is never
// shrunk, so the curve's vectors are cut from it. Without the call (older systems) nothing
// changes.
void prepareHeapForOneCurve() {
#if defined(MADV_POPULATE_WRITE)
    const int populateWrite = MADV_POPULATE_WRITE;
#else
    const int populateWrite = 23;
#endif
    const std::size_t size = heapForOneCurve;
    void* block = std::malloc(size);
    if (block == nullptr) {
        return;
    }
    const std::uintptr_t page = 4096;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(page - 1);
    if (end > start) {
        ::madvise(reinterpret_cast<void*>(start), end - start, populateWrite);
    }
    std::free(block);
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

    const std::vector<std::string> args(argv + 1, argv + argc);
    if (kav::curvecmd::computesOneCurve(args)) {
        prepareHeapForOneCurve();
    }
    // Straight to the descriptors: no C++ stream is made, so the program never sets up the
    // locale machinery of the streams.
    kav::curvecmd::DescriptorOutput out(STDOUT_FILENO), err(STDERR_FILENO);
    return kav::curvecmd::run(args, out, err);
}
