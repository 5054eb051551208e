#pragma once
// How the left menu reports a person's choice: the entry index (0 to 8) of the chosen screen.

class LeftMenuTableViewControllerUserSelectionDelegate {
public:
  virtual ~LeftMenuTableViewControllerUserSelectionDelegate() = default;
  virtual void fromTheLeftMenuTableViewControllerTheUserDidSelectRowWithIndex(unsigned index) = 0;
};
