/*
 * Checks addOneTimeObserverBlock, which registers a block on a notification center for one name
 * and, optionally, one sender. The block runs for the first matching notification only and is then
 * released together with everything it captured. Also checks TemporaryNotificationObserver, which
 * passes a notification on to its callback only when one is set.
 */
#include "Classes/model/NotificationHelpers.h"

#include <memory>

#include "tests/support/TestEnvironment.h"

namespace {

using zarn::test::EnvironmentTest;

class NotificationHelpersTest : public EnvironmentTest {
protected:
  // The default center is shared, so both tests register and post on the same one.
  ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
};

TEST_F(NotificationHelpersTest, OneTimeObserverFiresOnceAndReleasesItsBlock) {
  int calls = 0;
  std::string seen;
  auto held = std::make_shared<int>(0);
  std::weak_ptr<int> watch = held;
  zarn::addOneTimeObserverBlock(center, nullptr, "kDone",
                                [&calls, &seen, held = std::move(held)](const ns::Notification& n) {
                                  ++calls;
                                  seen = ns::stringForKey(n.userInfo, "k").value_or("");
                                });
  // A notification with another name does not trigger the block.
  center.post("kOther");
  EXPECT_EQ(calls, 0);
  center.post("kDone", nullptr, {{"k", "first"}});
  center.post("kDone", nullptr, {{"k", "second"}});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, "first");
  EXPECT_TRUE(watch.expired());
}

TEST_F(NotificationHelpersTest, OneTimeObserverWaitsForItsSenderAndIsNotReenteredByItsBlock) {
  int a = 0, b = 0;
  int calls = 0;
  zarn::addOneTimeObserverBlock(center, &a, "kTick", [&](const ns::Notification&) {
    ++calls;
    // The block posts its own notification again. calls staying at 1 shows the observer no longer
    // answers by then.
    center.post("kTick", &a);
  });
  // A different sender is ignored, because the observer was added for &a.
  center.post("kTick", &b);
  EXPECT_EQ(calls, 0);
  center.post("kTick", &a);
  EXPECT_EQ(calls, 1);
}

TEST(TemporaryNotificationObserverTest, HandlesOnlyWithACallback) {
  zarn::TemporaryNotificationObserver observer;
  ns::Notification notification;
  notification.name = "kX";
  observer.handleNotification(notification);  // no callback: nothing happens
  std::string name;
  observer.callback = [&](const ns::Notification& n) { name = n.name; };
  observer.handleNotification(notification);
  EXPECT_EQ(name, "kX");
}

}  // namespace
