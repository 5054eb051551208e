#pragma once
// Handing freed heap memory back to the system once a large read has settled.
//
// Reading a large reply builds and drops millions of small blocks and buffers of many MB (the
// reader's, the text's, the members a screen does not keep), on the reading thread (a worker, for
// a large reply); the value itself is let go later, often on another thread, when the last screen
// holding it goes. malloc keeps what they free for later allocations: scattered among blocks still
// held, it is rarely at the top of the heap, so no free hands it back by itself. So a large read,
// and the letting go of a value shared from one, ask for freed memory to go back (JSON.h): once,
// in a task of the main loop that waits until the loop has nothing else ready. Nothing is trimmed
// while no large text is read and no value from one goes.

#include <cstdint>

namespace ns {

// Called once as a program starts, before its threads. Fixes malloc's thresholds where glibc's
// moving ones end up after the first large block is freed (blocks under 32 MB from the heap, up to
// 128 MB of freed memory kept at its top), so that a reply read again and again reuses the same
// pages instead of mapping and faulting in fresh ones. And keeps one heap for every thread: a
// worker's own heap keeps its freed top for good (a trim hands back only the free pages between
// blocks of such a heap, never its top), so that a value read on a worker would leave tens of MB
// behind for each worker that ever read one; in the one heap, a trim hands it all back.
void setHeapThresholds();

// Any thread: what is freed until the app has settled goes back to the system then. Asked in a
// task of a global queue, the asking waits for that task to end (after the reply's completion it
// posted to the main queue, and what it let go of); the trim then runs in a task of the main loop
// once nothing else is ready there (the completion and what it set going have run). Asked again
// before that trim has run, it is still one. A program without a main loop trims where it asks.
void returnFreedMemoryOnceSettled();

// How many times freed memory has been handed back in this process.
std::uint64_t freedMemoryTrims();

}  // namespace ns
