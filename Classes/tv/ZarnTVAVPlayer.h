#pragma once
// The wrapper of one AV player for the live TV stream. It prepares a stream URL (the asset's keys
// load by a fetch), shows the player in its display view's player layer, watches the player and its
// item by key-value observation and reports readiness, stalls, fatal errors and the stream's timed
// metadata to its delegate, the TV player, which makes a fresh wrapper each time it opens the stream.
//
//   auto wrapper = ZarnTVAVPlayer::initWithDisplay(containerView);   // none for a plain view
//   wrapper->setDelegate(player);
//   wrapper->prepareToPlayStreamURL("http://host/tv.m3u8", [](bool prepared) { ... });
//   ... readyToPlay(wrapper) ... wrapper->start();
//   wrapper->shutdown();
//
// Every report reaches the delegate on the main thread: the observations run on the player's
// loading thread and hand immutable copies over. A report made after shutdown, after a fatal error
// or after a newer preparation is dropped. A preparation completes exactly once: YES once the
// player is made, NO after any failure (which reports one fatal error first); a shutdown before the
// asset has loaded leaves it unanswered. Only http and https streams are opened.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/AccessLog.h"
#include "platform/media/KeyValueObserving.h"
#include "platform/media/MetadataItem.h"

namespace media {
class Player;
class PlayerItem;
class URLAsset;
}  // namespace media

namespace ui {
class View;
}

class ZarnTVAVPlayer;

// The operations default to nothing; the wrapper always sends them.
class ZarnTVAVPlayerDelegate {
public:
  virtual ~ZarnTVAVPlayerDelegate() = default;
  // A fatal error dropped the player.
  virtual void fatalError(ZarnTVAVPlayer& wrapper) {}
  // The player is ready to play.
  virtual void readyToPlay(ZarnTVAVPlayer& wrapper) {}
  // The player's rate fell to 0 (out of stream, or paused) and rose again.
  virtual void beginPlaybackStall(ZarnTVAVPlayer& wrapper) {}
  virtual void endPlaybackStall(ZarnTVAVPlayer& wrapper) {}
  // The item's timed metadata changed: its current items.
  virtual void receivedTimedMetadata(ZarnTVAVPlayer& wrapper, const std::vector<media::MetadataItem>& items) {}
};

class ZarnTVAVPlayer final : public media::KeyValueObserver, public std::enable_shared_from_this<ZarnTVAVPlayer> {
public:
  using Completion = std::function<void(bool prepared)>;

  // The wrapper for `view`, or none (with a console line) when the view's layer is no player layer.
  static std::shared_ptr<ZarnTVAVPlayer> initWithDisplay(const std::shared_ptr<ui::View>& view);
  explicit ZarnTVAVPlayer(std::shared_ptr<ui::View> view);
  ~ZarnTVAVPlayer() override;
  ZarnTVAVPlayer(const ZarnTVAVPlayer&) = delete;
  ZarnTVAVPlayer& operator=(const ZarnTVAVPlayer&) = delete;

  std::shared_ptr<ZarnTVAVPlayerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ZarnTVAVPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<media::PlayerItem> playerItem() const { return playerItem_; }
  std::shared_ptr<media::Player> avPlayer() const { return avPlayer_; }

  // Builds the item and the player for `url` (main thread). Without a completion nothing happens.
  // No URL, no scheme or a scheme other than http and https: the completion hears NO at once and
  // any held player is dropped.
  void prepareToPlayStreamURL(const std::string& url, Completion completion);
  // Plays (with a breadcrumb for the crash reporter); pause and stop are the same. Nothing without
  // a player.
  void start();
  void pause();
  void stop() { pause(); }
  // Drops the player and the item, their observations first. Any number of times.
  void shutdown();
  // Has no effect: the stream always plays at full volume.
  void setVolume(float volume) {}
  // The item's last access-log event; none without an item or with an empty log.
  std::optional<media::AccessLogEvent> playerLogEvent() const;
  // The common failure: a console line, the player dropped, then fatalError to the delegate.
  void fatalErrorOccurred(const std::string& reason);

  void observeValue(const std::string& keyPath, const void* object, const media::KeyValueChange& change,
                    void* context) override;

private:
  void assetLoaded(std::uint64_t generation, const std::shared_ptr<media::URLAsset>& asset,
                   std::shared_ptr<Completion> completion);
  void attachPlayerToLayer();
  void handleOnMain(const std::string& keyPath, int context, const media::KeyValueChange& change);
  void rateChanged(double rate);

  std::shared_ptr<ui::View> view_;
  std::weak_ptr<ZarnTVAVPlayerDelegate> delegate_;
  std::shared_ptr<media::PlayerItem> playerItem_;
  std::shared_ptr<media::Player> avPlayer_;
  // Moves on with each preparation and each drop: late continuations and reports of an older one
  // are dropped.
  std::atomic<std::uint64_t> generation_{0};
  // Whether the wrapper was told to play, and whether a stall was reported since: a pause is no
  // stall, and only a reported stall ends.
  bool started_ = false;
  bool stalled_ = false;
};
