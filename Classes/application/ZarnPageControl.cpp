/*
 * Loads the two tutorial dot images at construction and runs updateDots after every page set
 * through setCurrentPage.
 */
#include "Classes/application/ZarnPageControl.h"

ZarnPageControl::ZarnPageControl(ui::Rect frame)
    : ui::PageControl(frame),
      activeImage_(ui::Image::imageNamed("tutorial_blue_dot.png")),
      inactiveImage_(ui::Image::imageNamed("tutorial_gray_dot.png")) {}

void ZarnPageControl::setCurrentPage(int page) {
  ui::PageControl::setCurrentPage(page);
  updateDots();
}
