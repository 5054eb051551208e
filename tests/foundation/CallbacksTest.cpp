#include "platform/foundation/Callbacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/foundation/ThreadCheck.h"

namespace {

static_assert(!std::is_copy_constructible_v<ns::OnceCallback<void()>>);
static_assert(std::is_nothrow_move_constructible_v<ns::OnceCallback<void()>>);

// A receiver with a base, as screens are: weak_from_this() gives the base.
struct Base : std::enable_shared_from_this<Base> {
  virtual ~Base() = default;
};
// What it hears goes to a log that outlives it.
struct Receiver : Base {
  explicit Receiver(std::vector<std::string>& log) : heard(log) {}
  void hear(const std::string& what, int times) { heard.push_back(what + "x" + std::to_string(times)); }
  void ping() const { heard.push_back("ping"); }
  void named(const std::string& what) { heard.push_back(what); }
  std::vector<std::string>& heard;
};

TEST(OnceCallbackTest, RunsOnceAndLetsGoOfWhatItHeldBeforeItsCallEnds) {
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watched = held;
  bool releasedDuringCall = false;
  ns::OnceCallback<int(int)> add = [held = std::move(held), &watched, &releasedDuringCall](int n) {
    releasedDuringCall = watched.expired();
    return *held + n;
  };
  ASSERT_TRUE(add);
  EXPECT_EQ(add.run(3), 10);
  EXPECT_FALSE(releasedDuringCall) << "the capture went before the call";
  EXPECT_TRUE(watched.expired()) << "the capture outlived the run";
  EXPECT_FALSE(add);
  EXPECT_TRUE(add.hasRun());

  // Moving hands the one run to the new owner.
  int runs = 0;
  ns::OnceCallback<void()> first = [&runs] { ++runs; };
  ns::OnceCallback<void()> second = std::move(first);
  EXPECT_FALSE(first);
  second.run();
  EXPECT_EQ(runs, 1);
}

// A second run is a fault that fails loudly in a checked build (run in a child process).
TEST(OnceCallbackDeathTest, ASecondRunAbortsInACheckedBuild) {
  if (!ns::kThreadChecksEnabled) GTEST_SKIP() << "release builds log the second run and drop it";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        ns::OnceCallback<void(int)> done = [](int) {};
        done.run(1);
        done.run(2);
      },
      "a once-callback made at .*CallbacksTest.cpp:[0-9]+ ran a second time");
  EXPECT_DEATH(
      {
        ns::OnceCallback<void()> never;
        never.run();
      },
      "a once-callback never set ran with nothing to run");
}

TEST(BindWeakTest, ACallReachesALiveReceiverAndIsDroppedOnceItIsGone) {
  std::vector<std::string> heard;
  auto receiver = std::make_shared<Receiver>(heard);
  const std::weak_ptr<Base> weakBase = receiver->weak_from_this();
  std::weak_ptr<Receiver> watched = receiver;

  // From a shared_ptr, from the base's weak_ptr, with an argument bound ahead of the caller's.
  auto fromShared = ns::bindWeak(receiver, &Receiver::hear);
  auto fromBase = ns::bindWeak(weakBase, &Receiver::hear, std::string("bound"));
  auto constOperation = ns::bindWeak(watched, &Receiver::ping);
  fromShared("direct", 1);
  fromBase(2);
  constOperation();
  EXPECT_EQ(heard, (std::vector<std::string>{"directx1", "boundx2", "ping"}));

  // The bound calls hold nothing of the receiver: dropping the last owner destroys it.
  receiver.reset();
  EXPECT_TRUE(watched.expired());
  fromShared("late", 3);
  fromBase(4);
  constOperation();
  EXPECT_EQ(heard.size(), 3u) << "a call reached a destroyed receiver";

  // It fits where a std::function or a once-callback is asked for.
  heard.clear();
  auto again = std::make_shared<Receiver>(heard);
  std::function<void(int)> asFunction = ns::bindWeak(again, &Receiver::hear, std::string("f"));
  ns::OnceCallback<void(int)> asOnce = ns::bindWeak(again, &Receiver::hear, std::string("o"));
  asFunction(1);
  asOnce.run(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"fx1", "ox2"}));
}

// A reply handler that ignores what the caller gives is bound as it is: the operation takes the
// leading arguments it wants, after the bound ones, and the rest are dropped.
TEST(BindWeakTest, AnOperationThatWantsFewerArgumentsTakesTheLeadingOnes) {
  std::vector<std::string> heard;
  auto receiver = std::make_shared<Receiver>(heard);
  const std::weak_ptr<Base> weakBase = receiver->weak_from_this();

  std::function<void(const std::string&, int, double)> three = ns::bindWeak(weakBase, &Receiver::hear);
  std::function<void(const std::string&, int)> oneOfTwo = ns::bindWeak(receiver, &Receiver::named);
  std::function<void(const std::string&, int)> noneOfTwo = ns::bindWeak(receiver, &Receiver::ping);
  ns::OnceCallback<void(int)> boundThenNone = ns::bindWeak(receiver, &Receiver::named, std::string("bound"));
  std::function<void(int)> boundThenOne = ns::bindWeak(receiver, &Receiver::hear, std::string("b"));
  three("all", 2, 0.5);
  oneOfTwo("first", 9);
  noneOfTwo("ignored", 9);
  boundThenNone.run(9);
  boundThenOne(4);
  EXPECT_EQ(heard, (std::vector<std::string>{"allx2", "first", "ping", "bound", "bx4"}));

  receiver.reset();
  three("late", 1, 0);
  oneOfTwo("late", 1);
  noneOfTwo("late", 1);
  EXPECT_EQ(heard.size(), 5u) << "a call reached a destroyed receiver";
}

// A control hands its actions the sender as the base class; a handler that wants the switch it is
// binds as it is. The cast is checked: a sender of another class never arrives as the wrong type.
struct Sender {
  virtual ~Sender() = default;
};
struct Toggle : Sender {
  bool on = true;
};
struct Knob : Sender {};
struct ToggleWatcher : std::enable_shared_from_this<ToggleWatcher> {
  void toggled(Toggle& toggle) { seen.push_back(toggle.on); }
  void toggledWithTag(int tag, const Toggle& toggle) { seen.push_back(tag == 7 && toggle.on); }
  std::vector<bool> seen;
};

TEST(BindWeakTest, AParameterOfADerivedClassTakesTheCallersBaseReferenceChecked) {
  auto watcher = std::make_shared<ToggleWatcher>();
  std::function<void(Sender&)> action = ns::bindWeak(watcher, &ToggleWatcher::toggled);
  std::function<void(const Sender&, int)> tagged = ns::bindWeak(watcher, &ToggleWatcher::toggledWithTag, 7);
  Toggle toggle;
  action(toggle);
  toggle.on = false;
  tagged(toggle, 0);
  EXPECT_EQ(watcher->seen, (std::vector<bool>{true, false}));

  Knob knob;
  EXPECT_THROW(action(knob), std::bad_cast);
  EXPECT_EQ(watcher->seen.size(), 2u) << "a sender of another class reached the handler";
}

// weakFrom gives a handle of the object's own class where weak_from_this() gives the base's, and
// keeps nothing of it.
TEST(WeakFromTest, TheHandleIsOfTheObjectsOwnClassAndHoldsNothing) {
  std::vector<std::string> heard;
  auto receiver = std::make_shared<Receiver>(heard);
  const std::weak_ptr<Receiver> weak = ns::weakFrom(receiver.get());
  EXPECT_EQ(weak.lock(), receiver);
  receiver.reset();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
