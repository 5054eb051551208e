/*
 * Connects ScreenTest to a service in this process. The constructor sends every loader request
 * through a memory transport, reshapes it into the service's request form, and turns the service's
 * reply, or its absence, back into a transport answer. Each input helper goes through act, which
 * records what the finder said and settles before reporting. Snapshots describe the windows or one
 * view, may strip frames, and compare against a file named from the flags and the device profile.
 */
#include "tests/support/ScreenTest.h"

#include <cmath>

#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/system/DeviceProfile.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/OnScreen.h"
#include "tests/support/Snapshot.h"

namespace zarn::test {

namespace {

// Whole numbers print without a point. Others lose std::to_string's trailing zeros: 2.5 gives
// "2.500000", then "2.5".
std::string wholeOrDecimal(double value) {
  if (value == std::floor(value)) return std::to_string(static_cast<long long>(value));
  std::string text = std::to_string(value);
  while (text.back() == '0') text.pop_back();
  return text;
}

// The request as zarn-service's HTTP side hands it to the routes.
service::Request serviceRequest(const ns::SentRequest& sent) {
  service::Request request;
  request.method = sent.method;
  request.target = sent.target;
  // With no '?', find returns npos and the whole target becomes the path.
  request.path = sent.target.substr(0, sent.target.find('?'));
  request.headers = sent.headers;
  request.body = sent.body;
  if (!sent.header("Host")) {
    if (auto url = ns::URL::parse(sent.url)) {
      const auto port = url->port();
      request.headers.emplace_back("Host", url->host() + (port ? ":" + std::to_string(*port) : std::string()));
    }
  }
  return request;
}

ns::MemoryTransport::Answer transportAnswer(const std::optional<service::Reply>& reply) {
  // No reply stands for a dropped connection, so the client sees ConnectionLost.
  if (!reply) return ns::MemoryTransport::failure(ns::URLErrorCode::ConnectionLost);
  ns::MemoryTransport::Answer answer;
  answer.status = reply->status;
  answer.headers = reply->headers;
  answer.headers.emplace_back("Content-Type", reply->contentType);
  answer.body = reply->body;
  return answer;
}

std::string snapshotName(std::string_view name, unsigned how) {
  std::string file(name);
  if (how & PerDevice) file += "@" + deviceName();
  if (how & WithoutFrames) file += ".content";
  return file;
}

::testing::AssertionResult compare(std::string described, std::string_view name, unsigned how, const char* testFile) {
  if (how & WithoutFrames) described = withoutFrames(described);
  return matchesFile(described, snapshotFile(snapshotName(name, how), testFile));
}

}  // namespace

std::string deviceName() {
  const auto& profile = sys::currentDeviceProfile();
  return std::string(profile.idiom == sys::UserInterfaceIdiom::Pad ? "pad-" : "phone-") +
         wholeOrDecimal(profile.screenSize.width) + "x" + wholeOrDecimal(profile.screenSize.height) + "@" +
         wholeOrDecimal(profile.scale);
}

std::string withoutFrames(std::string_view described) {
  std::string out;
  out.reserve(described.size());
  while (!described.empty()) {
    const std::size_t end = described.find('\n');
    std::string_view line = described.substr(0, end);
    // "<indent><type> {{x, y}, {w, h}} ...": the frame is the first brace pair of the line.
    const std::size_t open = line.find(" {{");
    // When " {{" is missing, close stays npos. A line with " {{" but no later "}}" is also kept
    // whole.
    const std::size_t close = open == std::string_view::npos ? open : line.find("}}", open);
    if (close != std::string_view::npos) {
      out.append(line.substr(0, open));
      // Cuts from the space before "{{" through "}}": "  Label {{0, 0}, {10, 20}} text" becomes "
      // Label text".
      out.append(line.substr(close + 2));
    } else {
      out.append(line);
    }
    // A final line without a newline ends the loop without adding one, so the input's trailing
    // newline, or lack of one, is kept.
    if (end == std::string_view::npos) break;
    out += '\n';
    described.remove_prefix(end + 1);
  }
  return out;
}

ScreenTest::ScreenTest() {
  service.serveWithoutSocket(kServiceAddress);
  service::addStandardRoutes(service);
  // The handler captures this; the destructor moves the loader to another transport before the
  // service goes away.
  transport->answerWith(
      "*", "*", [this](const ns::SentRequest& sent) { return transportAnswer(service.answer(serviceRequest(sent))); });
  ns::URLLoader::useTransport(transport);
  for (const auto& key : ns::Settings::baseUrlKeys()) ns::Settings::setForTesting(key, kServiceAddress);
}

ScreenTest::~ScreenTest() {
  // Replies still on their way reach the service no more, and what the screens send while they
  // go away (a timer due in the last turns) finds the service closed, never the network.
  auto closed = std::make_shared<ns::MemoryTransport>();
  // Installed before the window is dropped and the loops drained, so requests sent during teardown
  // fail with CannotConnect instead of reaching this test's service.
  closed->answer("*", "*", ns::MemoryTransport::failure(ns::URLErrorCode::CannotConnect));
  ns::URLLoader::useTransport(closed);
  window_.reset();
  // Drains whatever dropping the window scheduled while the closed transport is in place.
  env.runUntilIdle();
}

std::shared_ptr<ui::Window> ScreenTest::show(const std::shared_ptr<ui::ViewController>& controller) {
  window_ = showControllerOnScreen(controller);
  settle();
  return window_;
}

std::shared_ptr<ui::NavigationController> ScreenTest::showInNavigation(
    const std::shared_ptr<ui::ViewController>& controller) {
  auto nav = ui::NavigationController::create(controller);
  show(nav);
  return nav;
}

::testing::AssertionResult ScreenTest::snapshot(std::string_view name, unsigned how, const char* testFile) const {
  return compare(ui::describeWindows(), name, how, testFile);
}

::testing::AssertionResult ScreenTest::snapshot(const std::shared_ptr<ui::View>& view, std::string_view name,
                                                unsigned how, const char* testFile) const {
  if (!view) return ::testing::AssertionFailure() << "no view for snapshot " << name;
  return compare(ui::describe(view), name, how, testFile);
}

// Every input helper goes through here. The outcome's text is kept for said() even on failure, and
// settling runs before the result is judged, so a failed action's side effects are still drained.
template <class Action>
::testing::AssertionResult ScreenTest::act(Action&& action) {
  const ui::Outcome outcome = action();
  said_ = outcome.said;
  settle();
  if (!outcome) return ::testing::AssertionFailure() << outcome.said;
  return ::testing::AssertionSuccess() << outcome.said;
}

::testing::AssertionResult ScreenTest::tap(std::string_view text) {
  return act([&] { return ui::tapShowing(text); });
}

::testing::AssertionResult ScreenTest::tapTagged(int tag) {
  return act([&] { return ui::tapTagged(tag); });
}

::testing::AssertionResult ScreenTest::tapRow(int section, int row) {
  return act([&] { return ui::tapRow(section, row); });
}

::testing::AssertionResult ScreenTest::tapAt(ui::Point screenPoint) {
  return act([&] { return ui::tapScreenPoint(screenPoint); });
}

::testing::AssertionResult ScreenTest::type(std::string_view text) {
  return act([&] { return ui::typeKeys(text); });
}

::testing::AssertionResult ScreenTest::paste(std::string_view text) {
  return act([&] { return ui::pasteText(text); });
}

::testing::AssertionResult ScreenTest::pressReturn() {
  return act([] { return ui::pressReturnKey(); });
}

::testing::AssertionResult ScreenTest::clearField() {
  return act([] { return ui::clearField(); });
}

::testing::AssertionResult ScreenTest::backspace(int times) {
  return act([&] { return ui::pressBackspace(times); });
}

::testing::AssertionResult ScreenTest::drag(ui::Point from, ui::Point to, double seconds) {
  // Each step the gesture asks for advances the manual clock, so the drag takes its seconds
  // without any real-time wait.
  return act(
      [&] { return ui::dragOnScreen(from, to, seconds, [this](ns::Duration step) { env.fastForwardBy(step); }); });
}

::testing::AssertionResult ScreenTest::pinch(ui::Point centre, double scale) {
  return act([&] { return ui::pinchOnScreen(centre, scale); });
}

::testing::AssertionResult ScreenTest::pick(std::string_view choice) {
  return act([&] { return ui::pick(choice); });
}

}  // namespace zarn::test
