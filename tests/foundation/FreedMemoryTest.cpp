// When a shared value's letting go asks the heap to hand memory back. (That the memory does go
// back is measured on malloc itself, outside the sanitizers: probes/FreedMemoryProbe.cpp.)
#include <memory>

#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

namespace {

class FreedMemoryTest : public zarn::test::EnvironmentTest {};

constexpr std::size_t kLargeText = ns::kJSONReaderKeptTextBytes + 1;

// The main loop does nothing for memory while no large value goes: a value from a text the reader
// keeps buffers for posts nothing, held or let go.
TEST_F(FreedMemoryTest, ASmallValueLetGoAsksForNothing) {
  auto shared = ns::shareReadValue(ns::readJSON(R"({"result":[1,2,3]})").value, ns::kJSONReaderKeptTextBytes);
  EXPECT_EQ(ns::RunLoop::main().runReady(), 0u);
  shared.reset();
  EXPECT_EQ(ns::RunLoop::main().runReady(), 0u);
}

// A large value asks when its last holder lets go, not before (an entry kept by an entity holds
// it), and values let go together ask once; one let go after that trim asks again.
TEST_F(FreedMemoryTest, LargeValuesLetGoAskOnceWhenTheirLastHolderGoes) {
  auto first = ns::shareReadValue(ns::readJSON(R"({"result":[{"title":"one"}]})").value, kLargeText);
  auto second = ns::shareReadValue(ns::readJSON(R"([2])").value, kLargeText);
  std::shared_ptr<const ns::Value> entry(first, &first->at("result").at(0));
  first.reset();
  EXPECT_EQ(ns::RunLoop::main().runReady(), 0u) << "an entry still holds the value";
  entry.reset();
  second.reset();
  EXPECT_EQ(ns::RunLoop::main().runReady(), 1u);

  auto third = ns::shareReadValue(ns::readJSON(R"([3])").value, kLargeText);
  third.reset();
  EXPECT_EQ(ns::RunLoop::main().runReady(), 1u);
}

}  // namespace
