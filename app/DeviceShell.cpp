#include "app/DeviceShell.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "Classes/application/ZarnAppDelegate.h"
#include "Classes/application/menu/ZALeftMenuWithRightSliderViewController.h"
#include "app/ExternalDisplay.h"
#include "app/ServiceClock.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceNetwork.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SendsInFlight.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLLoader.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MusicLibrary.h"
#include "platform/system/Keychain.h"
#include "platform/system/LocationManager.h"
#include "platform/system/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/facebook/LoginPage.h"

namespace zarn::shell {

namespace {

using namespace std::chrono_literals;

// How long one command may wait in real time for replies in flight.
constexpr auto kSettleLimit = 15s;
// On the real clock, delayed work due this soon (animations, presentations) is waited for too.
constexpr auto kShortDelay = 500ms;
// A drag lasts this long unless the command says otherwise.
constexpr double kDragSeconds = 0.3;
// A location fix is this precise (metres) unless the command says otherwise.
constexpr double kFixAccuracy = 10;

std::string trim(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  const auto end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

std::optional<int> parseInt(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<double> parseSeconds(const std::string& text) {
  try {
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    if (used != text.size() || !(value >= 0) || value > 10 * 365 * 86400.0) return std::nullopt;
    return value;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<double> parseNumber(const std::string& text) {
  try {
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    if (used != text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
  } catch (...) {
    return std::nullopt;
  }
}

// A text in double quotes at the start of `text` (\" and \\ stand for a quote and a backslash),
// and what follows it, trimmed; nothing when `text` does not start with a quote. `error` says what
// is wrong with a quote left open.
std::optional<std::pair<std::string, std::string>> quotedText(const std::string& text, std::string& error) {
  if (text.empty() || text[0] != '"') return std::nullopt;
  std::string quoted;
  for (std::size_t at = 1; at < text.size(); ++at) {
    if (text[at] == '\\' && at + 1 < text.size() && (text[at + 1] == '"' || text[at + 1] == '\\')) {
      quoted += text[++at];
    } else if (text[at] == '"') {
      return std::make_pair(quoted, trim(text.substr(at + 1)));
    } else {
      quoted += text[at];
    }
  }
  error = "the quote is not closed";
  return std::nullopt;
}

// The text a command types or pastes: as written, or in quotes to keep spaces at its ends.
std::optional<std::string> textArgument(const std::string& argument, std::string& error) {
  if (argument.empty() || argument[0] != '"') return argument;
  const auto quoted = quotedText(argument, error);
  if (!quoted) return std::nullopt;
  if (!quoted->second.empty()) {
    error = "nothing may follow the closing quote";
    return std::nullopt;
  }
  return quoted->first;
}

// What tap takes, for a tap written wrongly.
const char* const kTapForms =
    "tap takes a TEXT, a #TAG, a point X Y, or a text in double quotes, alone, followed by N (the N-th "
    "of the things that show it) or by in \"ROW\" (the one in the row showing ROW)";

// Writes why a command failed; answers false.
bool failed(std::ostream& out, const std::string& why) {
  out << "error: " << why << "\n";
  return false;
}

// The words of a command's argument, split at spaces.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto begin = text.find_first_not_of(' ', at);
    if (begin == std::string::npos) break;
    const auto end = std::min(text.find(' ', begin), text.size());
    words.push_back(text.substr(begin, end - begin));
    at = end;
  }
  return words;
}

// "x y" as a screen point, when both are numbers.
std::optional<ui::Point> parsePoint(const std::string& x, const std::string& y) {
  const auto px = parseNumber(x);
  const auto py = parseNumber(y);
  if (!px || !py) return std::nullopt;
  return ui::Point{*px, *py};
}

// The dynamic class of `object`, demangled.
template <class T>
std::string className(const T& object) {
  const std::type_info& type = typeid(object);
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name ? name : type.name();
  std::free(name);
  return result;
}

// The controller a person sees: the key window's root, through what it presents, the top of a
// navigation stack and the menu container's content.
std::shared_ptr<ui::ViewController> controllerOnShow() {
  auto window = ui::Application::sharedApplication().keyWindow();
  if (!window) return nullptr;
  auto controller = window->rootViewController();
  for (int depth = 0; controller && depth < 32; ++depth) {
    if (auto presented = controller->presentedViewController()) {
      controller = presented;
    } else if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
      auto top = navigation->topViewController();
      if (!top) break;
      controller = top;
    } else if (auto menu = std::dynamic_pointer_cast<ZALeftMenuWithRightSliderViewController>(controller)) {
      auto content = menu->rootViewController();
      if (!content) break;
      controller = content;
    } else {
      break;
    }
  }
  return controller;
}

std::vector<std::shared_ptr<ui::ButtonPanel>> panelsUp() {
  std::vector<std::shared_ptr<ui::ButtonPanel>> panels;
  for (const auto& alert : ui::AlertView::visibleAlerts()) panels.push_back(alert);
  for (const auto& sheet : ui::ActionSheet::visibleActionSheets()) panels.push_back(sheet);
  return panels;
}

// The text fields an alert carries (a prompt's name field), as the person sees them: placeholder
// and text, a secure text as dots.
void describeFieldsIn(const ui::View& view, std::string& text) {
  for (const auto& subview : view.subviews()) {
    if (subview->isHidden()) continue;
    if (const auto* field = dynamic_cast<const ui::TextField*>(subview.get())) {
      const std::string shown = field->isSecureTextEntry() ? std::string(field->text().size(), '*') : field->text();
      text += fmt::format(" field \"{}\" text=\"{}\"", field->placeholder(), shown);
    }
    describeFieldsIn(*subview, text);
  }
}

// A panel as a person reads it: its title (a title of line feeds only leaves room for the panel's
// own controls and reads as none), its message, its fields, its buttons and the controls it holds
// beside them.
std::string describePanel(const std::shared_ptr<ui::ButtonPanel>& shown) {
  const ui::ButtonPanel& panel = *shown;
  std::string text = fmt::format("\"{}\"", trim(panel.title()));
  if (panel.tag() != 0) text += fmt::format(" (tag {})", panel.tag());
  if (const auto* alert = dynamic_cast<const ui::AlertView*>(&panel); alert && !alert->message().empty()) {
    // A prompt's message of line feeds only (room for its field) shows as "", as such a title does.
    text += fmt::format(": \"{}\"", trim(alert->message()));
  }
  describeFieldsIn(panel, text);
  text += " [";
  bool first = true;
  for (int i = 0; i < panel.numberOfButtons(); ++i) {
    if (!panel.offersButtonAtIndex(i)) continue;
    text += fmt::format("{}{} \"{}\"", first ? "" : ", ", i, panel.buttonTitleAtIndex(i));
    first = false;
  }
  text += "]";
  std::string controls;
  for (const auto& control : ui::controlsOnPanel(shown)) {
    // A field a prompt holds shows in its own lines; what is listed here are buttons.
    if (!std::dynamic_pointer_cast<ui::Button>(control.control)) continue;
    const std::string& shows = control.alsoShows.empty() ? control.text : control.alsoShows.front();
    controls += fmt::format("{}\"{}\"", controls.empty() ? " with " : ", ", shows);
  }
  return text + controls;
}

// What the shell waits for while work is in flight: the replies to the sends under way, else the
// work of the background queues.
std::string whatIsAwaited() {
  const auto sends = ns::sendsInFlight();  // in order: the same send made twice stands together
  if (sends.empty()) return "work on the background queues";
  std::string awaited = sends.size() == 1 ? "the reply to " : "the replies to ";
  for (std::size_t i = 0; i < sends.size();) {
    const auto same =
        static_cast<std::size_t>(std::count(sends.begin() + static_cast<std::ptrdiff_t>(i), sends.end(), sends[i]));
    awaited += (i ? ", " : "") + sends[i] + (same > 1 ? fmt::format(" ({} sends)", same) : "");
    i += same;
  }
  return awaited;
}

// The process's resident set in kilobytes, from the kernel's status of it.
std::optional<long long> residentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) != 0) continue;
    long long kilobytes = 0;
    const std::string digits = trim(line.substr(6));
    if (std::from_chars(digits.data(), digits.data() + digits.size(), kilobytes).ec == std::errc()) return kilobytes;
  }
  return std::nullopt;
}

}  // namespace

