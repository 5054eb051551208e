/*
 * A pin view with no annotation or reuse identifier, placed at a frame.
 */
#include "Classes/browse/ZZPinAnnotationView.h"

ZZPinAnnotationView::ZZPinAnnotationView(ui::Rect frame) : ui::PinAnnotationView(nullptr, "") { setFrame(frame); }
