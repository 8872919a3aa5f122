#pragma once

#include <cstddef>

// The C library's heap keeps the blocks a program frees, for its next allocations. Once a large block
// has been freed it also serves later large blocks from the heap instead of mapping each on its own, and
// gives free memory back only past a threshold that grows the same way (never, for some of it, on the
// threads' heaps): the screen-sized images of an alert, drawn by the program and by the web engine's
// threads, would then stay with the process after the alert.
namespace FreedMemory {

// Blocks of at least this many bytes are mapped on their own once returnLargeBlocksWhenFreed() ran.
constexpr std::size_t largeBlockBytes = 1024 * 1024;

// From now on, for the whole process, blocks of largeBlockBytes or more go back to the system as soon as
// they are freed.
void returnLargeBlocksWhenFreed();

} // namespace FreedMemory
