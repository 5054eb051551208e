#pragma once
// The device's outputs as the person handles them in the shell: a display on the cable and the
// wireless (AirPlay) routes around the device.
//
//   screen attach [WIDTHxHEIGHT]   a display is connected (1280x720 unless given): the platform's
//                                  screen-connect notification, the screen in its mode
//   screen mode WIDTHxHEIGHT       the attached display switches to another mode
//   screen detach                  the display is disconnected
//   airplay on | off               a wireless route comes within reach, or goes

#include <string>

#include "platform/ui/Find.h"

namespace zarn::shell {

ui::Outcome handleScreen(const std::string& argument);
ui::Outcome handleAirPlay(const std::string& argument);
// What the screens show, for `describe`: the windows of the device's own screen, then each
// external display with its mode and the windows shown on it (or that it shows nothing).
std::string describeScreens();

}  // namespace zarn::shell
