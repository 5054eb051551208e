#pragma once
// Who the carousel pager tells that a person tapped one of its pages.

class CarouselItem;

class CarouselViewUserTouchDelegate {
public:
  virtual ~CarouselViewUserTouchDelegate() = default;
  // `item` is the tapped page; its superview is the pager.
  virtual void fromTheCarouselViewTheUserTouchedScreenForCaroiuselItem(CarouselItem& item) = 0;
};