std::string usage() {
  return "usage: zarn [--manual-clock] [--device NAME] [--service URL] [--network none|mobile|wifi]\n"
         "            [--link URL] [--push JSON] [--script FILE] [--music-library FILE]\n"
         "            [--account facebook|twitter|mail|messages=yes|no]...\n"
         "Commands are read a line at a time from FILE or standard input: describe, tap TEXT|#TAG|X Y,\n"
         "tap \"TEXT\" [N|in \"ROW\"] (one of several things that show TEXT), drag X1 Y1 X2 Y2 [SECONDS],\n"
         "pinch X Y SCALE, row SECTION ROW, type TEXT|\"TEXT\", return, clear,\n"
         "backspace [N], pick TEXT|DATE, alert TITLE|INDEX, location LAT LNG [ACCURACY]|denied,\n"
         "network none|mobile|wifi, screen attach [WIDTHxHEIGHT]|mode WIDTHxHEIGHT|detach, airplay on|off,\n"
         "paste TEXT|\"TEXT\", open URL, push JSON, background, foreground, rotate ORIENTATION,\n"
         "facebook allow [ACCOUNT]|deny|leave (answers Facebook's sign-in page), google allow|deny|leave\n"
         "(answers Google's), account [NAME yes|no] (what the device is set up for), stored (the names of the\n"
         "preferences and keychain items the app keeps, never their values), wait SECONDS, memory (the\n"
         "resident size), quit.\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    if (name == "--manual-clock") {
      options.manualClock = true;
      continue;
    }
    if (name == "--help" || name == "-h") {
      error = "";
      return std::nullopt;
    }
    if (i + 1 >= arguments.size()) {
      error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown argument " + name;
      return std::nullopt;
    }
    const std::string& value = arguments[++i];
    if (name == "--device") {
      options.device = value;
    } else if (name == "--service") {
      options.service = value;
    } else if (name == "--network") {
      if (value != "none" && value != "mobile" && value != "wifi") {
        error = "--network takes none, mobile or wifi";
        return std::nullopt;
      }
      options.network = value;
    } else if (name == "--link") {
      options.link = value;
    } else if (name == "--push") {
      options.push = value;
    } else if (name == "--script") {
      options.script = value;
    } else if (name == "--music-library") {
      options.musicLibrary = value;
    } else if (name == "--account") {
      const auto equals = value.find('=');
      const std::string answer = equals == std::string::npos ? "" : value.substr(equals + 1);
      if (!isDeviceAccountName(value.substr(0, equals)) || (answer != "yes" && answer != "no")) {
        error = "--account takes NAME=yes or NAME=no, NAME one of facebook, twitter, mail, messages";
        return std::nullopt;
      }
      options.accounts.emplace_back(value.substr(0, equals), answer == "yes");
    } else {
      error = "unknown option " + name;
      return std::nullopt;
    }
  }
  return options;
}

