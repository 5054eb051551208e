/*
 * Wraps one media player for a stream URL. prepareToPlayStreamURL loads the asset's "tracks" and
 * "playable" keys off the main thread, and assetLoaded then builds the item and the player on
 * main, registers the key-value observations and answers the completion. Each observation comes in
 * on the loading thread, and observeValue forwards it to main, where handleOnMain attaches the
 * player to the view's layer and reports readiness, stalls, timed metadata and failures to the
 * weakly held delegate. Shutdown and every new preparation advance generation_, and a continuation
 * or report that carries an older number is dropped.
 */
#include "Classes/tv/ZarnTVAVPlayer.h"

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/foundation/URL.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/PlayerLayer.h"
#include "platform/media/URLAsset.h"
#include "platform/ui/View.h"
#include "platform/vendor/crash/CrashReporter.h"

namespace {

// The contexts that tell the observations apart.
int kPlayerCurrentItemContext = 0;
// Only the addresses of these globals matter: they are distinct objects, so each address names one
// observation.
int kPlayerStatusContext = 0;
int kPlayerRateContext = 0;
int kItemStatusContext = 0;
int kItemTimedMetadataContext = 0;

// The observations as a plain value, so that they can cross to the main thread without carrying a
// context pointer.
enum class WrapperObservation { PlayerCurrentItem, PlayerStatus, PlayerRate, ItemStatus, ItemTimedMetadata, Other };

// Compares the pointer against each context address in turn; any context this wrapper did not
// register maps to Other.
WrapperObservation wrapperObservationOf(void* context) {
  if (context == &kPlayerCurrentItemContext) return WrapperObservation::PlayerCurrentItem;
  if (context == &kPlayerStatusContext) return WrapperObservation::PlayerStatus;
  if (context == &kPlayerRateContext) return WrapperObservation::PlayerRate;
  if (context == &kItemStatusContext) return WrapperObservation::ItemStatus;
  if (context == &kItemTimedMetadataContext) return WrapperObservation::ItemTimedMetadata;
  return WrapperObservation::Other;
}

// New plus Initial: besides each change, the observer hears the current value once, at the moment
// it registers.
constexpr unsigned kWrapperNewAndInitial = media::KeyValueObservingOptionNew | media::KeyValueObservingOptionInitial;

// A change whose new value holds no int is read as status 0, which matches neither ReadyToPlay nor
// Failed in the checks below.
int wrapperStatusOf(const media::KeyValueChange& change) {
  const auto* status = std::get_if<int>(&change.newValue);
  return status ? *status : 0;
}

}  // namespace

// Refuses a null view as well as a view without a player layer, because attachPlayerToLayer can
// only show the picture through that layer.
std::shared_ptr<ZarnTVAVPlayer> ZarnTVAVPlayer::initWithDisplay(const std::shared_ptr<ui::View>& view) {
  if (!view || !media::PlayerLayer::of(*view)) {
    ns::log(ns::LogLevel::Warning, "TVAVPlayer: the display view's layer is not a player layer");
    return nullptr;
  }
  return std::make_shared<ZarnTVAVPlayer>(view);
}

ZarnTVAVPlayer::ZarnTVAVPlayer(std::shared_ptr<ui::View> view) : view_(std::move(view)) {}

// The destructor runs shutdown so that no observation stays registered on an item or a player that
// may outlive the wrapper.
ZarnTVAVPlayer::~ZarnTVAVPlayer() { shutdown(); }

