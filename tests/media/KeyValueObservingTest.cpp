#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/KeyValueObserving.h"

namespace {

// An object with one observable integer, "level", whose loading thread the test runs by hand (or a
// thread of its own per initial report, for the race).
class Gauge final : public media::KeyValueObservable {
public:
  // Sets the level; telling the observers is a separate step, as on a loading thread that changes
  // a value and then reports it.
  void set(int level) {
    std::lock_guard lock(mutex_);
    level_ = level;
  }
  void tell() { didChangeValueForKey("level"); }

  // Runs the initial reports held so far.
  void runLoadingThread() {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard lock(mutex_);
      work.swap(held_);
    }
    for (auto& job : work) job();
  }

  bool onThreads = false;
  std::vector<std::thread> threads;

protected:
  media::KeyValue valueForKey(const std::string& keyPath) const override {
    std::lock_guard lock(mutex_);
    return level_;
  }
  void onLoadingThread(std::function<void()> work) override {
    if (onThreads) {
      threads.emplace_back(std::move(work));
      return;
    }
    std::lock_guard lock(mutex_);
    held_.push_back(std::move(work));
  }

private:
  mutable std::mutex mutex_;
  int level_ = 0;
  std::vector<std::function<void()>> held_;
};

struct Heard {
  bool initial = false;
  int level = 0;
  bool operator==(const Heard&) const = default;
};

class Listener final : public media::KeyValueObserver {
public:
  void observeValue(const std::string&, const void*, const media::KeyValueChange& change, void*) override {
    std::lock_guard lock(mutex_);
    heard_.push_back({change.initial, std::get<int>(change.newValue)});
  }
  std::vector<Heard> heard() const {
    std::lock_guard lock(mutex_);
    return heard_;
  }

private:
  mutable std::mutex mutex_;
  std::vector<Heard> heard_;
};

constexpr unsigned kNewAndInitial = media::KeyValueObservingOptionNew | media::KeyValueObservingOptionInitial;

TEST(KeyValueObservingTest, TheInitialValueIsHeardOnceAndFirstHoweverItsReportMeetsAChange) {
  // Each step: 'r' registers, 's' sets the level to 1, 't' tells the change, 'l' runs the loading
  // thread, 'x' removes the registration.
  struct Case {
    const char* steps;
    std::vector<Heard> heard;
  };
  const std::vector<Case> cases = {
      {"rlst", {{true, 0}, {false, 1}}},  // the initial report, then the change
      {"rstl", {{true, 0}, {false, 1}}},  // a change told first brings the initial value before it
      {"srtl", {{true, 1}}},              // changed before, told after: the change is no news
      {"srlt", {{true, 1}}},
      {"rxlst", {}},  // removed before the initial report ran
  };
  for (const auto& c : cases) {
    Gauge gauge;
    auto listener = std::make_shared<Listener>();
    int context = 0;
    for (const char* step = c.steps; *step; ++step) {
      switch (*step) {
        case 'r':
          gauge.addObserver(listener, "level", kNewAndInitial, &context);
          break;
        case 's':
          gauge.set(1);
          break;
        case 't':
          gauge.tell();
          break;
        case 'l':
          gauge.runLoadingThread();
          break;
        case 'x':
          gauge.removeObserver(listener.get(), "level", &context);
          break;
      }
    }
    gauge.runLoadingThread();
    EXPECT_EQ(listener->heard(), c.heard) << c.steps;
  }
}

TEST(KeyValueObservingTest, WithoutTheInitialValueEveryChangeToldIsHeard) {
  Gauge gauge;
  auto listener = std::make_shared<Listener>();
  gauge.addObserver(listener, "level", media::KeyValueObservingOptionNew, nullptr);
  gauge.set(1);
  gauge.tell();
  gauge.tell();
  EXPECT_EQ(listener->heard(), (std::vector<Heard>{{false, 1}, {false, 1}}));
}

TEST(KeyValueObservingTest, ARegistrationRacedAgainstAChangeOnOtherThreadsHearsEachValueOnce) {
  for (int round = 0; round < 300; ++round) {
    Gauge gauge;
    gauge.onThreads = true;
    auto listener = std::make_shared<Listener>();
    std::thread changer([&gauge] {
      gauge.set(1);
      gauge.tell();
    });
    gauge.addObserver(listener, "level", kNewAndInitial, nullptr);
    changer.join();
    for (auto& thread : gauge.threads) thread.join();

    const auto heard = listener->heard();
    ASSERT_FALSE(heard.empty()) << "round " << round;
    EXPECT_TRUE(heard.front().initial) << "round " << round;
    EXPECT_EQ(heard.back().level, 1) << "round " << round;
    for (std::size_t i = 1; i < heard.size(); ++i) {
      EXPECT_FALSE(heard[i].initial) << "round " << round;
      EXPECT_NE(heard[i].level, heard[i - 1].level) << "round " << round;
    }
  }
}

}  // namespace
