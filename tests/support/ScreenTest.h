#pragma once
// A screen on the manual clock, answered by zarn-service's own routes and fixtures without a
// socket: the in-memory transport hands every request to the service in this process, so replies
// come when the workers are idle (settle) and never after a real-time wait. What a screen shows is
// checked by snapshot.
//
//   class PostVideoTest : public zarn::test::ScreenTest {};
//   TEST_F(PostVideoTest, X) {
//     service.replaceFixture("GET", "/v1/recommendation/videos.json", "v1/recommendation/none.json");
//     auto nav = showInNavigation(PostVideoViewController::create(video, 101));
//     EXPECT_TRUE(snapshot("lists"));                         // tests/<area>/expected/lists.txt
//     EXPECT_TRUE(snapshot("lists", Snapshot::WithoutFrames)); // .../lists.content.txt
//     EXPECT_TRUE(snapshot("lists", Snapshot::PerDevice));     // .../lists@phone-320x480@2.txt
//   }
//
// The service is the one zarn-service runs (service::addStandardRoutes): change its answers with
// replaceRoute, replaceFixture and inject (status and dropped-connection faults; a delay fault
// would wait in real time), read what it received with requestsTo. A scripted answer on
// `transport` wins over the service.
//
// The test reaches the screen as a person does, through the finder the device shell uses
// (platform/ui/Find.h): tap("LOG IN"), tapTagged(7), tapRow(0, 40), type("secret") (one key per
// character, through the field's per-key check), paste("a b") (in one go), pressReturn(),
// clearField(), backspace(2), drag(from, to), pinch(centre, scale), pick("1990-05-17"). Each brings
// its target into reach as the shell does, settles afterwards and fails with what the shell would
// print; never call a control's handler or a delegate method in place of a touch. Web views fetch
// their pages from the service too once a test turns the web engine on
// (ui::WebView::setFetchesPages(true)); otherwise the test drives the page's side.
//
//   ASSERT_TRUE(tap("Password"));
//   ASSERT_TRUE(type("wrong"));
//   ASSERT_TRUE(pressReturn());

#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/foundation/MemoryTransport.h"
#include "platform/ui/Geometry.h"
#include "service/Service.h"
#include "tests/support/TestEnvironment.h"

namespace ui {
class NavigationController;
class View;
class ViewController;
class Window;
}  // namespace ui

namespace zarn::test {

// How a snapshot is taken; flags combine.
enum Snapshot : unsigned {
  WithFrames = 0,           // every view's frame, as ui::describe prints it
  WithoutFrames = 1u << 0,  // what the views show, frames left out: "<name>.content.txt"
  PerDevice = 1u << 1,      // a file for each device profile: "<name>@<device>.txt"
};

// The device profile in force as the device shell names it: "phone-320x480@2".
std::string deviceName();
// ui::describe's text with each view's frame left out.
std::string withoutFrames(std::string_view described);

class ScreenTest : public EnvironmentTest {
protected:
  // Where the base URLs point; the service names itself so in its replies.
  static constexpr const char* kServiceAddress = "http://zarn-service.test";

  ScreenTest();
  ~ScreenTest() override;

  // Runs the main loop and the workers until nothing is left: every reply asked for has arrived.
  void settle() { env.runUntilIdle(); }

  // The controller at the root of a visible key window the size of the main screen; it appears.
  std::shared_ptr<ui::Window> show(const std::shared_ptr<ui::ViewController>& controller);
  // The controller inside a navigation controller, shown so; the screen's replies have arrived.
  std::shared_ptr<ui::NavigationController> showInNavigation(const std::shared_ptr<ui::ViewController>& controller);

  // Every window of the application against tests/<area>/expected/<name>[...].txt.
  ::testing::AssertionResult snapshot(std::string_view name, unsigned how = WithFrames,
                                      const char* testFile = __builtin_FILE()) const;
  // One view's tree.
  ::testing::AssertionResult snapshot(const std::shared_ptr<ui::View>& view, std::string_view name,
                                      unsigned how = WithFrames, const char* testFile = __builtin_FILE()) const;

  // A person's hands: each acts, settles and answers what the device shell would print.
  ::testing::AssertionResult tap(std::string_view text);
  ::testing::AssertionResult tapTagged(int tag);
  ::testing::AssertionResult tapRow(int section, int row);
  ::testing::AssertionResult tapAt(ui::Point screenPoint);
  ::testing::AssertionResult type(std::string_view text);
  ::testing::AssertionResult paste(std::string_view text);
  ::testing::AssertionResult pressReturn();
  ::testing::AssertionResult clearField();
  ::testing::AssertionResult backspace(int times = 1);
  // The finger moves in even steps over `seconds` on the manual clock.
  ::testing::AssertionResult drag(ui::Point from, ui::Point to, double seconds = 0.3);
  ::testing::AssertionResult pinch(ui::Point centre, double scale);
  ::testing::AssertionResult pick(std::string_view choice);
  // What the last of these said ("tapped button \"LOG IN\"", a scroll that brought it into reach...).
  const std::string& said() const { return said_; }

  service::Service service;
  std::shared_ptr<ns::MemoryTransport> transport = std::make_shared<ns::MemoryTransport>();

private:
  template <class Action>
  ::testing::AssertionResult act(Action&& action);
  std::shared_ptr<ui::Window> window_;
  std::string said_;
};

}  // namespace zarn::test
