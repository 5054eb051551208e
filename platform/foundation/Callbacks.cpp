#include "platform/foundation/Callbacks.h"

#include <string>

#include "platform/foundation/Log.h"
#include "platform/foundation/ThreadCheck.h"

namespace ns {

void reportOnceCallbackMisuse(bool ranBefore, CallbackOrigin origin, bool abortAfter) {
  // A callback made empty (never given anything) has no place of its own.
  const std::string made = origin.line == 0 ? std::string("never set")
                                            : std::string("made at ") + origin.file + ":" + std::to_string(origin.line);
  const std::string text = "a once-callback " + made + (ranBefore ? " ran a second time" : " ran with nothing to run");
  if (abortAfter) failLoudly(text);  // which logs it too
  log(LogLevel::Error, text);
}

}  // namespace ns
