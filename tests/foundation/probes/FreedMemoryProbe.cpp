// What a large reply's value takes goes back to the system once its last holder lets it go, on
// whichever thread it was read. A program of its own, built without the sanitizers (whose
// allocator stands in for malloc in the test programs), with the heap set as the application
// sets it before anything else runs. Exits 0 when the memory went back; prints the figures.
//
// The value is read on a worker that lives on (as the app's workers do), held on the main thread
// across turns of its loop, then let go there: first the reply's record, last an entry of it that
// an entity kept. Nothing trims by hand. Resident memory is the measure, never time.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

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

bool check(bool holds, const char* what) {
  if (!holds) std::printf("FAILED: %s\n", what);
  return holds;
}

}  // namespace

int main() {
  ns::setHeapThresholds();
  auto& loop = ns::RunLoop::main();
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
  const long long withValue = residentKB() - before;
  loop.runUntilIdle();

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
  bool ok = check(whole, "the reply read whole");
  ok = check(text.size() > ns::kJSONReaderKeptTextBytes, "the text is larger than the reader keeps buffers for") && ok;
  ok = check(withValue > 40 * 1024, "the value takes tens of MB") && ok;
  ok = check(withEntry > withValue / 2, "an entry still holding the value keeps it") && ok;
  ok = check(left < 2 * 1024, "under 2 MB left once the last holder let go") && ok;
  return ok ? 0 : 1;
}
