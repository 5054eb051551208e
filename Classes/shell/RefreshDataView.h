#pragma once
// A dimmed panel (black at alpha 0.5) with one refresh button, for a screen whose data failed to
// load. The button's tap asks for a refresh with no target: the button was wired before any
// delegate could be set, so the request travels the responder chain (ui/Responder.h) to the first
// view or controller that adopts RefreshDataViewDelegate.

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace zarn {

class RefreshDataViewDelegate {
public:
  virtual ~RefreshDataViewDelegate() = default;
  virtual void refreshData() = 0;
};

class RefreshDataView : public ui::View {
public:
  explicit RefreshDataView(ui::Rect frame);
  static std::shared_ptr<RefreshDataView> create(ui::Rect frame) { return std::make_shared<RefreshDataView>(frame); }

  std::weak_ptr<RefreshDataViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<RefreshDataViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ui::Button> refreshButton() const { return button_; }

private:
  void sendRefreshUpTheChain();
  std::weak_ptr<RefreshDataViewDelegate> delegate_;
  std::shared_ptr<ui::Button> button_;
};

}  // namespace zarn