DeviceShell::DeviceShell(Options options, std::ostream& out) : options_(std::move(options)), out_(out) {}

DeviceShell::~DeviceShell() = default;

bool DeviceShell::launch() {
  if (const auto unusable = ns::Bundle::unusableResources()) {
    out_ << "error: " << *unusable << "\n";
    return false;
  }
  if (options_.manualClock) {
    manualClock_ = std::make_shared<ns::ManualClock>();
    ns::Clock::install(manualClock_);
    // A run on the manual clock repeats exactly: random choices follow one fixed sequence too.
    ns::setRandomSourceForTesting(
        [generator = std::make_shared<std::mt19937>(1)] { return static_cast<std::uint32_t>((*generator)()); });
    // ... and the replies of sends in flight together are heard in the order the sends started,
    // whichever arrives first on a loaded machine.
    ns::URLLoader::deliverInSendOrder(true);
  }
  if (!options_.device.empty()) {
    const auto profile = ui::DeviceProfile::named(options_.device);
    if (profile.scale == 0) {
      out_ << "error: unknown device " << options_.device << "\n";
      return false;
    }
    ui::useDeviceProfile(profile);
  }
  // The device's network from the start: reachability and every send agree on it.
  if (options_.network) ns::DeviceNetwork::choose(ns::networkKindNamed(*options_.network).value());
  if (options_.musicLibrary && !media::MusicLibrary::defaultLibrary().loadSongsFromFile(*options_.musicLibrary)) {
    out_ << "error: cannot read the music library " << *options_.musicLibrary << "\n";
    return false;
  }
  if (options_.service) ns::Settings::pointAtService(*options_.service);
  for (const auto& [name, holds] : options_.accounts) setDeviceAccount(name, holds);
  if (manualClock_ && options_.service) {
    serviceClock_ = std::make_unique<ServiceClock>(*options_.service);
    serviceClock_->follow(manualClock_->now());
  }

  startCommandBudget();
  ns::Value launchOptions;
  if (options_.link) launchOptions[std::string(ui::UIApplicationLaunchOptionsURLKey)] = *options_.link;
  if (options_.push) {
    auto payload = ns::readJSON(*options_.push);
    if (!payload.value.is_object()) {
      out_ << "error: --push takes a JSON object (" << payload.error << ")\n";
      return false;
    }
    launchOptions[std::string(ui::UIApplicationLaunchOptionsRemoteNotificationKey)] = payload.value;
  }

  // The process ends only here, with the status the application gives.
  // The device's web engine: web views fetch their pages through the application's transport.
  ui::WebView::setFetchesPages(true);

  ui::Application::sharedApplication().setTerminateHook([this](int status) {
    out_ << "terminated with status " << status << "\n";
    out_.flush();
    std::fflush(nullptr);
    std::_Exit(status);
  });

  delegate_ = ZarnAppDelegate::create();
  const bool launched = ui::ApplicationLifecycle::launch(delegate_, launchOptions);
  out_ << "launched: " << (launched ? "YES" : "NO") << "\n";
  settle();
  reportWaitedOut();
  reportChanges();
  return true;
}

