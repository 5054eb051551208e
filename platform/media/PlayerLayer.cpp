/*
 * Finds the player layer a view carries, when the view hosts one.
 */
#include "platform/media/PlayerLayer.h"

#include "platform/ui/View.h"

namespace media {

PlayerLayer* PlayerLayer::of(ui::View& view) {
  auto* host = dynamic_cast<PlayerLayerHost*>(&view);
  return host ? &host->playerLayer() : nullptr;
}

}  // namespace media
