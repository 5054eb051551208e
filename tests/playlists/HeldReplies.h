#pragma once
// A transport in front of the real one that keeps back the replies of chosen requests: the
// service has received and answered them, the application has not heard yet. The test lets each
// reply go when it likes, so replies reach the application in any order it wants.
//
//   auto held = HeldReplies::install("POST", "/v1/userplaylist/sp-1.json");
//   ... two adds ...
//   ASSERT_TRUE(held->waitForAnswers(2));
//   held->release(1);  // the second reply first
//
// Only the first `count` matching requests are held; later ones pass straight through. The test
// environment puts the real transport back at its end; uninstall() also lets go whatever is held.
// installInFrontOf holds a second route in front of a first one: both stay held.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/MemoryTransport.h"
#include "platform/foundation/URLLoader.h"
#include "tests/support/LocalOnlyTransport.h"

namespace zarn::test {

class HeldReplies final : public ns::URLTransport, public std::enable_shared_from_this<HeldReplies> {
public:
  HeldReplies(std::string method, std::string path, std::size_t count,
              std::shared_ptr<ns::URLTransport> inner = localOnlyTransport())
      : inner_(std::move(inner)), method_(std::move(method)), path_(std::move(path)), count_(count) {}

  static std::shared_ptr<HeldReplies> install(std::string method, std::string path, std::size_t count = 100) {
    auto held = std::make_shared<HeldReplies>(std::move(method), std::move(path), count);
    ns::URLLoader::useTransport(held);
    return held;
  }
  static std::shared_ptr<HeldReplies> installInFrontOf(std::shared_ptr<HeldReplies> first, std::string method,
                                                       std::string path, std::size_t count = 100) {
    auto held = std::make_shared<HeldReplies>(std::move(method), std::move(path), count, std::move(first));
    ns::URLLoader::useTransport(held);
    return held;
  }
  // Puts the real transport back and lets every held reply go.
  void uninstall() {
    ns::URLLoader::useTransport(nullptr);
    releaseAll();
  }

  // Waits (at most 10 s of real time) until `n` held requests have their answer from the service.
  bool waitForAnswers(std::size_t n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
      std::size_t answered = 0;
      for (const auto& entry : entries_) answered += entry->response.has_value();
      return answered >= n;
    });
  }

  // Lets the reply of the `index`-th held request (in the order they were sent) reach the application.
  void release(std::size_t index) {
    std::unique_lock lock(mutex_);
    ASSERT_LT(index, entries_.size());
    entries_[index]->released = true;
    deliverIfReady(lock, *entries_[index]);
  }
  void releaseAll() {
    std::unique_lock lock(mutex_);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      entries_[i]->released = true;
      deliverIfReady(lock, *entries_[i]);
    }
  }

  bool startsExchanges() const override { return inner_->startsExchanges(); }

  void startExchange(ns::URLRequest request, std::shared_ptr<ns::URLTask> task, ExchangeDone done) override {
    auto entry = hold(request);
    if (!entry) return inner_->startExchange(std::move(request), std::move(task), std::move(done));
    {
      std::lock_guard lock(mutex_);
      entry->done = std::move(done);
    }
    inner_->startExchange(std::move(request), std::move(task),
                          [self = shared_from_this(), entry](ns::URLResponse response) {
                            std::unique_lock lock(self->mutex_);
                            entry->response = std::move(response);
                            self->deliverIfReady(lock, *entry);
                          });
  }

  ns::URLResponse exchange(const ns::URLRequest& request, const std::atomic<bool>& cancelled) override {
    auto entry = hold(request);
    ns::URLResponse response = inner_->exchange(request, cancelled);
    if (!entry) return response;
    std::unique_lock lock(mutex_);
    entry->response = response;
    changed_.notify_all();
    changed_.wait(lock, [&] { return entry->released; });
    entry->delivered = true;
    return response;
  }

private:
  struct Entry {
    std::optional<ns::URLResponse> response;
    ExchangeDone done;  // set for a send that does not block
    bool released = false;
    bool delivered = false;
  };

  std::shared_ptr<Entry> hold(const ns::URLRequest& request) {
    const std::string target = ns::requestTarget(request.url);
    if (request.method != method_ || target.substr(0, target.find('?')) != path_) return nullptr;
    std::lock_guard lock(mutex_);
    if (entries_.size() >= count_) return nullptr;
    entries_.push_back(std::make_shared<Entry>());
    return entries_.back();
  }

  // Hands a released, answered reply over, outside the lock.
  void deliverIfReady(std::unique_lock<std::mutex>& lock, Entry& entry) {
    changed_.notify_all();
    if (!entry.released || !entry.response || !entry.done || entry.delivered) return;
    entry.delivered = true;
    ExchangeDone done = std::move(entry.done);
    ns::URLResponse response = *entry.response;
    lock.unlock();
    done(std::move(response));
    lock.lock();
  }

  std::shared_ptr<ns::URLTransport> inner_;
  std::string method_;
  std::string path_;
  std::size_t count_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace zarn::test
