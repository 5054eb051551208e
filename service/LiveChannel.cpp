/*
 * Plays a looping live HLS channel worked out purely from wall time. Each request takes the
 * clock's now, subtracts the script's origin and derives which fixed-length segments have ended.
 * install builds the channel from the script fixture and registers routes whose handlers each hold
 * the channel by shared pointer, so the channel lives as long as those routes do. mediaPlaylist
 * and segment read the clips and origin under the mutex that setScript writes under, so a test may
 * swap the script while the server answers.
 */
#include "service/LiveChannel.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Value.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

constexpr const char* kLiveMediaType = "application/vnd.apple.mpegurl";
// 2026-01-01 00:00:00 UTC.
constexpr std::int64_t kStandardScriptOrigin = 1767225600;

double liveSecondsSince1970(ns::WallTime time) {
  return std::chrono::duration<double>(time.time_since_epoch()).count();
}

// "2026-01-01T12:00:00.000Z"
std::string liveDateTimeText(double seconds) {
  const auto whole = static_cast<std::int64_t>(std::floor(seconds));
  // Milliseconds come from the fraction left after flooring, so they are never negative; a
  // fraction of 0.9996 rounds to 1000, which the format clamps to 999 rather than carrying into
  // the seconds.
  const auto millis = static_cast<int>(std::lround((seconds - static_cast<double>(whole)) * 1000));
  std::int64_t days = whole / 86400;
  std::int64_t rest = whole % 86400;
  // Division truncates toward zero, so a time before 1970 leaves a negative remainder, which is
  // moved into the previous day: -1.5 s floors to -2, giving days -1 and rest 86398, printed
  // 1969-12-31T23:59:58.500Z.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Civil date from days since 1970 (proleptic Gregorian).
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", year, month, day, rest / 3600, rest % 3600 / 60,
                     rest % 60, std::min(millis, 999));
}

// The last segment that has ended by `now` (segments count from the origin).
long long lastEndedLiveSegment(double sinceOrigin) {
  // Segment n spans n to n+1 segment lengths after the origin, so 9.5 s after it lies in segment 4
  // and 3 is returned; within the first segment or before the origin the result is negative,
  // meaning no segment has ended.
  return static_cast<long long>(std::floor(sinceOrigin / LiveChannel::kSegmentSeconds)) - 1;
}

}  // namespace

std::vector<LiveChannel::Clip> readClipScript(const std::string& json) {
  std::vector<LiveChannel::Clip> clips;
  const auto script = ns::Value::parse(json, nullptr, false);
  if (!script.is_array()) return clips;
  for (const auto& entry : script) {
    if (!entry.is_object()) continue;
    const auto isrc = entry.find("isrc");
    const auto seconds = entry.find("seconds");
    if (isrc == entry.end() || !isrc->is_string() || seconds == entry.end() || !seconds->is_number()) continue;
    const double length = seconds->get<double>();
    // The negation rejects NaN as well as zero and negative lengths.
    if (!(length > 0)) continue;
    clips.push_back({isrc->get<std::string>(), length});
  }
  return clips;
}

std::shared_ptr<LiveChannel> LiveChannel::install(Service& service) {
  auto channel = std::make_shared<LiveChannel>();
  // A missing script fixture becomes an empty script: segments are still served, but no clip date
  // ranges are listed.
  channel->setScript(readClipScript(service.readFixture("streams/tv/script.json").value_or("[]")),
                     ns::WallTime(std::chrono::seconds(kStandardScriptOrigin)));
  service.replaceRoute("GET", "/streams/tv/zarntv.m3u8",
                       [channel](const Request&) { return Reply::text(channel->masterPlaylist(), kLiveMediaType); });
  // The address the channel's renditions name; the application asks for it without "_500_wifi".
  service.replaceRoute("GET", "/streams/tv/zarntv_500_wifi.m3u8",
                       [channel](const Request&) { return Reply::text(channel->masterPlaylist(), kLiveMediaType); });
  service.replaceRoute("GET", "/streams/tv/live.m3u8", [channel](const Request&) {
    return Reply::text(channel->mediaPlaylist(ns::Clock::current().now()), kLiveMediaType);
  });
  service.replaceRoute("GET", "/streams/tv/segments/:sequence.ts", [channel](const Request& request) {
    const std::string& text = request.params.at("sequence");
    char* end = nullptr;
    // An empty text or trailing characters are refused here; a negative or overflowing number
    // parses and is then refused by segment().
    const long long sequence = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size())
      return notAnswered(request, "\"" + text + "\" is no segment");
    auto body = channel->segment(sequence, ns::Clock::current().now());
    if (!body) return notAnswered(request, "segment " + text + " has not begun or is no longer served");
    return Reply::text(std::move(*body), "video/mp2t");
  });
  return channel;
}

