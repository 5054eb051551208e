/*
 * Subclass of ui::AlertView whose only addition is one stored value. It inherits all constructors,
 * and create wraps them in make_shared.
 */
#pragma once
// An alert view that carries one extra value (the update alert keeps its store link there).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"

namespace zarn {

class ZarnAlert : public ui::AlertView {
public:
  using ui::AlertView::AlertView;
  static std::shared_ptr<ZarnAlert> create(std::string title, std::string message,
                                           std::weak_ptr<ui::AlertViewDelegate> delegate = {},
                                           std::optional<std::string> cancelButtonTitle = std::nullopt,
                                           std::vector<std::string> otherButtonTitles = {}) {
    return std::make_shared<ZarnAlert>(std::move(title), std::move(message), std::move(delegate),
                                       std::move(cancelButtonTitle), std::move(otherButtonTitles));
  }

  const ns::Value& userInfo() const { return userInfo_; }
  // ZarnAlertManager stores the update alert's store link here and reads it back with
  // ns::stringValue when the update button is tapped.
  void setUserInfo(ns::Value userInfo) { userInfo_ = std::move(userInfo); }

private:
  // A default-constructed Value until setUserInfo is called.
  ns::Value userInfo_;
};

}  // namespace zarn
