#pragma once
// Handing freed heap memory back to the system after a large value is let go.
//
// A value read from a large reply is millions of small blocks, built on the reading thread (a
// worker, for a large reply) and let go later, often on another, when the last screen holding it
// goes. malloc keeps what they free for later allocations: scattered among blocks still held, it
// is rarely at the top of the heap, so no free hands it back by itself. So the letting go of such
// a value is what asks for it to go back (ns::shareReadValue, JSON.h): once, in a task of the main
// loop. Nothing is trimmed while no large value has gone.

namespace ns {

// Called once as a program starts, before its threads. Fixes malloc's thresholds where glibc's
// moving ones end up after the first large block is freed (blocks under 32 MB from the heap, up to
// 128 MB of freed memory kept at its top), so that a reply read again and again reuses the same
// pages instead of mapping and faulting in fresh ones. And keeps one heap for every thread: a
// worker's own heap keeps its freed top for good (a trim hands back only the free pages between
// blocks of such a heap, never its top), so that a value read on a worker would leave tens of MB
// behind for each worker that ever read one; in the one heap, a trim hands it all back.
void setHeapThresholds();
// Any thread: what was freed goes back to the system soon, in a task of the main loop. Asked
// again before that task has run, it is still one.
void returnFreedMemorySoon();

}  // namespace ns
