#pragma once
// The device shell: starts the application as the device would (ui::ApplicationLifecycle, on the
// real clock or a manual one) and then acts as the person holding the device, one command a line.
// After each command it runs the main loop until nothing is ready and no work is in flight (bounded
// in real time; the fires of repeating timers do not count), and prints what happened.
//
// Commands:
//   describe                 the windows and the alerts or sheets that are up, and what can be touched
//                            (a disabled control marked "(disabled)")
//   tap TEXT | tap #TAG      taps what shows TEXT (or carries TAG): an alert's button, a control, a
//                            segment by its title, a bar or toolbar item, a table row where it shows,
//                            a text field by its placeholder, a menu row by its label, a switch by the
//                            label of its row; by tag, any view on show. What lies in a scroll view
//                            out of reach (or under the keyboard) is scrolled into reach first, as a
//                            finger would (ui::tapShowing). When several things show TEXT alike (a
//                            button in each row), the tap taps none and lists them with the forms
//                            that choose each:
//   tap "TEXT" [N | in "ROW"] TEXT in double quotes (\" and \\ for a quote and a backslash): the
//                            N-th of the things that show it alike, in reading order (top to bottom,
//                            then left to right), or the one in the table row that shows ROW
//   tap X Y                  a finger's tap at a point of the screen, hit-tested as on the device
//   drag X1 Y1 X2 Y2 [S]     a finger put down at one point, moved to the other over S seconds (0.3)
//                            and lifted: a swipe, a pull to reload, a scrub, a pulled-up panel
//   pinch X Y SCALE          two fingers centred on a point spread (above 1) or closed (below 1)
//   row SECTION ROW          taps a row of the front-most table, scrolled into reach first
//   type TEXT                types into the field being edited, one key per character a person sees
//                            (each through the field's per-key check, which may refuse it); TEXT in
//                            double quotes keeps the spaces at its ends. While an alert is up the keys
//                            go to the alert's field, or nowhere
//   paste TEXT               pastes TEXT (quoted or not, as for type) into the field being edited, in
//                            one replacement
//   return                   the keyboard's return key (a search bar's search key)
//   clear | backspace [N]    empties the field (its clear button, else the delete key held); the
//                            delete key, N times (1), each deleting the last character a person sees
//   pick TEXT | pick DATE    turns the picker on show to a row, or the date picker to YYYY-MM-DD,
//                            HH:MM or both
//   location LAT LNG [ACC]   the device gets a location fix (ACC metres, 10); `location denied`: the
//                            person refuses access
//   network none|mobile|wifi the device's network changes: without one every send fails at once
//                            (and those under way stop) as on a device (platform/foundation/
//                            DeviceNetwork.h)
//   screen attach [WxH]      a display is connected by cable (1280x720), switches mode, or is
//   screen mode WxH | detach disconnected; `describe` shows what it shows (app/ExternalDisplay.h)
//   airplay on|off           a wireless (AirPlay) route comes within reach, or goes
//   alert TITLE | INDEX      presses a button of the alert or sheet that is up
//   open URL                 another application opens a link
//   push JSON                a push notification arrives (tapped, while in the background)
//   background | foreground  the person leaves or comes back
//   facebook allow [ACCOUNT] answers Facebook's sign-in page the application left for: approves it
//   facebook deny | leave    (as ACCOUNT, a profile the service's Facebook knows) or refuses it, and
//                            Facebook returns to the application by its return link; or the person
//                            leaves the page unanswered and comes back (platform/vendor/facebook/
//                            LoginPage.h). The new token is never printed
//   google allow | deny      answers Google's sign-in page the application left for: approves or
//   google leave             refuses it, and Google returns to the application by its return
//                            link; or the person leaves the page unanswered and comes back
//   account [NAME yes|no]    whether the device holds a Facebook account, a Twitter account, a mail
//                            account and can send text messages (NAME: facebook, twitter, mail,
//                            messages); without arguments, lists the four
//   stored                   the names of the preferences and keychain items the application keeps
//                            on the device (never their values)
//   rotate ORIENTATION       portrait, upside-down, landscape-left or landscape-right
//   wait SECONDS             lets time pass (the only way it passes with --manual-clock, which
//                            zarn-service's clock then follows: app/ServiceClock.h)
//   quit                     the application terminates; the shell ends with status 0
//
// After each command it also prints each link the application handed to the system ("left the
// app: URL"). A command waits 15 s of real time at most for work in flight that does not end (once:
// its later waits, a `wait` on the manual clock included, then wait no more); past that it says
// what it still waits for ("still waiting after 15 s ... for the reply to GET /path"), and under
// the manual clock the replies held behind a send that has not answered are heard (its own when it
// comes: ns::URLLoader::passOverUnansweredSends). Work that
// ends, however slowly a loaded machine does it, is always waited for, so that runs repeat. While the application
// ignores touches (a moment after some taps), taps and alert presses say so rather than reaching nothing.

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/ui/Find.h"
#include "platform/ui/Geometry.h"

