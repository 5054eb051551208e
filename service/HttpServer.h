#pragma once
// The HTTP side of zarn-service: cpp-httplib, with the request head read by our own connection
// loop so that the target is kept exactly as sent (of any length) and the headers in the order
// sent, and so that a reply can be dropped by closing the connection.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "service/Service.h"

namespace zarn::service {

class HttpServer {
public:
  // Answers one request; nothing means: close the connection without a response.
  using Dispatch = std::function<std::optional<Reply>(Request)>;

  explicit HttpServer(Dispatch dispatch);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds 127.0.0.1:`port` (0: any free port) and serves on a thread of its own.
  // Returns the port, or 0 when binding failed.
  int start(int port);
  void stop();

  class Impl;

private:
  std::unique_ptr<Impl> impl_;
  std::thread listener_;
};

}  // namespace zarn::service