bool DeviceShell::settle() {
  auto& loop = ns::RunLoop::main();
  // A settle that ends has waited for work that came, however long a loaded machine took: only a
  // wait for work that does not come is bounded, once a command, so that a command's many settles
  // (a long `wait` on the manual clock) never give up on a slow but coming reply, and a reply that
  // never comes holds the command once.
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + settleBudget_;
  const auto spend = [this](bool settled) {
    if (!settled && !waitedOut_) {
      settleBudget_ = std::chrono::steady_clock::duration::zero();
      waitedOut_ = true;
      awaited_ = whatIsAwaited();
    }
    return settled;
  };
  for (;;) {
    loop.runUntilIdle();
    const auto now = std::chrono::steady_clock::now();
    if (ns::globalQueuesIdle() && !loop.hasReadyWork() && !loop.hasWorkInFlight()) {
      if (manualClock_) return spend(true);
      // A repeating timer (a countdown, a refresh) is always due again: it does not hold the command.
      const auto next = loop.nextDueTimeOfOnceOnlyWork();
      const auto clockNow = ns::Clock::current().monotonicNow();
      if (!next || *next - clockNow > kShortDelay || now >= deadline) return spend(true);
      loop.runUntil([due = *next] { return ns::Clock::current().monotonicNow() >= due; }, deadline - now);
      continue;
    }
    if (now >= deadline) {
      const bool firstGiveUp = !waitedOut_;
      spend(false);
      if (firstGiveUp) {
        // What does not answer in the time a command waits holds the replies after it no longer:
        // those are heard now, in order, and the late one when it comes.
        ns::URLLoader::passOverUnansweredSends();
        loop.runUntilIdle();
      }
      return false;
    }
    loop.runUntil(
        [] {
          auto& main = ns::RunLoop::main();
          return (ns::globalQueuesIdle() && !main.hasWorkInFlight()) || main.hasReadyWork();
        },
        deadline - now);
  }
}

void DeviceShell::startCommandBudget() {
  settleBudget_ = kSettleLimit;
  waitedOut_ = false;
  awaited_.clear();
}

void DeviceShell::reportWaitedOut() {
  if (!waitedOut_) return;
  out_ << "still waiting after " << kSettleLimit.count() << " s (the most a command waits) for " << awaited_ << "\n";
}

