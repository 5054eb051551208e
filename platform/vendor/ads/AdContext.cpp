/*
 * Records each set-up call as a text line and copies the parts the query needs into request_.
 * submitRequest then arms a time-out timer and, unless tests hold requests, sends one GET. The
 * reply, the timer or a test call reaches complete(): the first one wins, and complete() ignores
 * the rest. On success, complete() makes a Slot per answered slot; either way it posts
 * kRequestComplete later on the main loop. openInAppView presents a browser controller whose close
 * callback is closeInAppView, which dismisses it and posts kInAppViewClose.
 */
#include "platform/vendor/ads/AdContext.h"

#include <fmt/format.h>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdManager.h"
#include "platform/vendor/ads/AdSlot.h"
#include "platform/vendor/ads/InAppView.h"

namespace ads {

namespace {

std::string text(const std::optional<std::string>& value) { return value ? *value : "nil"; }

// fmt prints a double in its shortest round-trip form, so 5.0 is recorded as "5" and 0.5 as "0.5".
std::string number(double value) { return fmt::format("{}", value); }

// A display slot's own base view, holding one opaque view of the ad's size for the creative.
std::shared_ptr<ui::View> makeDisplayBase(const AnsweredSlot& answered) {
  // Only the first ad's size is used. A display slot answered with no ads gets a 0x0 base.
  int width = answered.ads.empty() ? 0 : answered.ads.front().width;
  int height = answered.ads.empty() ? 0 : answered.ads.front().height;
  auto base = ui::View::create({0, 0, static_cast<double>(width), static_cast<double>(height)});
  auto creative = ui::View::create({0, 0, static_cast<double>(width), static_cast<double>(height)});
  creative->setOpaque(true);
  creative->setBackgroundColor(ui::Color::white(1));
  base->setOpaque(true);
  base->setBackgroundColor(ui::Color::white(0));
  base->addSubview(creative);
  return base;
}

}  // namespace

Context::Context(std::shared_ptr<AdManager> manager) : manager_(std::move(manager)) {}

Context::~Context() = default;

void Context::record(std::string line) { calls_.push_back(std::move(line)); }

void Context::setProfile(const std::string& playerProfile, const std::optional<std::string>& defaultTemporalSlotProfile,
                         const std::optional<std::string>& defaultVideoPlayerSlotProfile,
                         const std::optional<std::string>& defaultSiteSectionSlotProfile) {
  // The three default slot profiles only appear in the recorded line; of the four arguments, only
  // the player profile goes into the request.
  record(fmt::format("setProfile({}, {}, {}, {})", playerProfile, text(defaultTemporalSlotProfile),
                     text(defaultVideoPlayerSlotProfile), text(defaultSiteSectionSlotProfile)));
  request_.playerProfile = playerProfile;
}

void Context::addKeyValue(const std::string& key, const std::string& value) {
  record(fmt::format("addKeyValue({}, {})", key, value));
  request_.keyValues.emplace_back(key, value);
}

// Recorded only; nothing of it reaches request_ or the sent query. The same holds for
// setCapability, setVideoState, setRequestDuration and setVideoAssetCurrentTimePosition.
void Context::setParameter(const std::string& name, const std::string& value, int level) {
  record(fmt::format("setParameter({}, {}, {})", name, value, level));
}

void Context::setRequestMode(int mode) {
  record(fmt::format("setRequestMode({})", mode));
  request_.mode = mode;
}

void Context::setCapability(const std::string& name, int status) {
  record(fmt::format("setCapability({}, {})", name, status));
}

void Context::setSiteSection(const std::string& id, int idType, std::uint32_t pageViewRandom, std::uint32_t networkId,
                             std::uint32_t fallbackId) {
  // idType and fallbackId are kept only in the recorded line.
  record(fmt::format("setSiteSection({}, {}, {}, {}, {})", id, idType, pageViewRandom, networkId, fallbackId));
  request_.siteSection = id;
  request_.pageViewRandom = pageViewRandom;
  request_.networkId = networkId;
}

void Context::setVideoAsset(const std::string& id, int idType, double duration, int durationType,
                            const std::optional<std::string>& location, int autoPlayType, std::uint32_t videoPlayRandom,
                            std::uint32_t networkId, std::uint32_t fallbackId) {
  record(fmt::format("setVideoAsset({}, {}, {}, {}, {}, {}, {}, {}, {})", id, idType, number(duration), durationType,
                     text(location), autoPlayType, videoPlayRandom, networkId, fallbackId));
  request_.videoAsset = id;
  request_.videoDuration = duration;
  request_.videoPlayRandom = videoPlayRandom;
}

void Context::setVideoAssetCurrentTimePosition(double position) {
  record(fmt::format("setVideoAssetCurrentTimePosition({})", number(position)));
}

void Context::setRequestDuration(double duration) { record(fmt::format("setRequestDuration({})", number(duration))); }

void Context::addTemporalSlot(const std::string& customId, const std::optional<std::string>& adUnit,
                              double timePosition, const std::optional<std::string>& slotProfile, int cuePointSequence,
                              double minDuration, double maxDuration,
                              const std::optional<std::string>& acceptPrimaryContentType,
                              const std::optional<std::string>& acceptContentType) {
  record(fmt::format("addTemporalSlot({}, {}, {}, {}, {}, {}, {}, {}, {})", customId, text(adUnit),
                     number(timePosition), text(slotProfile), cuePointSequence, number(minDuration),
                     number(maxDuration), text(acceptPrimaryContentType), text(acceptContentType)));
  request_.temporalSlots.push_back(customId);
}

void Context::addSiteSectionNonTemporalSlot(const std::string& customId, const std::optional<std::string>& adUnit,
                                            int width, int height, const std::optional<std::string>& slotProfile,
                                            bool acceptCompanion, int initialAdOption,
                                            const std::optional<std::string>& acceptPrimaryContentType,
                                            const std::optional<std::string>& acceptContentType,
                                            const std::vector<AdDimension>& compatibleDimensions) {
  // Joins the sizes with spaces, e.g. {300,250},{728,90} becomes "300x250 728x90" and is recorded
  // inside brackets; an empty list records "[]".
  std::string dimensions;
  for (const auto& dimension : compatibleDimensions) {
    if (!dimensions.empty()) dimensions += ' ';
    dimensions += fmt::format("{}x{}", dimension.width, dimension.height);
  }
  record(fmt::format("addSiteSectionNonTemporalSlot({}, {}, {}, {}, {}, {}, {}, {}, {}, [{}])", customId, text(adUnit),
                     width, height, text(slotProfile), acceptCompanion ? 1 : 0, initialAdOption,
                     text(acceptPrimaryContentType), text(acceptContentType), dimensions));
  request_.nonTemporalSlots.push_back({customId, width, height});
}

// A null base is recorded as "nil", and display slots without their own base then get null.
void Context::setVideoDisplayBase(std::shared_ptr<ui::View> base) {
  record(fmt::format("setVideoDisplayBase({})", base ? "view" : "nil"));
  displayBase_ = std::move(base);
}

void Context::setVideoState(int state) { record(fmt::format("setVideoState({})", state)); }

void Context::submitRequest(double timeoutSeconds) {
  // Recorded before the guard, so a second submission still shows in calls(). submitted_ and
  // timeout_ are set before send() because complete() ignores calls until submission and must be
  // able to cancel the timer. The timer is bound weakly, so a context freed earlier is not kept
  // alive and the time-out does nothing.
  record(fmt::format("submitRequest({})", number(timeoutSeconds)));
  if (submitted_) return;
  submitted_ = true;
  timeout_ = ns::Timer::scheduledTimer(
      timeoutSeconds, false,
      ns::bindWeak(weak_from_this(), &Context::complete, std::nullopt, std::string("The ad request timed out.")));
  if (!holdsRequestsForTesting()) send();
}

void Context::send() {
  ns::URLRequest request;
  // Without a manager, the query is appended to an empty server URL.
  request.url = requestURL(manager_ ? manager_->serverURL() : std::string{}, request_);
  request.headers = {{"Accept", "application/json"}};
  std::weak_ptr<Context> weak = weak_from_this();
  // The callback holds the context only weakly, so a pending send does not keep it alive. The
  // checks run in order: transport error, then status other than 200, then a body that does not
  // read as an answer.
  send_ = ns::URLLoader::sendAsync(std::move(request), [weak](ns::URLResponse response) {
    auto self = weak.lock();
    if (!self) return;
    if (response.error) return self->complete(std::nullopt, response.error.description);
    if (response.statusCode != 200) {
      return self->complete(std::nullopt, fmt::format("The ad server answered {}.", response.statusCode));
    }
    auto answer = AdAnswer::fromJSON(ns::readJSON(response.body).value);
    if (!answer) return self->complete(std::nullopt, "The ad server's answer could not be read.");
    self->complete(answer, {});
  });
}

void Context::complete(const std::optional<AdAnswer>& answer, const std::string& error) {
  // Once completed, a late reply, a time-out after a reply, or a test call is ignored. Before
  // submission, answerForTesting and failForTesting do nothing.
  if (completed_ || !submitted_) return;
  completed_ = true;
  timeout_.invalidate();
  ns::URLTaskHandle finished = std::move(send_);  // a send still out is dropped with it
  // A failure makes no slots, so the slot getters stay empty.
  if (!answer) {
    ns::logf(ns::LogLevel::Debug, "ad request failed: {}", error);
    post(kRequestComplete, {{std::string(kErrorKey), error}});
    return;
  }
  for (const auto& answered : answer->slots) {
    // A display slot gets its own base, sized to its first ad. Every other slot shares the base
    // given to setVideoDisplayBase, or null if none was set.
    auto base = answered.timePositionClass == kTimePositionClassDisplay ? makeDisplayBase(answered) : displayBase_;
    slots_.push_back(std::make_shared<Slot>(answered, weak_from_this(), std::move(base)));
  }
  // On success userInfo is an empty object, so observers tell a failure by the presence of the
  // "error" key.
  post(kRequestComplete, ns::Value::object());
}

// Goes through complete(), so the same guards apply: it only takes effect after submission and
// before any other completion.
void Context::answerForTesting(const AdAnswer& answer) { complete(answer, {}); }

void Context::failForTesting(const std::string& error) { complete(std::nullopt, error); }

// Slots come back in the order the answer listed them.
std::vector<std::shared_ptr<Slot>> Context::getSlotsByTimePositionClass(int timePositionClass) const {
  std::vector<std::shared_ptr<Slot>> found;
  for (const auto& slot : slots_) {
    if (slot->timePositionClass() == timePositionClass) found.push_back(slot);
  }
  return found;
}

// If custom ids repeat, the first slot wins; null when none matches.
std::shared_ptr<Slot> Context::getSlotByCustomId(const std::string& customId) const {
  for (const auto& slot : slots_) {
    if (slot->customId() == customId) return slot;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Slot>> Context::siteSectionNonTemporalSlots() const {
  return getSlotsByTimePositionClass(kTimePositionClassDisplay);
}

// The tokens are kept until the context is destroyed.
void Context::addRegistration(ns::ObserverToken registration) { registrations_.push_back(std::move(registration)); }

void Context::openInAppView(const std::string& url) {
  // The URL is set and the open notice posted before a presenter is looked for. So with no
  // presenter, the context still reports the browser open, and closeInAppView can still clear it
  // and post the close.
  inAppViewURL_ = url;
  post(kInAppViewOpen, ns::Value::object());
  const auto presenter = InAppViewController::presenter(manager_ ? manager_->currentViewController() : nullptr);
  if (!presenter) {
    ns::log(ns::LogLevel::Warning, "ads: no screen to show the in-app browser over");
    return;
  }
  // The close callback is bound weakly, so the browser does not keep the context alive. The
  // context itself holds the browser only weakly in inAppView_.
  auto browser = std::make_shared<InAppViewController>(url, ns::bindWeak(weak_from_this(), &Context::closeInAppView));
  inAppView_ = browser;
  presenter->presentViewController(browser, true);
}

void Context::closeInAppView() {
  // Makes closing happen once: a second close, or a close with nothing open, posts nothing.
  if (!inAppViewURL_) return;
  inAppViewURL_.reset();
  // Dismissed only while it is still presented, and without animation.
  if (auto browser = inAppView_.lock(); browser && browser->presentingViewController()) {
    browser->dismissViewControllerAnimated(false);
  }
  inAppView_.reset();
  post(kInAppViewClose, ns::Value::object());
}

void Context::post(std::string_view name, ns::Value userInfo) const {
  // Posting is deferred to the main loop, so observers hear it after the current call returns; if
  // the context is gone by then, nothing is posted. The name is copied into a string because the
  // view may not outlive the call.
  std::weak_ptr<const Context> weak = weak_from_this();
  ns::dispatchMain([weak, name = std::string(name), userInfo = std::move(userInfo)] {
    if (auto self = weak.lock()) ns::NotificationCenter::defaultCenter().post(name, self.get(), userInfo);
  });
}

}  // namespace ads
