#pragma once
// What the asynchronous sends of ns::URLLoader that are under way ask for, for a person told what
// a wait is waiting for.

#include <string>
#include <vector>

namespace ns {

// The asynchronous sends started and not yet answered, as "METHOD /path" (no host, no query, where
// secrets could travel), in order of their text.
std::vector<std::string> sendsInFlight();

}  // namespace ns
