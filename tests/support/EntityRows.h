#pragma once
// What every entity row holds to once its picture has loaded: the picture, of whatever size it
// came, sits in the 122 x 70 thumbnail slot and leaves the row laid out as its placeholder made it.

#include <gtest/gtest.h>

#include "Classes/shell/CellBase.h"

namespace zarn::test {

inline void expectPictureKeepsTheRowLayout(CellBase& cell) {
  EXPECT_TRUE(cell.actualImageView()->image()) << "the picture goes into the 122 x 70 thumbnail";
  cell.setNeedsLayout();  // as any later change of the row does
  cell.layoutIfNeeded();
  EXPECT_LT(cell.textLabel()->frame().x(), 150);
  EXPECT_GE(cell.textLabel()->frame().width(), 100);
}

}  // namespace zarn::test