class ZarnAppDelegate;

namespace zarn::shell {

class ServiceClock;

struct Options {
  bool manualClock = false;
  std::string device;                  // a device profile name ("phone-320x480@2")
  std::optional<std::string> service;  // every "...BaseUrl" setting points here
  std::optional<std::string> network;  // "none", "mobile", "wifi"
  std::optional<std::string> link;     // launch link
  std::optional<std::string> push;     // launch push payload (JSON)
  std::optional<std::string> script;   // commands file; standard input otherwise
  // The songs of the device's music library (platform/media/MusicLibrary.h).
  std::optional<std::string> musicLibrary;
  // What the device is set up for (--account NAME=yes|no, app/DeviceAccounts.cpp), in order.
  std::vector<std::pair<std::string, bool>> accounts;
};

// What the device is set up for (app/DeviceAccounts.cpp): "facebook" (a Facebook account in the
// device's settings), "twitter" (a Twitter account), "mail" (a mail account), "messages" (it can
// send text messages). By default it holds all but the Facebook account.
bool isDeviceAccountName(const std::string& name);
void setDeviceAccount(const std::string& name, bool holds);

// Reads the options; on a mistake answers nothing and writes why to `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error);
std::string usage();

class DeviceShell {
public:
  DeviceShell(Options options, std::ostream& out);
  ~DeviceShell();

  // Prepares the process (clock, device, network, settings, terminate hook) and launches.
  // Answers false when the options cannot be applied (written to the output).
  bool launch();
  // Runs one command line; answers false when it failed (written to the output).
  bool run(const std::string& line);
  // Runs the main loop until nothing is ready and no work is in flight; false when the command's
  // real-time bound (15 s for work that does not end, once a command) passed first.
  bool settle();

private:
  bool runCommand(const std::string& verb, const std::string& argument);
  bool tap(const std::string& argument);
  bool tapAt(ui::Point point);
  bool drag(const std::string& argument);
  bool pinch(const std::string& argument);
  bool row(const std::string& argument);
  bool backspace(const std::string& argument);
  bool location(const std::string& argument);
  bool network(const std::string& argument);
  // Prints what a person's action did (or why not); answers whether it was done.
  bool report(const ui::Outcome& outcome);
  bool pressAlertButton(const std::string& argument);
  bool rotate(const std::string& argument);
  bool answerFacebook(const std::string& argument);
  // app/DeviceAccounts.cpp: Google's sign-in page, and what the device is set up for.
  bool answerGoogle(const std::string& argument);
  bool account(const std::string& argument);
  void describeStoredState();
  bool wait(const std::string& argument);
  // Moves time on by `duration`: on the manual clock each timer due on the way fires at its time.
  void letTimePass(ns::Duration duration);
  // Sets the manual clock, and zarn-service's clock with it.
  void moveManualClockTo(ns::MonoTime time);
  void describe();
  // Prints the alerts that appeared and the screen now on show, when they changed.
  void reportChanges();

  Options options_;
  std::ostream& out_;
  // A command waits once for work that does not end; what was awaited when the bound ran out.
  void startCommandBudget();
  void reportWaitedOut();
  std::chrono::steady_clock::duration settleBudget_{};
  bool waitedOut_ = false;
  std::string awaited_;

  std::shared_ptr<ns::ManualClock> manualClock_;
  std::unique_ptr<ServiceClock> serviceClock_;
  std::shared_ptr<ZarnAppDelegate> delegate_;
  // The alerts and sheets up at the last report, held weakly: an alert is known by its identity,
  // never by its address, which a later alert can take once this one is freed.
  std::vector<std::weak_ptr<ui::ButtonPanel>> alertsSeen_;
  std::string screenOnShow_;
  std::size_t linksHandedOn_ = 0;
};

}  // namespace zarn::shell
