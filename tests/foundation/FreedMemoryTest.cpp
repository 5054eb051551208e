// What a large reply's value takes goes back to the system once its last holder lets it go,
// whichever thread read it. Measured as resident memory, as the app would hold it; the heap is set
// as the application sets it before anything else runs.
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

namespace {

[[maybe_unused]] const bool heapSetAsTheApplicationSetsIt = (ns::setHeapThresholds(), true);

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif
#else
constexpr bool kSanitizerAllocator = false;
#endif

long long residentKB() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0, pages = 0;
  statm >> size >> pages;
  return pages * ::sysconf(_SC_PAGESIZE) / 1024;
}

// A list reply of `videos` records of about 800 bytes each, most of it in strings too long to
// sit inside their value: a value of millions of small blocks.
std::string largeListReply(int videos) {
  std::string text = R"({"success":true,"result":[)";
  for (int i = 0; i < videos; ++i) {
    const std::string n = std::to_string(i);
    text += (i ? "," : "");
    text += R"({"isrc":"USUV713)" + n + R"(","title":"A Song Title Number )" + n +
            R"(","image_url":"http://images.example/video/USUV713)" + n +
            R"(/image.jpg","viewcount":)" + n + R"(,"artists_main":[{"id":)" + n +
            R"(,"name":"The Main Artist","url_safename":"the-main-artist"}],"genres":["Pop","Dance"],)" +
            R"("description":"The official music video of the song, shot on location over two days.",)" +
            R"("copyright":"(C) 2013 A Record Label, a division of A Music Group","label":"A Record Label"})";
  }
  return text + "]}";
}

class FreedMemoryTest : public zarn::test::EnvironmentTest {};

// Read on a worker (which lives on, as the network's threads do), held on the main thread across
// turns of its loop, then let go there: first the reply's record, last an entry of it that an
// entity kept. Nothing trims by hand.
TEST_F(FreedMemoryTest, AValueReadOnAWorkerAndLetGoLaterLeavesItsMemoryWithTheSystem) {
  if (kSanitizerAllocator) GTEST_SKIP() << "the sanitizer's allocator stands in for malloc";
  const std::string text = largeListReply(25000);
  ASSERT_GT(text.size(), ns::kJSONReaderKeptTextBytes);
  const long long before = residentKB();

  std::promise<std::shared_ptr<const ns::Value>> handedOver;
  std::promise<void> measured;
  std::thread worker([&] {
    ns::JSONResult read = ns::readJSON(text);
    handedOver.set_value(ns::shareReadValue(std::move(read.value), text.size()));
    measured.get_future().wait();
  });
  std::shared_ptr<const ns::Value> record = handedOver.get_future().get();
  ASSERT_EQ(record->at("result").size(), 25000u);
  const long long withValue = residentKB() - before;
  ns::RunLoop::main().runUntilIdle();

  std::shared_ptr<const ns::Value> entry(record, &record->at("result").at(0));
  record.reset();
  ns::RunLoop::main().runUntilIdle();
  EXPECT_GT(residentKB() - before, withValue / 2) << "an entry still holds the whole value";
  entry.reset();
  ns::RunLoop::main().runUntilIdle();
  const long long left = residentKB() - before;
  measured.set_value();
  worker.join();

  EXPECT_GT(withValue, 40 * 1024) << "the value should take tens of MB";
  EXPECT_LT(left, 2 * 1024) << "KB still resident of the " << withValue << " KB the value took";
}

// A value read from a text the reader keeps buffers for is shared as any other: its letting go
// asks for nothing.
TEST_F(FreedMemoryTest, ASmallValueLetGoPostsNothing) {
  const std::string text = R"({"result":[1,2,3]})";
  auto shared = ns::shareReadValue(ns::readJSON(text).value, text.size());
  ASSERT_EQ(shared->at("result").size(), 3u);
  shared.reset();
  EXPECT_EQ(ns::RunLoop::main().runReady(), 0u);
}

}  // namespace