bool DeviceShell::run(const std::string& line) {
  const std::string command = trim(line);
  if (command.empty() || command[0] == '#') return true;
  out_ << "> " << command << "\n";
  out_.flush();
  const auto space = command.find(' ');
  const std::string verb = command.substr(0, space);
  const std::string argument = space == std::string::npos ? "" : trim(command.substr(space + 1));
  startCommandBudget();
  const bool ok = runCommand(verb, argument);
  settle();
  reportWaitedOut();
  reportChanges();
  out_.flush();
  return ok;
}

bool DeviceShell::runCommand(const std::string& verb, const std::string& argument) {
  const auto fail = [this](const std::string& why) {
    out_ << "error: " << why << "\n";
    return false;
  };
  if (verb == "describe") {
    describe();
    return true;
  }
  if (verb == "tap") return argument.empty() ? fail("tap needs a text, a #tag or a point") : tap(argument);
  if (verb == "drag") return drag(argument);
  if (verb == "row") return row(argument);
  if (verb == "pinch") return pinch(argument);
  if (verb == "type" || verb == "paste") {
    std::string error;
    const auto text = textArgument(argument, error);
    if (!text) return fail(verb + " takes a text, or a text in double quotes: " + error);
    return report(verb == "type" ? ui::typeKeys(*text) : ui::pasteText(*text));
  }
  if (verb == "return") return report(ui::pressReturnKey());
  if (verb == "clear") return report(ui::clearField());
  if (verb == "backspace") return backspace(argument);
  if (verb == "pick")
    return argument.empty() ? fail("pick needs a title, a date or a time") : report(ui::pick(argument));
  if (verb == "location") return location(argument);
  if (verb == "network") return network(argument);
  if (verb == "screen") return report(handleScreen(argument));
  if (verb == "airplay") return report(handleAirPlay(argument));
  if (verb == "alert")
    return argument.empty() ? fail("alert needs a button title or index") : pressAlertButton(argument);
  if (verb == "open") {
    if (argument.empty()) return fail("open needs a link");
    const bool opened = ui::ApplicationLifecycle::openURL(argument);
    out_ << "opened: " << (opened ? "YES" : "NO") << "\n";
    return true;
  }
  if (verb == "push") {
    const auto payload = ns::readJSON(argument);
    if (!payload.value.is_object()) return fail("push takes a JSON object");
    ui::ApplicationLifecycle::receiveRemoteNotification(payload.value);
    out_ << "push delivered\n";
    return true;
  }
  if (verb == "background") {
    ui::ApplicationLifecycle::enterBackground();
    out_ << "in the background\n";
    return true;
  }
  if (verb == "foreground") {
    ui::ApplicationLifecycle::enterForeground();
    out_ << "in the foreground\n";
    return true;
  }
  if (verb == "memory") {
    // For the benchmarks' walks through the screens: what the process holds in memory now.
    const auto resident = residentKilobytes();
    if (!resident) return fail("the resident size cannot be read");
    out_ << "memory: " << *resident << " KB resident\n";
    return true;
  }
  if (verb == "facebook") return answerFacebook(argument);
  if (verb == "google") return answerGoogle(argument);
  if (verb == "account") return account(argument);
  if (verb == "stored") {
    describeStoredState();
    return true;
  }
  if (verb == "rotate") return rotate(argument);
  if (verb == "wait") return wait(argument);
  if (verb == "quit") {
    ui::ApplicationLifecycle::terminate();
    ui::Application::sharedApplication().terminate(0);
    return true;
  }
  return fail("unknown command " + verb);
}

bool DeviceShell::report(const ui::Outcome& outcome) {
  out_ << outcome.said << (outcome.said.empty() || outcome.said.back() == '\n' ? "" : "\n");
  return outcome.done;
}

