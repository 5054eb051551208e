#pragma once
// The views the TV player lays over its video surface to tell how the stream is: the buffering
// animation, the no-connection view with its Retry button (the static picture, "No Connection" or
// the Wi-Fi-only message, the button and its caption) and the channel logo. Main thread only.
//
//   views_ = std::make_unique<TVStatusViews>(surface, ns::bindWeak(weak, &Player::retry));
//   views_->showNoConnection(false, baseView);   // over the base view, sized to the surface

#include <functional>
#include <memory>

namespace ui {
class ImageView;
class View;
}  // namespace ui

class TVStatusViews {
public:
  // `surface`: the video surface the views lie in and are sized by; `retry`: the Retry button's action.
  TVStatusViews(std::shared_ptr<ui::View> surface, std::function<void()> retry);

  // Starts the buffering animation, centred in the surface (centred anew when up already).
  void showBuffering();
  void hideBuffering();
  bool isBuffering() const;
  // The no-connection view over `base` (the player's view to draw into), sized to the surface;
  // `wifiCause`: the Wi-Fi rule keeps the stream closed. The text is fixed while the view is up.
  void showNoConnection(bool wifiCause, const std::shared_ptr<ui::View>& base);
  // Fades the no-connection view out.
  void hideNoConnection();
  // The channel logo at the surface's top left corner, in front.
  void setShowsLogo(bool show);
  bool showsLogo() const { return logo_ != nullptr; }

  std::shared_ptr<ui::ImageView> bufferingView() const { return buffering_; }
  std::shared_ptr<ui::ImageView> noConnectionView() const { return noConnection_; }
  std::shared_ptr<ui::ImageView> logo() const { return logo_; }

private:
  std::shared_ptr<ui::ImageView> makeNoConnectionView(bool wifiCause, const std::shared_ptr<ui::View>& base);
  void layOutNoConnectionView();

  std::shared_ptr<ui::View> surface_;
  std::function<void()> retry_;
  std::shared_ptr<ui::ImageView> buffering_;
  std::shared_ptr<ui::ImageView> noConnection_;
  std::shared_ptr<ui::ImageView> logo_;
};
