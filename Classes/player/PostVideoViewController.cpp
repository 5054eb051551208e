#include "Classes/player/PostVideoViewController.h"

#include "Classes/core/Video.h"

PostVideoViewController::PostVideoViewController(std::shared_ptr<Video> video, int playbackType)
    : NotBuiltYetViewController("PostVideoViewController"), video_(std::move(video)), playbackType_(playbackType) {}