void ZarnTVAVPlayer::prepareToPlayStreamURL(const std::string& url, Completion completion) {
  NS_ASSERT_MAIN_THREAD();
  // The completion is required before any other check, because every later path answers through
  // it.
  if (!completion) {
    ns::log(ns::LogLevel::Warning, "TVAVPlayer: preparing a stream needs a completion");
    return;
  }
  // The URL is parsed once and checked three ways. An empty string, an unparsable URL, or a scheme
  // other than http and https all fail on the spot.
  const auto parsed = ns::URL::parse(url);
  if (url.empty() || !parsed || !parsed->isHttp()) {
    ns::logf(ns::LogLevel::Warning, "TVAVPlayer: not a stream URL that can be played: \"{}\"", url);
    completion(false);
    shutdown();
    return;
  }
  // Shutdown is called before the new asset exists. It advances generation_, so a still-pending
  // load of an earlier preparation finds a stale number and is dropped.
  shutdown();
  // The generation is read after the shutdown, so this preparation carries the current number.
  const std::uint64_t generation = generation_;
  auto asset = media::URLAsset::create(url);
  // The completion is put behind one shared pointer, so that the loading callback and assetLoaded
  // share a single instance and it can be called only from assetLoaded.
  auto once = std::make_shared<Completion>(std::move(completion));
  // The wrapper is captured weakly, so a pending load does not keep it alive. The asset is
  // captured strongly, so it lives until its keys have loaded.
  std::weak_ptr<ZarnTVAVPlayer> weak = weak_from_this();
  asset->loadValuesAsynchronouslyForKeys({"tracks", "playable"}, [weak, generation, asset, once] {
    // The loading thread: the rest of the preparation runs on main.
    ns::dispatchMain(ns::bindWeak(weak, &ZarnTVAVPlayer::assetLoaded, generation, asset, once));
  });
}

// Runs on main for one preparation and answers its completion exactly once: NO on any failure path
// (after fatalErrorOccurred has logged, shut down and told the delegate), or YES once the player
// exists.
void ZarnTVAVPlayer::assetLoaded(std::uint64_t generation, const std::shared_ptr<media::URLAsset>& asset,
                                 std::shared_ptr<Completion> completion) {
  // A shutdown or a newer preparation came first: this one is over, unanswered by the stream.
  if (generation != generation_) return;
  // Holds a strong reference, because the delegate's fatalError or the completion may drop the
  // last outside reference to this wrapper partway through.
  auto keep = shared_from_this();
  // Every failure runs the same order: the fatal error first, then NO. The delegate has therefore
  // already seen the failure when the completion hears it.
  const auto fail = [this, &completion] {
    fatalErrorOccurred("Failed to create AVPlayerItem from stream URL.");
    (*completion)(false);
  };
  // Both keys are checked even after the first one fails, so that each failed key gets its own log
  // line.
  bool keyFailed = false;
  for (const char* key : {"tracks", "playable"}) {
    std::string error;
    if (asset->statusOfValueForKey(key, &error) != media::URLAsset::KeyStatus::Loaded) {
      ns::logf(ns::LogLevel::Warning, "TVAVPlayer: the key \"{}\" did not load: {}", key, error);
      keyFailed = true;
    }
  }
  // However many keys failed, the preparation fails once.
  if (keyFailed || !asset->isPlayable()) {
    fail();
    return;
  }
  auto item = media::PlayerItem::create(asset);
  if (!item) {
    fail();
    return;
  }
  // The item is watched before its player starts loading it, so that nothing it reports is missed.
  auto& self = keep;
  item->addObserver(self, "status", kWrapperNewAndInitial, &kItemStatusContext);
  item->addObserver(self, "timedMetadata", media::KeyValueObservingOptionNew, &kItemTimedMetadataContext);
  // The item is stored before the player is made. If player creation fails, fatalErrorOccurred's
  // shutdown then finds it and removes the two item observations added just above.
  playerItem_ = item;
  auto player = media::Player::create(item);
  if (!player) {
    fatalErrorOccurred("Failed to create AVPlayer with AVPlayerItem.");
    (*completion)(false);
    return;
  }
  // avPlayer_ is set before the player observations are added. The reports they trigger, including
  // the initial ones and the item's queued initial status, then pass the avPlayer_ check on main.
  avPlayer_ = player;
  player->addObserver(self, "currentItem", kWrapperNewAndInitial, &kPlayerCurrentItemContext);
  player->addObserver(self, "status", kWrapperNewAndInitial, &kPlayerStatusContext);
  player->addObserver(self, "rate", kWrapperNewAndInitial, &kPlayerRateContext);
  (*completion)(true);
}

