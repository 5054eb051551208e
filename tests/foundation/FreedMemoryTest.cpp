// When reading and letting go of values ask the heap to hand memory back, and when that trim runs.
// (That the memory does go back is measured on malloc itself, outside the sanitizers:
// probes/FreedMemoryProbe.cpp.)
#include <future>
#include <memory>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

namespace {

class FreedMemoryTest : public zarn::test::EnvironmentTest {
protected:
  // How many trims the main loop runs from now until nothing is ready.
  std::uint64_t trimsUntilIdle() {
    const std::uint64_t before = ns::freedMemoryTrims();
    env.runUntilIdle();
    return ns::freedMemoryTrims() - before;
  }
};

// A reply a little over the line: a page of a result beside an object the caller drops.
std::string largeReply() {
  std::string text = R"({"result":[{"title":"one"}],"counts":{)";
  for (int i = 0; text.size() <= ns::kLargeJSONTextBytes; ++i) text += "\"c" + std::to_string(1000000 + i) + "\":1,";
  text.back() = '}';
  return text + "}";
}

// Nothing is trimmed for the replies the app usually meets: a small one read and its value shared
// and let go asks for nothing.
TEST_F(FreedMemoryTest, ASmallReplyReadAndLetGoAsksForNothing) {
  const std::string text = R"({"result":[1,2,3]})";
  auto shared = ns::shareReadValue(ns::readJSON(text).value, text.size());
  EXPECT_EQ(trimsUntilIdle(), 0u);
  shared.reset();
  EXPECT_EQ(trimsUntilIdle(), 0u);
}

// A large read, by any reader, gives back what it freed while its value is still held: read on the
// main thread, the trim waits behind the work that was posted after it (the reply's completion
// and what that sets going) and runs once.
TEST_F(FreedMemoryTest, ALargeReadByAnyReaderTrimsOnceTheLoopHasSettledWhileItsValueIsHeld) {
  const std::string text = largeReply();
  struct Read {
    const char* reader;
    ns::JSONResult (*read)(std::string_view);
  };
  for (const Read& each : {Read{"strict", ns::readJSON}, Read{"lenient", ns::readJSONLenient}}) {
    SCOPED_TRACE(each.reader);
    const ns::JSONResult held = each.read(text);
    ASSERT_TRUE(held.ok()) << held.error;
    std::uint64_t trimsBeforeCompletion = 0, trimsBeforeItsFollowUp = 0;
    ns::dispatchMain([&] {
      trimsBeforeCompletion = ns::freedMemoryTrims();
      ns::dispatchMain([&] { trimsBeforeItsFollowUp = ns::freedMemoryTrims(); });
    });
    const std::uint64_t before = ns::freedMemoryTrims();
    EXPECT_EQ(trimsUntilIdle(), 1u);
    EXPECT_EQ(trimsBeforeCompletion, before);
    EXPECT_EQ(trimsBeforeItsFollowUp, before);
    EXPECT_EQ(held.value.at("result").size(), 1u);
  }
}

// A reply read on a global queue: its trim waits for the reading task to end (the completion it
// posts comes first, however long the task takes after reading), then for the main loop to run
// that completion. Reads on several workers at once are one trim.
TEST_F(FreedMemoryTest, AReplyReadOnAWorkerTrimsAfterItsCompletionHasRun) {
  const std::string text = largeReply();
  std::promise<void> read, goOn;
  std::shared_future<void> goOnLater = goOn.get_future().share();
  std::uint64_t trimsAtCompletion = 99;
  ns::dispatchGlobal([&] {
    ns::JSONResult reply = ns::readJSON(text);
    read.set_value();
    goOnLater.wait();  // what the task does after reading (the result taken, the rest dropped)
    ns::dispatchMain([&, value = std::move(reply.value)] { trimsAtCompletion = ns::freedMemoryTrims(); });
  });
  read.get_future().wait();
  const std::uint64_t before = ns::freedMemoryTrims();
  ns::RunLoop::main().runUntilIdle();
  EXPECT_EQ(ns::freedMemoryTrims(), before) << "trimmed while the reading task was still at work";
  goOn.set_value();
  EXPECT_EQ(trimsUntilIdle(), 1u);
  EXPECT_EQ(trimsAtCompletion, before);

  for (int i = 0; i < 3; ++i) {
    ns::dispatchGlobal([&] { EXPECT_TRUE(ns::readJSON(text).ok()); });
  }
  ns::waitForGlobalQueues();
  EXPECT_EQ(trimsUntilIdle(), 1u);
}

// A value shared from a large read asks again when its last holder lets go, not before (an entry
// kept by an entity holds it), and values let go together ask once.
TEST_F(FreedMemoryTest, LargeValuesLetGoAskOnceWhenTheirLastHolderGoes) {
  const std::size_t large = ns::kLargeJSONTextBytes + 1;
  auto first = ns::shareReadValue(ns::readJSON(R"({"result":[{"title":"one"}]})").value, large);
  auto second = ns::shareReadValue(ns::readJSON(R"([2])").value, large);
  std::shared_ptr<const ns::Value> entry(first, &first->at("result").at(0));
  first.reset();
  EXPECT_EQ(trimsUntilIdle(), 0u) << "an entry still holds the value";
  entry.reset();
  second.reset();
  EXPECT_EQ(trimsUntilIdle(), 1u);

  auto third = ns::shareReadValue(ns::readJSON(R"([3])").value, large);
  ns::dispatchGlobal([third = std::move(third)] {});  // let go on a worker, as a task's capture
  ns::waitForGlobalQueues();
  EXPECT_EQ(trimsUntilIdle(), 1u);
}

}  // namespace
