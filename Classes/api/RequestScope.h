#pragma once
// The requests of one owner (a screen, say), cancelled together: when the scope goes away, or on
// cancelAll(), every request it holds is cancelled through its handle, so that no reply and no
// cancelled error of them reaches anybody (RequestTask.h).
//
//   class ArtistScreen {
//     zarn::RequestScope requests_;  // a member: it goes away with the screen
//     void load() {
//       requests_.hold(request->startAsyncWithCompletion(
//           ns::bindWeak(weak_from_this(), &ArtistScreen::videosArrived), ...));
//     }
//   };
//
// A scope belongs to the thread its requests answer on (the main thread); it is not shared.

#include <cstddef>
#include <vector>

#include "Classes/api/RequestTask.h"

namespace zarn {

class RequestScope {
public:
  RequestScope() = default;
  ~RequestScope() { cancelAll(); }
  RequestScope(const RequestScope&) = delete;
  RequestScope& operator=(const RequestScope&) = delete;

  // Keeps `task` until it is cancelled with the others; the handles of requests that have
  // answered are let go of here.
  void hold(RequestTask task);
  // Cancels every request held; the scope can hold new ones afterwards.
  void cancelAll();
  // The requests held that have not answered yet.
  std::size_t pendingCount() const;

private:
  std::vector<RequestTask> tasks_;
};

}  // namespace zarn
