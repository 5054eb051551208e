/*
 * Player forwards play, pause and rate to its current PlayerItem, and the item calls back
 * itemBecameReady and itemRateChanged from its loading queue. The player shares that queue, so its
 * key-value reports run on the same serial thread as the item's. Fields read from other threads
 * (item, status, preroll count) sit behind mutex_.
 */
#include "platform/media/Player.h"

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Singleton.h"
#include "platform/media/PlayerItem.h"

namespace media {

namespace {

ns::ProcessHook<bool>& playerCreationFails() {
  static ns::ProcessHook<bool> hook(false);
  return hook;
}

}  // namespace

std::shared_ptr<Player> Player::create(const std::shared_ptr<PlayerItem>& item) {
  // While the test switch is on, no player is made and the item is never attached, so its loading
  // never starts.
  if (playerCreationFails().get()) return nullptr;
  auto player = std::make_shared<Player>(item);
  if (item) item->attach(player);
  return player;
}

void Player::setCreationFailsForTesting(bool fails) { playerCreationFails().set(fails); }

Player::Player(std::shared_ptr<PlayerItem> item)
    : queue_(item ? item->queue() : ns::SerialQueue::create()), item_(std::move(item)) {}

Player::~Player() {
  if (item_) item_->close();
}

std::shared_ptr<PlayerItem> Player::currentItem() const {
  std::lock_guard lock(mutex_);
  return item_;
}

Player::Status Player::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

double Player::rate() const {
  const auto item = currentItem();
  return item ? item->rate() : 0.0;
}

void Player::play() {
  if (auto item = currentItem()) item->setWantsToPlay(true);
}

void Player::pause() {
  if (auto item = currentItem()) item->setWantsToPlay(false);
}

void Player::replaceCurrentItemWithPlayerItem(const std::shared_ptr<PlayerItem>& item) {
  std::shared_ptr<PlayerItem> old;
  {
    std::lock_guard lock(mutex_);
    // Setting the current item again changes nothing, so it is neither closed nor re-attached.
    if (item == item_) return;
    old = std::move(item_);
    item_ = item;
  }
  // The old item is closed outside the lock; close cancels its fetches and stops its queued work.
  if (old) old->close();
  if (item) item->attach(shared_from_this());
  // Reported on the loading thread, like every change.
  queue_->async(ns::bindWeak(weak_from_this(), &Player::didChangeValueForKey, std::string("currentItem")));
}

void Player::cancelPendingPrerolls() {
  std::lock_guard lock(mutex_);
  ++cancelledPrerolls_;
}

int Player::cancelledPrerolls() const {
  std::lock_guard lock(mutex_);
  return cancelledPrerolls_;
}

KeyValue Player::valueForKey(const std::string& keyPath) const {
  if (keyPath == "currentItem") return currentItem();
  if (keyPath == "status") return static_cast<int>(status());
  if (keyPath == "rate") return rate();
  return {};
}

void Player::onLoadingThread(std::function<void()> work) {
  // Capturing self keeps the player alive until the queued work has run.
  queue_->async([self = shared_from_this(), work = std::move(work)] { work(); });
}

void Player::itemBecameReady() {
  {
    std::lock_guard lock(mutex_);
    // Only the first ready report moves Unknown to ReadyToPlay and posts "status"; later reports
    // post nothing.
    if (status_ != Status::Unknown) return;
    status_ = Status::ReadyToPlay;
  }
  didChangeValueForKey("status");
}

void Player::itemRateChanged() { didChangeValueForKey("rate"); }

}  // namespace media
