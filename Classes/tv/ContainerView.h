#pragma once
// The TV video surface: a plain view backed by a player layer, so that an AV player shows its
// picture in it (media::PlayerLayer::of finds the layer).

#include <memory>

#include "platform/media/PlayerLayer.h"
#include "platform/ui/View.h"

class ContainerView : public ui::View, public media::PlayerLayerHost {
public:
  explicit ContainerView(ui::Rect frame = {}) : ui::View(frame) {}
  static std::shared_ptr<ContainerView> create(ui::Rect frame = {}) { return std::make_shared<ContainerView>(frame); }

  media::PlayerLayer& playerLayer() override { return playerLayer_; }

private:
  media::PlayerLayer playerLayer_;
};
