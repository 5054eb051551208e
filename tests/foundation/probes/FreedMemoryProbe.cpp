// What reading a large reply frees goes back to the system once the app has settled, while its
// value is still held, whichever reader read it; and what its value takes goes back once its last
// holder lets it go, on whichever thread it was read. A program of its own, built without the
// sanitizers (whose allocator stands in for malloc in the test programs), with the heap set as the
// application sets it before anything else runs. Exits 0 when the memory went back; prints the
// figures.
//
// First, a reply of 4 MB read on a global queue with the plain reader: its page of results kept
// by the main thread, the wide object beside it dropped where it was read. Then a 20 MB value read
// on a worker that lives on (as the app's workers do), held on the main thread across turns of its
// loop, then let go there: first the reply's record, last an entry of it that an entity kept.
// Nothing trims by hand. Resident memory is the measure, never time.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"

namespace {

long long residentKB() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0, pages = 0;
  statm >> size >> pages;
  return pages * ::sysconf(_SC_PAGESIZE) / 1024;
}

// A list reply of `videos` records of about 430 bytes each, most of it in strings too long to
// sit inside their value: a value of millions of small blocks.
std::string largeListReply(int videos) {
  std::string text = R"({"success":true,"result":[)";
  for (int i = 0; i < videos; ++i) {
    const std::string n = std::to_string(i);
    text += (i ? "," : "");
    text += R"({"isrc":"USUV713)" + n + R"(","title":"A Song Title Number )" + n +
            R"(","image_url":"http://images.example/video/USUV713)" + n + R"(/image.jpg","viewcount":)" + n +
            R"(,"artists_main":[{"id":)" + n +
            R"(,"name":"The Main Artist","url_safename":"the-main-artist"}],"genres":["Pop","Dance"],)" +
            R"("description":"The official music video of the song, shot on location over two days.",)" +
            R"("copyright":"(C) 2013 A Record Label, a division of A Music Group","label":"A Record Label"})";
  }
  return text + "]}";
}

// A page of 40 videos and, beside its "result", an object of members up to `bytes` in all.
std::string pageWithWideObject(std::size_t bytes) {
  std::string text = largeListReply(40);
  text.pop_back();
  text += R"(,"counts":{)";
  for (int i = 0; text.size() + 20 < bytes; ++i) text += "\"c" + std::to_string(1000000 + i) + "\":1,";
  text.back() = '}';
  return text + "}";
}

bool check(bool holds, const char* what) {
  if (!holds) std::printf("FAILED: %s\n", what);
  return holds;
}

// The 4 MB reply through the plain reader on a global queue, its page kept: true when what
// reading it freed went back.
bool pageKeptFromAWideReply(ns::RunLoop& loop) {
  const std::string text = pageWithWideObject(4'000'000);
  const long long before = residentKB();
  std::shared_ptr<ns::Value> page;
  ns::dispatchGlobal([&] {
    ns::JSONResult read = ns::readJSON(text);
    ns::Value result = std::move(read.value.at("result"));
    read = {};  // the rest of the reply dropped where it was read
    ns::dispatchMain([&, kept = std::make_shared<ns::Value>(std::move(result))] { page = kept; });
  });
  ns::waitForGlobalQueues();
  loop.runUntilIdle();
  const long long left = residentKB() - before;
  std::printf("text %zu KB; resident beside before, the page of 40 held: %lld KB\n", text.size() / 1024, left);
  bool ok = check(page && page->size() == 40, "the page read whole");
  ok = check(text.size() > ns::kLargeJSONTextBytes, "the text is a large one") && ok;
  return check(left < 2 * 1024, "under 2 MB left with the page held") && ok;
}

}  // namespace

int main() {
  ns::setHeapThresholds();
  auto& loop = ns::RunLoop::main();
  const bool pageOk = pageKeptFromAWideReply(loop);

  const std::string text = largeListReply(25000);
  const long long before = residentKB();

  std::promise<std::shared_ptr<const ns::Value>> handedOver;
  std::promise<void> measured;
  std::thread worker([&] {
    ns::JSONResult read = ns::readJSON(text);
    handedOver.set_value(ns::shareReadValue(std::move(read.value), text.size()));
    measured.get_future().wait();
  });
  std::shared_ptr<const ns::Value> record = handedOver.get_future().get();
  const bool whole = record->is_object() && record->at("result").size() == 25000;
  loop.runUntilIdle();  // what reading freed goes back; the value stays
  const long long withValue = residentKB() - before;

  std::shared_ptr<const ns::Value> entry(record, &record->at("result").at(0));
  record.reset();
  loop.runUntilIdle();
  const long long withEntry = residentKB() - before;
  entry.reset();
  loop.runUntilIdle();
  const long long left = residentKB() - before;
  measured.set_value();
  worker.join();

  std::printf("text %zu KB; resident beside before: %lld KB with the value, %lld KB with one entry, %lld KB after\n",
              text.size() / 1024, withValue, withEntry, left);
  bool ok = check(whole, "the reply read whole") && pageOk;
  ok = check(text.size() > ns::kLargeJSONTextBytes, "the text is a large one") && ok;
  ok = check(withValue > 8 * 1024, "the value takes many MB") && ok;
  ok = check(withEntry > withValue / 2, "an entry still holding the value keeps it") && ok;
  ok = check(left < 2 * 1024, "under 2 MB left once the last holder let go") && ok;
  return ok ? 0 : 1;
}
