/*
 * Swaps the default autorotation answer for the shared disabler's, which always answers no, and
 * restores the saved answer on re-enable. All state sits in one process-wide holder, and the saved
 * answer doubles as the "disabled" flag.
 */
#include "Classes/account/AutoRotationDisabler.h"

#include <memory>

#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/DefaultAutorotation.h"

namespace {

struct DisablerState {
  std::shared_ptr<AutoRotationDisabler> instance;
  ui::AutorotationAnswer saved;
};

DisablerState& disablerState() {
  static ns::SingletonHolder<DisablerState> holder;
  return holder.get();
}

}  // namespace

void AutoRotationDisabler::disableDefaultAutoRotationForViewControllers() {
  NS_ASSERT_MAIN_THREAD();
  auto& state = disablerState();
  if (!state.instance) state.instance = std::make_shared<AutoRotationDisabler>();
  // A saved answer means rotation is already off. Exchanging again would save the disabler's own
  // answer.
  if (state.saved) return;
  if (!ui::defaultAutorotationAnswer()) {
    ns::log(ns::LogLevel::Warning, "AutoRotationDisabler: Failed to get original method implementation.");
    return;
  }
  // The installed answer captures the shared instance, so it keeps the disabler alive for as long
  // as it stays installed.
  state.saved =
      ui::exchangeDefaultAutorotationAnswer([instance = state.instance] { return instance->shouldAutorotate(); });
}

void AutoRotationDisabler::reenableDefaultAutoRotationForViewControllers() {
  NS_ASSERT_MAIN_THREAD();
  auto& state = disablerState();
  if (!state.instance || !state.saved) return;
  ui::exchangeDefaultAutorotationAnswer(std::move(state.saved));
  // Clearing the saved answer marks rotation as enabled, so isDisablingAutoRotation turns false
  // and a later disable can save again.
  state.saved = nullptr;
}

bool AutoRotationDisabler::isDisablingAutoRotation() { return static_cast<bool>(disablerState().saved); }
