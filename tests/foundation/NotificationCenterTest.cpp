/*
 * Tests the process-wide default NotificationCenter: delivery filtered by name and by sender,
 * observer lifetime tied to the token that addObserver returns, delivery on the posting thread,
 * and an attachment carried through std::any. Each token is a local of its test, so every
 * registration ends before the locals its closure captures go away.
 */
#include <thread>

#include "platform/foundation/NotificationCenter.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::test::EnvironmentTest;

class NotificationCenterTest : public EnvironmentTest {
protected:
  ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
};

TEST_F(NotificationCenterTest, DeliversByNameAndSenderUntilTheTokenGoes) {
  int fromAnyone = 0, fromA = 0;
  int a = 0, b = 0;
  std::string lastInfo;
  auto any = center.addObserver("kThing", [&](const ns::Notification& n) {
    ++fromAnyone;
    lastInfo = ns::stringForKey(n.userInfo, "kVideo").value_or("");
  });
  {
    auto onlyA = center.addObserver(
        "kThing", [&](const ns::Notification&) { ++fromA; }, &a);
    center.post("kThing", &a, {{"kVideo", "v1"}});
    center.post("kThing", &b);
    center.post("kOther", &a);
  }
  center.post("kThing", &a);
  // The unfiltered observer counts the three "kThing" posts but not "kOther". The observer bound
  // to &a counts only the first, because the last post comes after its token was destroyed.
  // lastInfo ends empty because that last post had no "kVideo".
  EXPECT_EQ(fromAnyone, 3);
  EXPECT_EQ(fromA, 1);
  EXPECT_EQ(lastInfo, "");
}

TEST_F(NotificationCenterTest, DeliversOnThePostingThreadAndSkipsObserversRemovedDuringDelivery) {
  std::thread::id deliveredOn;
  ns::ObserverToken second;
  int secondCalls = 0;
  auto first = center.addObserver("kX", [&](const ns::Notification&) {
    deliveredOn = std::this_thread::get_id();
    // The second observer's token is dropped inside the first observer's delivery. secondCalls
    // staying 0 requires the center to skip it for this very post.
    second.reset();
  });
  second = center.addObserver("kX", [&](const ns::Notification&) { ++secondCalls; });
  std::thread poster([&] { center.post("kX"); });
  auto posterId = poster.get_id();
  poster.join();
  EXPECT_EQ(deliveredOn, posterId);
  EXPECT_EQ(secondCalls, 0);
}

TEST_F(NotificationCenterTest, CarriesAnAttachedObject) {
  auto video = std::make_shared<std::string>("a video");
  std::shared_ptr<std::string> received;
  auto token = center.addObserver("kPost", [&](const ns::Notification& n) {
    received = std::any_cast<std::shared_ptr<std::string>>(n.attachment);
  });
  // Sender and userInfo are null and only the attachment is passed. The observer casts it back to
  // the exact shared_ptr type, so received shares ownership with video.
  center.post("kPost", nullptr, nullptr, video);
  EXPECT_EQ(received, video);
}

}  // namespace