void LiveChannel::setScript(std::vector<Clip> clips, ns::WallTime origin) {
  std::lock_guard lock(mutex_);
  clips_ = std::move(clips);
  origin_ = origin;
}

std::string LiveChannel::masterPlaylist() const {
  return "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=500000,RESOLUTION=640x360\nlive.m3u8\n";
}

std::string LiveChannel::mediaPlaylist(ns::WallTime now) const {
  std::lock_guard lock(mutex_);
  const double origin = liveSecondsSince1970(origin_);
  const long long last = lastEndedLiveSegment(liveSecondsSince1970(now) - origin);
  // Example: last 10 gives first 5; last 3 gives first 0.
  const long long first = std::max(0LL, last - kWindowSegments + 1);
  std::string body = fmt::format("#EXTM3U\n#EXT-X-VERSION:6\n#EXT-X-TARGETDURATION:{}\n#EXT-X-MEDIA-SEQUENCE:{}\n",
                                 static_cast<int>(kSegmentSeconds), std::max(0LL, first));
  if (last < 0) return body;
  const double windowStart = static_cast<double>(first) * kSegmentSeconds;
  const double windowEnd = static_cast<double>(last + 1) * kSegmentSeconds;

  // The ranges of the clips that overlap the window, in order.
  double loop = 0;
  for (const auto& clip : clips_) loop += clip.seconds;
  // Skipped when the lengths sum to zero, which also keeps the division below from being by zero.
  if (loop > 0) {
    // Start at the pass that holds the window start, and number clips as if every earlier pass had
    // played. With clips of 30 and 10 s and last 25, the window is 40..52, firstLoop is 1 and
    // index is 2. The 30 s clip at 40 becomes clip-2, the 10 s clip at 70 is past the end, and the
    // next pass at 80 ends the loop.
    const auto firstLoop = static_cast<long long>(std::floor(windowStart / loop));
    long long index = firstLoop * static_cast<long long>(clips_.size());
    for (double start = static_cast<double>(firstLoop) * loop; start < windowEnd;) {
      for (const auto& clip : clips_) {
        if (start < windowEnd && start + clip.seconds > windowStart) {
          body += fmt::format(
              "#EXT-X-DATERANGE:ID=\"clip-{}\",START-DATE=\"{}\",DURATION={:.3f},X-ZARN-TAG=\"zarntv/{}\"\n", index,
              liveDateTimeText(origin + start), clip.seconds, clip.isrc);
        }
        start += clip.seconds;
        ++index;
      }
    }
  }
  for (long long sequence = first; sequence <= last; ++sequence) {
    body += fmt::format("#EXT-X-PROGRAM-DATE-TIME:{}\n#EXTINF:{:.3f},\nsegments/{}.ts\n",
                        liveDateTimeText(origin + static_cast<double>(sequence) * kSegmentSeconds), kSegmentSeconds,
                        sequence);
  }
  return body;
}

std::optional<std::string> LiveChannel::segment(long long sequence, ns::WallTime now) const {
  std::lock_guard lock(mutex_);
  const long long last = lastEndedLiveSegment(liveSecondsSince1970(now) - liveSecondsSince1970(origin_));
  // With last 40, sequences 10 through 40 are served.
  if (sequence < 0 || sequence > last || sequence < last - kServedSegments) return std::nullopt;
  // Five transport-stream packets: a sync byte and padding.
  std::string body(5 * 188, '\xff');
  for (std::size_t packet = 0; packet < 5; ++packet) body[packet * 188] = '\x47';
  return body;
}

}  // namespace zarn::service
