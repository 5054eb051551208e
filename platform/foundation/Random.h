#pragma once
// The platform's uniform 32-bit random numbers (its arc4 generator). Every random choice of the
// system draws here, so that a test can install a fixed sequence and repeat a shuffle exactly.

#include <cstdint>
#include <functional>

namespace ns {

using RandomSource = std::function<std::uint32_t()>;

// A fresh number, uniform over all 32 bits. Safe from any thread.
std::uint32_t random32();

// Replaces the source for the rest of the test; the test environment's reset restores the
// system source. An empty function restores it at once.
void setRandomSourceForTesting(RandomSource source);

}  // namespace ns