bool DeviceShell::tap(const std::string& argument) {
  std::string error;
  if (const auto quoted = quotedText(argument, error)) {
    // "TEXT", "TEXT" N (the N-th of those that show it alike) or "TEXT" in "ROW".
    const auto& [text, rest] = *quoted;
    ui::TapChoice choice;
    std::string rowError;
    if (const auto ordinal = parseInt(rest); ordinal && *ordinal >= 1) {
      choice.ordinal = *ordinal;
    } else if (rest.rfind("in ", 0) == 0) {
      const auto row = quotedText(trim(rest.substr(3)), rowError);
      if (!row || !row->second.empty() || row->first.empty()) return failed(out_, kTapForms);
      choice.inRow = row->first;
    } else if (!rest.empty()) {
      return failed(out_, kTapForms);
    }
    if (text.empty()) return failed(out_, kTapForms);
    return report(ui::tapShowing(text, choice));
  }
  if (!error.empty()) return failed(out_, kTapForms);
  if (const auto words = wordsOf(argument); words.size() == 2) {
    if (const auto point = parsePoint(words[0], words[1])) return tapAt(*point);
  }
  if (argument.size() > 1 && argument[0] == '#') {
    const auto tag = parseInt(std::string_view(argument).substr(1));
    if (!tag) {
      out_ << "error: " << argument << " is not a tag\n";
      return false;
    }
    return report(ui::tapTagged(*tag));
  }
  return report(ui::tapShowing(argument));
}

bool DeviceShell::tapAt(ui::Point point) { return report(ui::tapScreenPoint(point)); }

bool DeviceShell::drag(const std::string& argument) {
  const auto words = wordsOf(argument);
  const auto from = words.size() >= 4 ? parsePoint(words[0], words[1]) : std::nullopt;
  const auto to = words.size() >= 4 ? parsePoint(words[2], words[3]) : std::nullopt;
  const auto seconds = words.size() == 5 ? parseSeconds(words[4]) : std::optional<double>(kDragSeconds);
  if (!from || !to || !seconds || words.size() > 5 || *seconds <= 0) {
    out_ << "error: drag takes X1 Y1 X2 Y2 and, if wanted, the seconds it lasts\n";
    return false;
  }
  return report(ui::dragOnScreen(*from, *to, *seconds, [this](ns::Duration step) { letTimePass(step); }));
}

bool DeviceShell::pinch(const std::string& argument) {
  const auto words = wordsOf(argument);
  const auto centre = words.size() == 3 ? parsePoint(words[0], words[1]) : std::nullopt;
  const auto scale = words.size() == 3 ? parseNumber(words[2]) : std::nullopt;
  if (!centre || !scale || *scale <= 0) {
    out_ << "error: pinch takes X Y and the scale the fingers spread to (above 0)\n";
    return false;
  }
  return report(ui::pinchOnScreen(*centre, *scale));
}

bool DeviceShell::row(const std::string& argument) {
  const auto words = wordsOf(argument);
  const auto section = words.size() == 2 ? parseInt(words[0]) : std::nullopt;
  const auto index = words.size() == 2 ? parseInt(words[1]) : std::nullopt;
  if (!section || !index) {
    out_ << "error: row takes a section and a row\n";
    return false;
  }
  return report(ui::tapRow(*section, *index));
}

bool DeviceShell::backspace(const std::string& argument) {
  const auto times = argument.empty() ? std::optional<int>(1) : parseInt(argument);
  if (!times || *times < 1) {
    out_ << "error: backspace takes a number of presses from 1\n";
    return false;
  }
  return report(ui::pressBackspace(*times));
}

bool DeviceShell::location(const std::string& argument) {
  const auto words = wordsOf(argument);
  if (words.size() == 1 && words[0] == "denied") {
    sys::LocationServices::deliverFailure(sys::kLocationErrorDenied);
    out_ << "location: access denied\n";
    return true;
  }
  const auto latitude = words.size() >= 2 ? parseNumber(words[0]) : std::nullopt;
  const auto longitude = words.size() >= 2 ? parseNumber(words[1]) : std::nullopt;
  const auto accuracy = words.size() == 3 ? parseNumber(words[2]) : std::optional<double>(kFixAccuracy);
  if (!latitude || !longitude || !accuracy || words.size() > 3 || std::abs(*latitude) > 90 ||
      std::abs(*longitude) > 180 || *accuracy < 0) {
    out_ << "error: location takes LATITUDE LONGITUDE [ACCURACY in metres], or denied\n";
    return false;
  }
  sys::LocationFix fix;
  fix.latitude = *latitude;
  fix.longitude = *longitude;
  fix.horizontalAccuracy = *accuracy;
  fix.verticalAccuracy = *accuracy;
  fix.timestamp = ns::Clock::current().now();
  sys::LocationServices::setAuthorizationStatus(sys::AuthorizationStatus::Authorized);
  sys::LocationServices::deliverFix(fix);
  out_ << fmt::format("location: {} {} within {} m\n", *latitude, *longitude, *accuracy);
  return true;
}

