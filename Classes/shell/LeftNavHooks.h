#pragma once
// What the menu container tells the screen at the top of its content while the left menu opens and
// closes. The base table screen adopts it (its defaults do nothing); the home screen stops its
// table's scrolling while the menu is open.

class LeftNavHooks {
public:
  virtual ~LeftNavHooks() = default;
  // The menu starts to open.
  virtual void leftNavDidShow() {}
  // The content is shown again.
  virtual void leftNavDidHide() {}
};
