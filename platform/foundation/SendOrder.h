#pragma once
// The order in which the answers of sends reach the main queue, when a run must repeat exactly.
//
// Normally a send's answer is posted to the main queue as soon as its reply has been read, so the
// answers of sends in flight together come in the order their replies arrive, which the machine's
// load decides. With the send order on (URLLoader::deliverInSendOrder, which the device shell turns
// on under the manual clock), every send whose task answers the main queue (a task made with an
// `onCancel`, see URLTask) takes a place when it starts, and its answer waits until every earlier
// place is answered or given up: the main thread hears the answers in the order the sends started.
// A place is given up when its task is cancelled (nobody listens) or destroyed (nobody can answer),
// so a send that never answers cannot hold the others. Sends that answer elsewhere (pictures, the
// movie player's fetches) take no place.
//
// Inside the loader: URLTask takes, answers and gives up its place; nothing else calls these.

#include <cstdint>

#include "platform/foundation/RunLoop.h"

namespace ns::sendorder {

void setEnabled(bool enabled);
bool enabled();
// A place for a send starting now; 0 (no place) while the order is off.
std::uint64_t take();
// The answer of `place`: posted to the main queue once every earlier place is answered or given up
// (at once when none is waiting, or `place` is 0 or no longer held).
void answer(std::uint64_t place, Task delivery);
// `place` will have no answer: the places after it no longer wait for it.
void giveUp(std::uint64_t place);

}  // namespace ns::sendorder
