/*
 * Carries out the shell's `screen` and `airplay` commands and builds the `describe` text that
 * covers every screen. The first entry of `ui::Screen::screens()` is taken as the device's own
 * screen, and with more than one entry the last is treated as the attached display. `handleScreen`
 * uses that rule to refuse a second attach and to find the display to change or detach.
 * `describeScreens` prints the windows of the first screen, then a heading and the shown windows
 * for each further screen.
 */
#include "app/ExternalDisplay.h"

#include <charconv>
#include <optional>

#include <fmt/format.h>

#include "platform/media/WirelessRoutes.h"
#include "platform/ui/Application.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"

namespace zarn::shell {

namespace {

// The mode used by `screen attach` when no size is given.
constexpr ui::Size kDefaultMode{1280, 720};

// "WIDTHxHEIGHT" in whole points, each from 1 to 8192.
std::optional<ui::Size> parseMode(const std::string& text) {
  // The text splits at its first 'x'. "1280x720" gives 1280 and 720, while "1280x" fails on its
  // empty height and "1x2x3" fails because "2x3" is not all digits.
  const auto cross = text.find('x');
  if (cross == std::string::npos) return std::nullopt;
  const auto number = [](std::string_view digits) -> std::optional<int> {
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars also rejects a leading '+' or space, so only plain decimal digits pass.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value < 1 || value > 8192)
      return std::nullopt;
    return value;
  };
  const auto width = number(std::string_view(text).substr(0, cross));
  const auto height = number(std::string_view(text).substr(cross + 1));
  if (!width || !height) return std::nullopt;
  return ui::Size{static_cast<double>(*width), static_cast<double>(*height)};
}

std::string modeText(const ui::Screen& screen) {
  return fmt::format("{}x{}", screen.bounds().width(), screen.bounds().height());
}

// The external display attached last, if any.
std::shared_ptr<ui::Screen> attachedScreen() {
  const auto screens = ui::Screen::screens();
  // A lone screen is the device itself, so with one screen this answers null.
  return screens.size() > 1 ? screens.back() : nullptr;
}

}  // namespace

ui::Outcome handleScreen(const std::string& argument) {
  // "mode 800x600" gives action "mode" and rest "800x600". A line with no space gives the whole
  // line as action and an empty rest.
  const auto space = argument.find(' ');
  const std::string action = argument.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : argument.substr(space + 1);
  if (action == "attach") {
    if (attachedScreen()) return ui::Outcome::failure("error: a display is attached already");
    const auto mode = rest.empty() ? std::optional(kDefaultMode) : parseMode(rest);
    if (!mode) return ui::Outcome::failure("error: screen attach takes WIDTHxHEIGHT (1280x720)");
    const auto screen = ui::Screen::connectExternalScreen(*mode);
    return ui::Outcome::success("display attached: " + modeText(*screen));
  }
  if (action == "mode") {
    const auto screen = attachedScreen();
    if (!screen) return ui::Outcome::failure("error: no display is attached");
    const auto mode = parseMode(rest);
    if (!mode) return ui::Outcome::failure("error: screen mode takes WIDTHxHEIGHT");
    ui::Screen::changeMode(screen, *mode);
    // The mode is read back from the screen's bounds after the change, so the output shows what
    // the screen actually took.
    return ui::Outcome::success("display mode: " + modeText(*screen));
  }
  if (action == "detach" && rest.empty()) {
    const auto screen = attachedScreen();
    if (!screen) return ui::Outcome::failure("error: no display is attached");
    ui::Screen::disconnectExternalScreen(screen);
    return ui::Outcome::success("display detached");
  }
  return ui::Outcome::failure("error: screen takes attach [WIDTHxHEIGHT], mode WIDTHxHEIGHT or detach");
}

ui::Outcome handleAirPlay(const std::string& argument) {
  if (argument != "on" && argument != "off") return ui::Outcome::failure("error: airplay takes on or off");
  media::WirelessRoutes::setAvailable(argument == "on");
  return ui::Outcome::success(argument == "on" ? "airplay: a wireless route is in reach"
                                               : "airplay: no wireless route in reach");
}

std::string describeScreens() {
  const auto screens = ui::Screen::screens();
  const auto windows = ui::Application::sharedApplication().windows();
  // The device screen lists hidden windows as well, while external screens list only windows that
  // are not hidden.
  const auto windowsOn = [&windows](const std::shared_ptr<ui::Screen>& screen, bool shownOnly) {
    std::string shown;
    for (const auto& window : windows) {
      if (window->screen() == screen && !(shownOnly && window->isHidden())) shown += ui::describe(*window);
    }
    return shown;
  };
  std::string text = windowsOn(screens.front(), false);
  for (std::size_t i = 1; i < screens.size(); ++i) {
    const std::string shown = windowsOn(screens[i], true);
    // For example: "external display 1 (1280x720): shows nothing".
    text +=
        fmt::format("external display {} ({}):{}", i, modeText(*screens[i]), shown.empty() ? " shows nothing\n" : "\n");
    text += shown;
  }
  return text;
}

}  // namespace zarn::shell
