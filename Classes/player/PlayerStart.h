#pragma once
// The one way a player starts: a new ZarnMoviePlayerController for every playback, its view black,
// the status bar hidden without animation, presented full screen from `presenter`, then the entry
// point the playback asks for (a video with or without a session type, a playlist from a play
// position, shuffled first when asked). A single video turns the network activity indicator on
// while its renditions are fetched. The caller keeps no reference: the presentation holds the
// player until it closes.
//
// A player that cannot come up plays nothing: with nothing to play, without a presenter, or when
// the presenter refuses (it already presents something), the start is logged and answers null.
// Main thread only.

#include <memory>

#include "Classes/shell/Navigator.h"

class ZarnMoviePlayerController;

namespace ui {
class ViewController;
}

namespace zarn {

std::shared_ptr<ZarnMoviePlayerController> startPlayer(const VideoPlayback& playback,
                                                       const std::shared_ptr<ui::ViewController>& presenter);

}  // namespace zarn
