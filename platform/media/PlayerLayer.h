#pragma once
// The layer an AV player shows its picture in. A view whose layer is a player layer implements
// PlayerLayerHost; PlayerLayer::of answers the layer of such a view and nothing for a plain one.
//
//   if (auto* layer = media::PlayerLayer::of(*view)) layer->setPlayer(player);
//
// Main thread only, like the view it backs.

#include <memory>
#include <string>
#include <string_view>

namespace ui {
class View;
}

namespace media {

class Player;

inline constexpr std::string_view kLayerVideoGravityResize = "AVLayerVideoGravityResize";
inline constexpr std::string_view kLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr std::string_view kLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";

class PlayerLayer {
public:
  static PlayerLayer* of(ui::View& view);

  std::shared_ptr<Player> player() const { return player_; }
  void setPlayer(std::shared_ptr<Player> player) { player_ = std::move(player); }
  const std::string& videoGravity() const { return videoGravity_; }
  void setVideoGravity(std::string_view gravity) { videoGravity_ = gravity; }

private:
  std::shared_ptr<Player> player_;
  std::string videoGravity_{kLayerVideoGravityResizeAspect};
};

// A view backed by a player layer.
class PlayerLayerHost {
public:
  virtual ~PlayerLayerHost() = default;
  virtual PlayerLayer& playerLayer() = 0;
};

}  // namespace media
