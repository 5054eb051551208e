#pragma once
// The video on air, read from the live stream's timed metadata. A tag "zarntv/<ISRC>" names the
// video now playing, which is looked up in the catalogue; the slate "zarntv/TIZRNSLATE00" names a
// live ad break. The lookup tells its host what the tags named and what was found.
//
// One lookup per ISRC is in flight (a repeated tag adds nothing), and a reply for an ISRC that is
// no longer the newest one named is dropped. A lookup that fails while the internet is reachable is
// tried again after 2, 4 and 8 s, then dropped until a tag names it again; offline it is dropped at
// once. This bounds what a video the catalogue lacks costs (four requests per tag) while riding out
// a brief outage.
//
//   lookup_ = NowPlayingLookup::create(ns::weakFrom(this));
//   lookup_->read(items);   // each batch of the open stream
//   lookup_->cancel();      // the stream closed: no reply reaches the host
//
// Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/api/RequestTask.h"
#include "Classes/api/ZarnError.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/media/MetadataItem.h"

class Video;

// What the lookup tells the one who shows the channel.
class NowPlayingHost {
public:
  virtual ~NowPlayingHost() = default;
  // A tag named the slate: no video is on air. `breakStarts` for the first slate since a video tag.
  virtual void slateNamed(bool breakStarts) = 0;
  // A tag named a video other than the one on air; its lookup starts.
  virtual void videoNamed() = 0;
  // The newest video named was found in the catalogue.
  virtual void videoFound(const std::shared_ptr<Video>& video) = 0;
};

class NowPlayingLookup : public std::enable_shared_from_this<NowPlayingLookup> {
public:
  // A failed lookup is tried again this many times, after 2, 4, 8 s.
  static constexpr int kRetries = 3;
  static constexpr double kFirstRetryDelay = 2.0;

  static std::shared_ptr<NowPlayingLookup> create(std::weak_ptr<NowPlayingHost> host);
  explicit NowPlayingLookup(std::weak_ptr<NowPlayingHost> host) : host_(std::move(host)) {}
  ~NowPlayingLookup();
  NowPlayingLookup(const NowPlayingLookup&) = delete;
  NowPlayingLookup& operator=(const NowPlayingLookup&) = delete;

  // Reads one batch of timed metadata: the video tags and the slate. An item that is no tag ends
  // the batch.
  void read(const std::vector<media::MetadataItem>& items);
  // Looks the video up and, once found, makes it current and tells the host.
  void lookUp(const std::string& isrc);
  // The stream closed: the lookups and their retries end, and no reply reaches the host.
  void cancel();

  // The ISRC of the video last found.
  const std::optional<std::string>& currentISRC() const { return currentISRC_; }
  // The slate was seen; the next video tag clears it.
  bool isSlateOn() const { return slateOn_; }

  // The tag's identifier: the text after the first "zarntv/", trimmed, up to the next "/"; none
  // when the text holds no "zarntv/".
  static std::optional<std::string> tagIdentifier(const std::string& text);

private:
  bool isInFlight(const std::string& isrc) const;
  void send(const std::string& isrc, int attempt);
  void found(const std::string& isrc, const ns::Value& result);
  void failed(const std::string& isrc, int attempt, const zarn::Error& error);

  std::weak_ptr<NowPlayingHost> host_;
  std::optional<std::string> currentISRC_;
  bool slateOn_ = false;
  // The newest ISRC a tag named; a lookup's reply for another one is stale.
  std::optional<std::string> wantedISRC_;
  // The lookups in flight, by ISRC, with their pending retries.
  std::map<std::string, zarn::RequestTask> lookups_;
  std::map<std::string, ns::TimerHandle> retries_;
};
