#pragma once
// The TV channel's live stream as zarn-service plays it: a looped clip script (each clip a video's
// ISRC, or the slate "TIZRNSLATE00", and its length) sliding with the service's clock.
//
// GET /streams/tv/zarntv.m3u8 (the renditions' address once "_500_wifi" is cut) answers a master
// playlist with one variant, live.m3u8: a live media playlist of the last kWindowSegments segments
// of kSegmentSeconds each that have ended by now, each with its EXT-X-PROGRAM-DATE-TIME, and one
// EXT-X-DATERANGE at the start of every clip that overlaps the window (ID "clip-<n>", n counting
// clips since the script's origin, and X-ZARN-TAG "zarntv/<ISRC>"). GET /streams/tv/segments/<n>.ts
// answers a small body for a segment that has ended and is at most kServedSegments old, else 404.
// Faults injected on those paths withhold a playlist or a segment.
//
// The clock is ns::Clock: the test's manual clock in process, real time in `make run`. The script
// starts at its origin and repeats; the standard one is fixtures/streams/tv/script.json with the
// origin 2026-01-01 00:00:00 UTC. Installing a channel replaces the routes of any installed before.
//
//   auto channel = zarn::service::LiveChannel::install(service);
//   channel->setScript({{"USZTV1400001", 30}, {"TIZRNSLATE00", 10}}, ns::Clock::current().now());

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/TimeTypes.h"

namespace zarn::service {

class Service;

class LiveChannel {
public:
  static constexpr double kSegmentSeconds = 2;
  static constexpr int kWindowSegments = 6;
  static constexpr int kServedSegments = 30;
  static constexpr const char* kSlate = "TIZRNSLATE00";

  struct Clip {
    std::string isrc;
    double seconds = 0;
  };

  // A channel playing `fixtures/streams/tv/script.json`, its routes installed on `service`.
  static std::shared_ptr<LiveChannel> install(Service& service);

  void setScript(std::vector<Clip> clips, ns::WallTime origin);
  // The playlists as they stand at `now`.
  std::string masterPlaylist() const;
  std::string mediaPlaylist(ns::WallTime now) const;
  // The body of segment `sequence` at `now`; none when it has not ended or is too old.
  std::optional<std::string> segment(long long sequence, ns::WallTime now) const;

private:
  mutable std::mutex mutex_;
  std::vector<Clip> clips_;
  ns::WallTime origin_{};
};

// Reads a clip script: [{"isrc": "...", "seconds": 30}, ...]; clips without an ISRC or with a length
// that is not above 0 are left out.
std::vector<LiveChannel::Clip> readClipScript(const std::string& json);

}  // namespace zarn::service
