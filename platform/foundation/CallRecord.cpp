/*
 * Holds the process-wide switch that each CallRecord::add reads to decide whether it trims to its
 * recent calls.
 */
#include "platform/foundation/CallRecord.h"

#include <atomic>

namespace ns {

namespace {

std::atomic<bool>& recordAll() {
  static std::atomic<bool> flag{false};
  return flag;
}

}  // namespace

void setRecordAllCalls(bool all) { recordAll().store(all); }
bool recordsAllCalls() { return recordAll().load(); }

}  // namespace ns
