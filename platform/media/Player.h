#pragma once
// The AV player: plays one PlayerItem. Observable keys: "currentItem", "status" (Status as int) and
// "rate"; every report runs on the item's loading thread, never main. The player becomes ready to
// play when its item first has a segment to show; its rate is 1 while it plays and has segments,
// 0 while paused or out of segments.
//
//   auto player = media::Player::create(item);   // none while the test switch is on
//   player->play();
//   player->replaceCurrentItemWithPlayerItem(nullptr);   // stops the item's loading for good

#include <memory>
#include <mutex>

#include "platform/foundation/SerialQueue.h"
#include "platform/media/KeyValueObserving.h"

namespace media {

class PlayerItem;

class Player final : public KeyValueObservable, public std::enable_shared_from_this<Player> {
public:
  enum class Status { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

  static std::shared_ptr<Player> create(const std::shared_ptr<PlayerItem>& item);
  static void setCreationFailsForTesting(bool fails);
  explicit Player(std::shared_ptr<PlayerItem> item);
  ~Player() override;

  std::shared_ptr<PlayerItem> currentItem() const;
  Status status() const;
  double rate() const;
  void play();
  void pause();
  void replaceCurrentItemWithPlayerItem(const std::shared_ptr<PlayerItem>& item);
  void cancelPendingPrerolls();
  int cancelledPrerolls() const;

protected:
  KeyValue valueForKey(const std::string& keyPath) const override;
  void onLoadingThread(std::function<void()> work) override;

private:
  friend class PlayerItem;
  // From the item, on its loading queue.
  void itemBecameReady();
  void itemRateChanged();

  const std::shared_ptr<ns::SerialQueue> queue_;
  mutable std::mutex mutex_;
  std::shared_ptr<PlayerItem> item_;
  Status status_ = Status::Unknown;
  int cancelledPrerolls_ = 0;
};

}  // namespace media