void ZarnTVAVPlayer::observeValue(const std::string& keyPath, const void* object, const media::KeyValueChange& change,
                                  void* context) {
  // The loading thread: the report goes to main with a copy of the change, for this preparation only.
  const WrapperObservation observed = wrapperObservationOf(context);
  // Contexts not registered here get no dispatch at all.
  if (observed == WrapperObservation::Other) return;
  std::weak_ptr<ZarnTVAVPlayer> weak = weak_from_this();
  // The generation is read on the reporting thread. A report raised before a shutdown therefore
  // carries the old number and is discarded on main.
  const std::uint64_t generation = generation_;
  ns::dispatchMain([weak, generation, keyPath, observed, change] {
    auto self = weak.lock();
    // The report is dropped when the wrapper is gone, when a shutdown or a newer preparation
    // advanced the generation, or when no player is held.
    if (!self || generation != self->generation_ || !self->avPlayer_) return;
    self->handleOnMain(keyPath, static_cast<int>(observed), change);
  });
}

void ZarnTVAVPlayer::handleOnMain(const std::string& keyPath, int context, const media::KeyValueChange& change) {
  auto keep = shared_from_this();
  // The int goes back to the enum it came from in observeValue.
  switch (static_cast<WrapperObservation>(context)) {
    case WrapperObservation::ItemStatus:
      // The picture is attached either when the item is ready or when the player reports a
      // non-null current item, whichever is heard first. The repeat call changes nothing, because
      // attachPlayerToLayer only sets a player that differs.
      if (wrapperStatusOf(change) == static_cast<int>(media::PlayerItem::Status::ReadyToPlay)) {
        attachPlayerToLayer();
      } else if (wrapperStatusOf(change) == static_cast<int>(media::PlayerItem::Status::Failed)) {
        fatalErrorOccurred("AVPlayerItem's status is FAILED.");
      }
      return;
    case WrapperObservation::PlayerCurrentItem: {
      const auto* item = std::get_if<std::shared_ptr<media::PlayerItem>>(&change.newValue);
      if (item && *item) attachPlayerToLayer();
      return;
    }
    case WrapperObservation::PlayerStatus:
      if (wrapperStatusOf(change) == static_cast<int>(media::Player::Status::ReadyToPlay)) {
        // readyToPlay comes from the player's status, not from the item's. A failed status instead
        // goes through fatalErrorOccurred, which shuts down, so later reports of this preparation
        // are dropped.
        if (auto delegate = delegate_.lock()) delegate->readyToPlay(*this);
      } else if (wrapperStatusOf(change) == static_cast<int>(media::Player::Status::Failed)) {
        fatalErrorOccurred("AVPlayer's status is FAILED.");
      }
      return;
    case WrapperObservation::PlayerRate: {
      // The first value heard is where the rate stood when the watch began, not a change: a player
      // that got ready before it was watched reads 0 there, and may be told to play meanwhile.
      if (change.initial) return;
      // A change without a double is treated as rate 0, which can begin a stall.
      const auto* rate = std::get_if<double>(&change.newValue);
      rateChanged(rate ? *rate : 0.0);
      return;
    }
    case WrapperObservation::ItemTimedMetadata: {
      // A change without a metadata list reaches the delegate as an empty list, never as nothing.
      const auto* items = std::get_if<std::vector<media::MetadataItem>>(&change.newValue);
      if (auto delegate = delegate_.lock())
        delegate->receivedTimedMetadata(*this, items ? *items : std::vector<media::MetadataItem>{});
      return;
    }
    case WrapperObservation::Other:
      ns::logf(ns::LogLevel::Debug, "TVAVPlayer: unhandled observation of {}", keyPath);
      return;
  }
}