bool DeviceShell::network(const std::string& argument) {
  static const std::vector<std::pair<std::string, sys::NetworkStatus>> kNetworks = {
      {"none", sys::NotReachable}, {"mobile", sys::ReachableViaWWAN}, {"wifi", sys::ReachableViaWiFi}};
  for (const auto& [name, status] : kNetworks) {
    if (name != argument) continue;
    sys::Reachability::setDeviceNetwork(status);
    out_ << "network: " << name << "\n";
    return true;
  }
  out_ << "error: network takes none, mobile or wifi\n";
  return false;
}

bool DeviceShell::pressAlertButton(const std::string& argument) {
  auto panel = std::dynamic_pointer_cast<ui::ButtonPanel>(ui::modalPanelOnTop());
  if (!panel) {
    out_ << "error: no alert is up\n";
    return false;
  }
  const auto index = parseInt(argument);
  const int button = index ? *index : panel->indexOfButtonWithTitle(argument);
  const std::string title = panel->buttonTitleAtIndex(button);
  if (button < 0 || button >= panel->numberOfButtons()) {
    out_ << "error: the alert has no button " << argument << "\n";
    return false;
  }
  // While the application ignores touches (a moment after some taps), the alert's buttons take none.
  if (!ui::touchesReachTheApplication()) {
    out_ << "error: the application ignores touches for now: wait, then press \"" << title << "\" again\n";
    return false;
  }
  if (!panel->pressButtonAtIndex(button)) {
    out_ << "error: the press did not reach the alert's button \"" << title << "\"\n";
    return false;
  }
  out_ << "pressed \"" << title << "\"\n";
  return true;
}

bool DeviceShell::answerFacebook(const std::string& argument) {
  const auto words = wordsOf(argument);
  const std::string answer = words.empty() ? "" : words[0];
  const bool allow = answer == "allow" && words.size() <= 2;
  if (!allow && !((answer == "deny" || answer == "leave") && words.size() == 1)) {
    out_ << "error: facebook takes allow [ACCOUNT], deny or leave\n";
    return false;
  }
  const auto page = facebook::LoginPage::onShow();
  if (!page) {
    out_ << "error: no Facebook sign-in page is on show\n";
    return false;
  }
  // The person is on Facebook's page: the application is in the background until they come back.
  page->close();
  ui::ApplicationLifecycle::enterBackground();
  if (answer == "leave") {
    out_ << "facebook: the sign-in page left unanswered\n";
    ui::ApplicationLifecycle::enterForeground();
    return true;
  }
  if (answer == "deny") {
    out_ << "facebook: sign-in refused; Facebook returns to the app\n";
    ui::ApplicationLifecycle::openURL(page->refuse());
    return true;
  }
  const std::string account = words.size() == 2 ? words[1] : "";
  const auto returnLink = page->approve(account);
  if (!returnLink) {
    out_ << "error: an account name takes letters, digits and '-' only\n";
    ui::ApplicationLifecycle::enterForeground();
    return false;
  }
  // The return link carries the new token: it is never printed.
  out_ << "facebook: sign-in approved" << (account.empty() ? "" : " as " + account)
       << "; Facebook returns to the app\n";
  ui::ApplicationLifecycle::openURL(returnLink->reveal());
  return true;
}

void DeviceShell::describeStoredState() {
  const ns::Value preferences = ns::UserDefaults::standard().dictionaryRepresentation();
  for (const auto& [key, value] : preferences.items()) out_ << "preference: " << key << "\n";
  for (const auto& item : sys::Keychain::itemNames()) {
    out_ << "keychain: " << item.service << " / " << item.account << "\n";
  }
}

