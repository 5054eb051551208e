#pragma once
// Handing freed heap memory back to the system after a large reply.
//
// A value read from a large reply is millions of small blocks, built on the reading thread and
// dropped later, often on another. malloc keeps what they free for later allocations: scattered
// among blocks still held or cached per thread, it is rarely at the top of a heap, so no free
// hands it back by itself. After a reply larger than the reader keeps buffers for, the reader asks
// for it to go back; the main loop does so each time it runs out of ready work during the next
// few seconds, by which time the value has usually been dropped.

namespace ns {

// Called once as a program starts, before its threads: fixes malloc's thresholds where glibc's
// moving ones end up after the first large block is freed (blocks under 32 MB from the heap, up to
// 128 MB of freed memory kept at its top), so that a reply read again and again reuses the same
// pages instead of mapping and faulting in fresh ones; what a large reply frees goes back through
// the trims below.
void setHeapThresholds();
// Any thread: freed memory should go back to the system for a while from now.
void askToReturnFreedMemory();
// The main loop's thread, when it has nothing ready to run: hands freed memory back to the system
// if asked in the last few seconds (a trim of malloc's free pages), nothing otherwise.
void returnFreedMemoryIfAsked();

}  // namespace ns
