// Linked into the benchmarks measured at 1x and 10x: the C library keeps the memory a command
// frees for the next one, as it does in a running program, instead of handing it back to the
// kernel after each iteration and taking every page of it again (a page fault each) in the next.
// Without this, an in-memory command measured mostly the kernel's page faults, and a figure
// depended on which benchmark ran before it.

#include <malloc.h>

namespace korvane {
namespace {

[[maybe_unused]] const bool kHeapKept = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // blocks up to 32 MB come from the heap
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024); // and the heap is not trimmed below 1 GB free
    return true;
}();

} // namespace
} // namespace korvane