bool DeviceShell::rotate(const std::string& argument) {
  static const std::vector<std::tuple<std::string, ui::InterfaceOrientation, ui::DeviceOrientation>> kOrientations = {
      {"portrait", ui::InterfaceOrientation::Portrait, ui::DeviceOrientation::Portrait},
      {"upside-down", ui::InterfaceOrientation::PortraitUpsideDown, ui::DeviceOrientation::PortraitUpsideDown},
      // The device turned left shows the interface's right side up, as on the platform.
      {"landscape-left", ui::InterfaceOrientation::LandscapeLeft, ui::DeviceOrientation::LandscapeRight},
      {"landscape-right", ui::InterfaceOrientation::LandscapeRight, ui::DeviceOrientation::LandscapeLeft},
  };
  for (const auto& [name, interface, device] : kOrientations) {
    if (name != argument) continue;
    ui::Device::currentDevice().setOrientation(device);
    const bool turned = ui::ApplicationLifecycle::rotateInterfaceTo(interface);
    out_ << "interface " << (turned ? "turned to " + name : "stayed as it was") << "\n";
    return true;
  }
  out_ << "error: rotate takes portrait, upside-down, landscape-left or landscape-right\n";
  return false;
}

bool DeviceShell::wait(const std::string& argument) {
  const auto seconds = parseSeconds(argument);
  if (!seconds) {
    out_ << "error: wait takes a number of seconds\n";
    return false;
  }
  letTimePass(std::chrono::duration_cast<ns::Duration>(std::chrono::duration<double>(*seconds)));
  out_ << "waited " << argument << " s\n";
  return true;
}

void DeviceShell::letTimePass(ns::Duration duration) {
  auto& loop = ns::RunLoop::main();
  if (manualClock_) {
    // Each timer and delayed task falls due in order, with the clock set to its time.
    const ns::MonoTime target = manualClock_->monotonicNow() + duration;
    settle();
    for (;;) {
      const auto next = loop.nextDueTime();
      if (!next || *next > target) break;
      moveManualClockTo(*next);
      settle();
    }
    moveManualClockTo(target);
  } else {
    const auto end = std::chrono::steady_clock::now() + duration;
    loop.runUntil([end] { return std::chrono::steady_clock::now() >= end; }, duration + 1s);
  }
}

void DeviceShell::moveManualClockTo(ns::MonoTime time) {
  manualClock_->advanceTo(time);
  if (serviceClock_) serviceClock_->follow(manualClock_->now());
}

void DeviceShell::describe() {
  out_ << describeScreens();
  for (const auto& panel : panelsUp()) {
    out_ << "up: " << describePanel(panel) << "\n";
    // What the panel holds beside its buttons (a video's information), as the view tree shows it.
    for (const auto& held : panel->heldViews()) {
      if (held->isHidden()) continue;
      std::istringstream lines(ui::describe(*held));
      for (std::string line; std::getline(lines, line);) out_ << "  " << line << "\n";
    }
  }
  for (const auto& drawn : ui::drawnTextsOnShow())
    out_ << fmt::format("drawn: \"{}\" by {}\n", drawn.text, drawn.view->typeName());
  if (!ui::touchesReachTheApplication()) out_ << "the application ignores touches for now\n";
  for (const auto& touchable : ui::touchablesOnScreen()) out_ << "touchable: " << touchable.description() << "\n";
}

void DeviceShell::reportChanges() {
  const auto& opened = ui::Application::sharedApplication().openedURLs();
  for (std::size_t i = linksHandedOn_; i < opened.size(); ++i) out_ << "left the app: " << opened[i] << "\n";
  linksHandedOn_ = opened.size();
  std::vector<std::weak_ptr<ui::ButtonPanel>> up;
  for (const auto& panel : panelsUp()) {
    up.push_back(panel);
    const bool seen = std::any_of(alertsSeen_.begin(), alertsSeen_.end(), [&](const auto& known) {
      return !known.owner_before(panel) && !panel.owner_before(known);
    });
    if (!seen) out_ << "alert up: " << describePanel(panel) << "\n";
  }
  alertsSeen_ = std::move(up);
  const auto controller = controllerOnShow();
  const std::string screen = controller ? className(*controller) : "";
  if (screen != screenOnShow_) {
    out_ << "on show: " << (screen.empty() ? "nothing" : screen) << "\n";
    screenOnShow_ = screen;
  }
}

}  // namespace zarn::shell