// Reports each stall once, only while started. Example: after start(), a rate of 0 begins a stall
// and a second 0 reports nothing; a rate of 1.0 then ends the stall. A 0 before start() is
// ignored.
void ZarnTVAVPlayer::rateChanged(double rate) {
  // Only a player told to play stalls; its rate coming back ends the stall.
  if (rate == 0 && started_ && !stalled_) {
    stalled_ = true;
    if (auto delegate = delegate_.lock()) delegate->beginPlaybackStall(*this);
  } else if (rate != 0 && stalled_) {
    stalled_ = false;
    if (auto delegate = delegate_.lock()) delegate->endPlaybackStall(*this);
  }
}

void ZarnTVAVPlayer::attachPlayerToLayer() {
  if (!view_ || !avPlayer_) return;
  // A view whose layer is no player layer leaves the picture unattached, silently.
  auto* layer = media::PlayerLayer::of(*view_);
  if (!layer) return;
  // The player is set only when it differs, so the repeated calls from the two observations do not
  // reassign it.
  if (layer->player() != avPlayer_) layer->setPlayer(avPlayer_);
  layer->setVideoGravity(media::kLayerVideoGravityResizeAspect);
}

void ZarnTVAVPlayer::start() {
  if (!avPlayer_) return;
  crash::Reporter::shared().leaveBreadcrumb("TVAVPlayer: play");
  // started_ is set before play, so the first rate drop afterwards counts as a stall.
  started_ = true;
  avPlayer_->play();
}

void ZarnTVAVPlayer::pause() {
  if (!avPlayer_) return;
  // started_ is cleared first, so the rate falling to 0 because of this pause is not taken for a
  // stall.
  started_ = false;
  avPlayer_->pause();
  // A pause is no stall: one under way ends here.
  if (stalled_) {
    stalled_ = false;
    if (auto delegate = delegate_.lock()) delegate->endPlaybackStall(*this);
  }
}

void ZarnTVAVPlayer::shutdown() {
  // Whatever was under way for the held player answers nobody from now on.
  ++generation_;
  // Both flags are reset, so a later preparation starts with no stall on record and no
  // end-of-stall report pending.
  started_ = false;
  stalled_ = false;
  if (playerItem_) {
    // Observations are removed with the same key paths and contexts they were added with, before
    // the objects are released.
    playerItem_->removeObserver(this, "status", &kItemStatusContext);
    playerItem_->removeObserver(this, "timedMetadata", &kItemTimedMetadataContext);
    playerItem_.reset();
  }
  if (avPlayer_) {
    avPlayer_->removeObserver(this, "currentItem", &kPlayerCurrentItemContext);
    avPlayer_->removeObserver(this, "status", &kPlayerStatusContext);
    avPlayer_->removeObserver(this, "rate", &kPlayerRateContext);
    // The player is paused and its prerolls are cancelled, and it lets go of its item before the
    // wrapper drops its own reference.
    avPlayer_->pause();
    avPlayer_->cancelPendingPrerolls();
    if (avPlayer_->currentItem()) avPlayer_->replaceCurrentItemWithPlayerItem(nullptr);
    avPlayer_.reset();
  }
}

std::optional<media::AccessLogEvent> ZarnTVAVPlayer::playerLogEvent() const {
  if (!playerItem_) return std::nullopt;
  const auto events = playerItem_->accessLogEvents();
  // An item without access-log events yields none; otherwise the last event in the list is
  // returned.
  if (events.empty()) return std::nullopt;
  return events.back();
}

void ZarnTVAVPlayer::fatalErrorOccurred(const std::string& reason) {
  // Uses lock rather than shared_from_this, so the call yields an empty pointer instead of
  // throwing when no shared owner exists. Otherwise it keeps the wrapper alive through the
  // delegate's call.
  auto keep = weak_from_this().lock();
  ns::logf(ns::LogLevel::Error, "TVAVPlayer: FATAL ERROR: {}", reason);
  // Shutdown runs before the delegate hears about the error, so the delegate finds the player
  // already dropped and may prepare anew right away.
  shutdown();
  if (auto delegate = delegate_.lock()) delegate->fatalError(*this);
}
