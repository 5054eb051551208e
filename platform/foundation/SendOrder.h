#pragma once
// The order in which the answers of sends reach the main queue, when a run must repeat exactly.
//
// Normally a send's answer is posted to the main queue as soon as its reply has been read, so the
// answers of sends in flight together come in the order their replies arrive, which the machine's
// load decides. With the send order on (URLLoader::deliverInSendOrder, which the device shell turns
// on under the manual clock), every send whose task answers the main queue (a task made with an
// `onCancel`, see URLTask) takes a place when it starts, and its answer waits until every earlier
// place is answered, given up or passed over: the main thread hears the answers in the order the
// sends started. A place is given up when its task is cancelled (nobody listens) or destroyed
// (nobody can answer). A send that is slow to answer holds the answers after it until it answers
// (its time-out at the latest) or until whoever runs the order passes it over (passOverUnanswered:
// the device shell does once its wait for a command runs out, 15 s of real time): the answers
// behind it then go at once, in order, and its own goes when it comes. Sends that answer elsewhere
// (pictures, the movie player's fetches) take no place.
//
// Inside the loader: URLTask takes, answers and gives up its place, and URLLoader passes places
// over; nothing else calls these.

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
// Every place not answered yet stops holding the places after it: what waits behind it is posted
// now, in order, and its own answer is posted when it comes. Places taken later are in order again.
void passOverUnanswered();

}  // namespace ns::sendorder
