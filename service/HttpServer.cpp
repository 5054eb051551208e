#include "service/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

// Debian builds cpp-httplib as a shared library, so its compiled-in limits (the request-target
// length among them) cannot be raised from here: the request head is read below instead, and
// httplib only ever sees a short rewritten request line.
#include <httplib.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/TextCase.h"
#include "service/Compression.h"

namespace zarn::service {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxHeadBytes = 1024 * 1024;  // long tracker GETs are ~16 KB
constexpr std::size_t kMaxRequestsPerConnection = 100;
constexpr std::size_t kThreads = 32;  // one per open connection, idle keep-alive ones included
constexpr auto kKeepAlive = std::chrono::seconds(5);
constexpr auto kIoTimeout = std::chrono::seconds(10);
constexpr int kPollSliceMs = 50;  // how quickly a waiting connection notices stop()

std::string_view trimHeaderField(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// One connection's socket as an httplib stream, with a buffer in front of it that holds the
// (rewritten) request head and whatever was read past it.
class ConnectionStream final : public httplib::Stream {
public:
  ConnectionStream(int socket, const std::atomic<bool>& stopping) : socket_(socket), stopping_(stopping) {}

  using httplib::Stream::write;

  bool dropped = false;  // the reply is to be dropped: every write fails

  bool is_readable() const override { return offset_ < buffer_.size() || waitFor(POLLIN); }
  bool is_writable() const override { return !dropped && waitFor(POLLOUT); }

  ssize_t read(char* out, size_t size) override {
    if (offset_ < buffer_.size()) {
      const size_t n = std::min(size, buffer_.size() - offset_);
      std::memcpy(out, buffer_.data() + offset_, n);
      offset_ += n;
      return static_cast<ssize_t>(n);
    }
    if (!waitFor(POLLIN)) return -1;
    return receive(out, size);
  }

  ssize_t write(const char* data, size_t size) override {
    if (dropped) return -1;
    size_t sent = 0;
    while (sent < size) {
      if (!waitFor(POLLOUT)) return -1;
      const ssize_t n = ::send(socket_, data + sent, size - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return -1;
      sent += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(sent);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { address(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address(false, ip, port); }
  socket_t socket() const override { return socket_; }

  enum class Head { Ready, Closed, TooLarge };

  // Waits for the next request head (up to the keep-alive time), records it in `request` and
  // leaves a short equivalent in the buffer for httplib to parse.
  Head readHead(Request& request) {
    buffer_.erase(0, offset_);
    offset_ = 0;
    std::size_t end;
    const auto deadline = Clock::now() + kKeepAlive;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (buffer_.size() > kMaxHeadBytes) return Head::TooLarge;
      if (!waitUntil(POLLIN, deadline)) return Head::Closed;
      char chunk[16384];
      const ssize_t n = receive(chunk, sizeof chunk);
      if (n <= 0) return Head::Closed;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
    const std::string head = buffer_.substr(0, end + 2);  // with the last line's CRLF
    const std::size_t lineEnd = head.find("\r\n");
    const std::string_view requestLine(head.data(), lineEnd);
    const std::size_t firstSpace = requestLine.find(' ');
    const std::size_t lastSpace = requestLine.rfind(' ');
    if (firstSpace == std::string_view::npos || lastSpace == firstSpace) return Head::Closed;

    request = Request{};
    request.method = std::string(requestLine.substr(0, firstSpace));
    request.target = std::string(requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1));
    request.path = request.target.substr(0, request.target.find('?'));
    const std::string_view version = requestLine.substr(lastSpace + 1);
    std::string_view lines = std::string_view(head).substr(lineEnd + 2);
    while (!lines.empty()) {
      const std::size_t next = lines.find("\r\n");
      const std::string_view line = lines.substr(0, next);
      lines = next == std::string_view::npos ? std::string_view() : lines.substr(next + 2);
      if (line.empty()) continue;
      if ((line.front() == ' ' || line.front() == '\t') && !request.headers.empty()) {
        request.headers.back().second += ' ';
        request.headers.back().second += trimHeaderField(line);
      } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        request.headers.emplace_back(std::string(trimHeaderField(line.substr(0, colon))),
                                     std::string(trimHeaderField(line.substr(colon + 1))));
      }
    }
    std::string ip;
    address(true, ip, request.remotePort);

    // httplib sees neither the long target nor Accept-Encoding: compression is decided here.
    buffer_.replace(0, end + 2,
                    request.method + " / " + std::string(version) + "\r\n" + headWithoutAcceptEncoding(head));
    return Head::Ready;
  }

private:
  // The header lines of `head` (request line dropped), less Accept-Encoding and its continuations.
  static std::string headWithoutAcceptEncoding(std::string_view head) {
    std::string kept;
    bool skipping = false;
    std::string_view lines = head.substr(head.find("\r\n") + 2);
    while (!lines.empty()) {
      const std::size_t next = lines.find("\r\n");
      const std::string_view line = lines.substr(0, next == std::string_view::npos ? lines.size() : next + 2);
      lines.remove_prefix(line.size());
      const bool continuation = !line.empty() && (line.front() == ' ' || line.front() == '\t');
      if (!continuation) {
        const std::size_t colon = line.find(':');
        skipping = colon != std::string_view::npos &&
                   ns::equalsIgnoringCase(trimHeaderField(line.substr(0, colon)), "Accept-Encoding");
      }
      if (!skipping) kept += line;
    }
    return kept;
  }

  ssize_t receive(char* out, size_t size) {
    for (;;) {
      const ssize_t n = ::recv(socket_, out, size, 0);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  }

  bool waitFor(short events) const { return waitUntil(events, Clock::now() + kIoTimeout); }

  // Polls in short slices so that a stop is noticed quickly.
  bool waitUntil(short events, Clock::time_point deadline) const {
    while (!stopping_.load()) {
      pollfd fd{socket_, events, 0};
      const int ready = ::poll(&fd, 1, kPollSliceMs);
      if (ready > 0) return true;
      if (ready < 0 && errno != EINTR) return false;
      if (Clock::now() >= deadline) return false;
    }
    return false;
  }

  void address(bool remote, std::string& ip, int& port) const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    auto* raw = reinterpret_cast<sockaddr*>(&storage);
    if ((remote ? ::getpeername(socket_, raw, &length) : ::getsockname(socket_, raw, &length)) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
      auto* in = reinterpret_cast<sockaddr_in*>(raw);
      ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
      port = ntohs(in->sin_port);
    } else if (storage.ss_family == AF_INET6) {
      auto* in6 = reinterpret_cast<sockaddr_in6*>(raw);
      ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
      port = ntohs(in6->sin6_port);
    }
    ip = text;
  }

  int socket_;
  const std::atomic<bool>& stopping_;
  std::string buffer_;
  std::size_t offset_ = 0;
};

// The connection being served on this thread, for the handler that httplib calls on it.
struct Connection {
  ConnectionStream* stream = nullptr;
  Request request;
};
thread_local Connection* currentConnection = nullptr;

std::string headerValue(const Headers& headers, std::string_view name) {
  for (auto& [key, value] : headers) {
    if (ns::equalsIgnoringCase(key, name)) return value;
  }
  return {};
}

}  // namespace

class HttpServer::Impl final : public httplib::Server {
public:
  explicit Impl(Dispatch dispatch) : dispatch_(std::move(dispatch)) {
    new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    set_tcp_nodelay(true);
    set_socket_options([this](socket_t socket) {
      httplib::default_socket_options(socket);
      listening = socket;
    });
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); };
    Get(".*", handler);
    Post(".*", handler);
    Put(".*", handler);
    Patch(".*", handler);
    Delete(".*", handler);
    Options(".*", handler);
  }

  std::atomic<bool> stopping{false};
  int listening = -1;  // the listening socket, once made

private:
  void answer(const httplib::Request& req, httplib::Response& res) {
    Connection* connection = currentConnection;
    if (!connection) return;
    Request request = connection->request;
    request.body = req.body;
    std::optional<Reply> reply = dispatch_(std::move(request));
    if (!reply) {
      connection->stream->dropped = true;
      return;
    }
    res.status = reply->status;
    for (auto& [name, value] : reply->headers) res.set_header(name.c_str(), value);
    const std::string acceptEncoding = headerValue(connection->request.headers, "Accept-Encoding");
    if (auto compressed = compressForClient(acceptEncoding, reply->contentType, reply->body)) {
      res.set_header("Content-Encoding", compressed->encoding);
      res.set_header("Vary", "Accept-Encoding");
      res.set_content(std::move(compressed->body), reply->contentType.c_str());
    } else {
      res.set_content(reply->body, reply->contentType.c_str());
    }
  }

  bool process_and_close_socket(socket_t socket) override {
    // Small replies must leave at once: without this each one waits for the peer's delayed ACK.
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ConnectionStream stream(socket, stopping);
    Connection connection;
    connection.stream = &stream;
    currentConnection = &connection;
    for (std::size_t count = 1; count <= kMaxRequestsPerConnection && !stopping.load(); ++count) {
      const auto head = stream.readHead(connection.request);
      if (head == ConnectionStream::Head::TooLarge) {
        stream.write("HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      }
      if (head != ConnectionStream::Head::Ready) break;
      bool closed = false;
      const bool ok = process_request(stream, count == kMaxRequestsPerConnection, closed, [](httplib::Request&) {});
      if (!ok || closed || stream.dropped) break;
    }
    currentConnection = nullptr;
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    return true;
  }

  Dispatch dispatch_;
};

HttpServer::HttpServer(Dispatch dispatch) : impl_(std::make_unique<Impl>(std::move(dispatch))) {}

HttpServer::~HttpServer() { stop(); }

int HttpServer::start(int port) {
  int bound = 0;
  if (port == 0) {
    bound = impl_->bind_to_any_port("127.0.0.1");
  } else if (impl_->bind_to_port("127.0.0.1", port)) {
    bound = port;
  }
  if (bound <= 0) return 0;
  // httplib listens with a backlog of 5: a burst of new connections (eight requests at once from
  // a client) would overflow it and wait a second for the SYN to be sent again.
  ::listen(impl_->listening, SOMAXCONN);
  listener_ = std::thread([this] { impl_->listen_after_bind(); });
  // stop() only works once the accept loop runs; the socket already accepts connections.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!impl_->is_running() && Clock::now() < deadline) std::this_thread::yield();
  return bound;
}

void HttpServer::stop() {
  impl_->stopping.store(true);
  if (listener_.joinable()) {
    impl_->stop();
    listener_.join();
  }
}

}  // namespace zarn::service
