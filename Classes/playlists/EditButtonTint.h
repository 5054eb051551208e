#pragma once
// The playlist screens' edit button shows what it offers by its tint: grey while it reads "Edit",
// blue while it reads "Done". Call it whenever the item's title may have changed.

#include "platform/ui/Color.h"
#include "platform/ui/NavigationItem.h"

namespace zarn {

inline void tintEditButtonForItsTitle(ui::BarButtonItem& item) {
  if (item.title() == "Edit") item.setTintColor(ui::Color::rgb255(77, 77, 77));
  if (item.title() == "Done") item.setTintColor(ui::Color::rgb255(35, 153, 253));
}

}  // namespace zarn
