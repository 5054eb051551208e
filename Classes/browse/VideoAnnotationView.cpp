/*
 * Hands the annotation to the pin view, then marks itself for redrawing.
 */
#include "Classes/browse/VideoAnnotationView.h"

void VideoAnnotationView::setAnnotation(std::shared_ptr<ui::Annotation> annotation) {
  ui::PinAnnotationView::setAnnotation(std::move(annotation));
  setNeedsDisplay();
}
