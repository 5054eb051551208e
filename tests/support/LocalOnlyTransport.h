#pragma once
// The network as tests see it: libcurl, but only to a service on this machine (127.0.0.1,
// localhost, ::1), such as LocalService. A send to any other host is refused before a name is
// looked up: the test fails, saying which host it tried, and the send ends with
// URLErrorCode::CannotFindHost. The test environment makes it the default transport, so a test
// that forgets its own transport (ScreenTest's, a MemoryTransport) or a LocalService cannot pass
// by reaching, or failing to reach, the outside world.

#include <memory>
#include <string_view>

#include "platform/foundation/URLLoader.h"

namespace zarn::test {

// Whether `host` (as ns::URL parses it) names this machine.
bool isLocalHost(std::string_view host);

// The one guarded transport of the process.
std::shared_ptr<ns::URLTransport> localOnlyTransport();

}  // namespace zarn::test
