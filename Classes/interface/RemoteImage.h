#pragma once
// Web pictures loaded into image views and buttons through the image cache
// (platform/vendor/imagecache).
//
// A picture the cache already holds is shown at once; otherwise the placeholder is shown, with an
// activity indicator when asked for, the picture is downloaded and faded in. The view is the
// download's delegate through a weak handle: a view that is gone by then gets nothing, and a new
// load into the same view (or cancelCurrentImageLoad) drops the earlier download. After a failed
// download the placeholder stays and an indicator keeps turning until the next load or cancel.
//
// Fades run only on a double-density screen or a tablet model (DeviceTraits), and only for a
// duration above 0: alpha 0, then alpha 1 inside a view animation of that duration. A downloaded
// picture fades over 0.6 s (0.4 s on a button); a cached one over the duration given (an image view's
// cachedImageFadeInDuration, 0.6 s by default; always 0.4 s on a button).
//
//   zarn::setImageWithURL(cell->actualImageView(), video->thumbnailUrl(), ui::Image::imageNamed("placeholder.png"));
//
// An entity row's picture goes into its 122 x 70 thumbnail (actualImageView): the row's standard
// image view keeps the placeholder its labels are laid out beside, whatever the picture's size.

#include <memory>
#include <optional>

#include "platform/foundation/URL.h"

namespace ui {
class Button;
class Image;
class ImageView;
}  // namespace ui

namespace zarn {

// The activity indicator of a load, a white spinner centred in the view.
inline constexpr int kRemoteImageActivityIndicatorTag = 1208090012;
inline constexpr double kRemoteImageFadeDuration = 0.6;
inline constexpr double kRemoteButtonImageFadeDuration = 0.4;

// Image views.
void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::optional<ns::URL>& url,
                     std::shared_ptr<ui::Image> placeholder = nullptr, bool withActivityIndicator = false,
                     double cachedImageFadeInDuration = kRemoteImageFadeDuration);
// Stops and removes the indicator, then drops the view's pending download.
void cancelCurrentImageLoad(const std::shared_ptr<ui::ImageView>& view);
void animateImage(const std::shared_ptr<ui::ImageView>& view, std::shared_ptr<ui::Image> image,
                  double transitionInterval = kRemoteImageFadeDuration);
// The download's completion: removes the indicator; fades the picture in unless the view already
// shows this very image.
void remoteImageDidFinish(const std::shared_ptr<ui::ImageView>& view, const std::shared_ptr<ui::Image>& image);

// Buttons: the same with the image of the normal state, and a fixed fade of 0.4 s.
void setImageWithURL(const std::shared_ptr<ui::Button>& button, const std::optional<ns::URL>& url,
                     std::shared_ptr<ui::Image> placeholder = nullptr, bool withActivityIndicator = false);
void cancelCurrentImageLoad(const std::shared_ptr<ui::Button>& button);
void animateImage(const std::shared_ptr<ui::Button>& button, std::shared_ptr<ui::Image> image);
void remoteImageDidFinish(const std::shared_ptr<ui::Button>& button, const std::shared_ptr<ui::Image>& image);

}  // namespace zarn
