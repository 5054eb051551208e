#pragma once
// What the news screens download besides the catalogue: an article's picture, fetched whole and
// blocking, from a global queue (the screen counts it on the network activity indicator).

#include <memory>

namespace ns {
class URL;
}
namespace ui {
class Image;
}

namespace news {

// The picture at `url`, sized from its header; null when the download fails, answers outside
// 2xx or is no picture.
std::shared_ptr<ui::Image> downloadPicture(const ns::URL& url);

}  // namespace news
