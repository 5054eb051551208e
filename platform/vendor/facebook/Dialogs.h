#pragma once
// The system's integrated Facebook share sheet, as the Facebook client offers it: shown only on
// system 6 and later when the device holds a Facebook account (device accounts, platform/system),
// presented modally from the controller given (over what it presents, when it presents a screen
// already), with an initial text, an image and a link.
//
// The sheet is the system's Facebook composer (platform/ui/Composers.h): "Post" succeeds, or, while
// the device has no network, tells the person and stays up with the post as written; "Cancel"
// cancels. Ending it dismisses it, then calls the handler once (an error is the client's to report;
// this sheet has none). Main thread only.
//
//   bool shown = facebook::Dialogs::presentOSIntegratedShareDialogModallyFrom(root, text, nullptr, url, handler);

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/ui/Composers.h"
#include "platform/vendor/facebook/Error.h"

namespace ui {
class Image;
}  // namespace ui

namespace facebook {

enum class NativeDialogResult { Succeeded, Cancelled, Error };

// The system's Facebook composer as the Facebook client hands it out: its handler hears how it
// ended in the client's terms.
class IntegratedShareDialog : public ui::FacebookComposeViewController {
public:
  using Handler = std::function<void(NativeDialogResult result, const std::optional<Error>& error)>;

  IntegratedShareDialog(std::string initialText, std::shared_ptr<ui::Image> image, std::optional<ns::URL> url,
                        Handler handler);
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
