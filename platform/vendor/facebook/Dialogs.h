#pragma once
// The system's integrated Facebook share sheet, as the Facebook client offers it: shown only on
// system 6 and later when the device holds a Facebook account (device accounts, platform/system),
// presented modally from the controller given (over what it presents, when it presents a screen
// already), with an initial text, an image and a link.
//
// The person sees a bar with "Cancel", "Facebook" and "Post", the text to post (editable, named
// "Facebook Post") and the attached link. Nothing reaches Facebook: "Post" succeeds, or fails with
// an error while the device has no network; "Cancel" cancels. Ending it dismisses it, then calls
// the handler once. Main thread only.
//
//   bool shown = facebook::Dialogs::presentOSIntegratedShareDialogModallyFrom(root, text, nullptr, url, handler);

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/ui/ViewController.h"
#include "platform/vendor/facebook/Error.h"

namespace ui {
class Image;
class TextField;
}  // namespace ui

namespace facebook {

enum class NativeDialogResult { Succeeded, Cancelled, Error };

class IntegratedShareDialog : public ui::ViewController {
public:
  using Handler = std::function<void(NativeDialogResult result, const std::optional<Error>& error)>;

  IntegratedShareDialog(std::string initialText, std::shared_ptr<ui::Image> image, std::optional<ns::URL> url,
                        Handler handler)
      : initialText_(std::move(initialText)),
        image_(std::move(image)),
        url_(std::move(url)),
        handler_(std::move(handler)) {}

  static constexpr const char* kPostTitle = "Post";

  const std::string& initialText() const { return initialText_; }
  // The text as the person left it.
  std::string text() const;
  const std::shared_ptr<ui::Image>& image() const { return image_; }
  const std::optional<ns::URL>& url() const { return url_; }

  void viewDidLoad() override;

private:
  void postPressed();
  void cancelPressed();
  void finish(NativeDialogResult result, std::optional<Error> error);

  std::shared_ptr<ui::TextField> textField_;
  std::string initialText_;
  std::shared_ptr<ui::Image> image_;
  std::optional<ns::URL> url_;
  Handler handler_;
};

class Dialogs {
public:
  // Answers whether the sheet could be shown; when it answers false nothing was shown and the
  // handler never runs.
  static bool presentOSIntegratedShareDialogModallyFrom(const std::shared_ptr<ui::ViewController>& controller,
                                                        const std::string& initialText,
                                                        std::shared_ptr<ui::Image> image,
                                                        const std::optional<ns::URL>& url,
                                                        IntegratedShareDialog::Handler handler);
  // The sheet shown last while it is up (tests).
  static std::shared_ptr<IntegratedShareDialog> shownDialogForTesting();
};

}  // namespace facebook
