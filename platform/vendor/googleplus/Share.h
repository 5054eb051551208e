#pragma once
// The Google+ share: one shared object per process whose share dialog takes a link to share and
// opens; its delegate hears how sharing ended.
//
// The opened dialog comes up over the key window's front-most screen: a bar with "Cancel",
// "Google+" and "Share", a field for the person's own words ("Google+ Post") and the shared link.
// Nothing reaches Google: "Share" shares, "Cancel" does not; the dialog closes and the delegate
// hears it on the main queue. The post goes to Google, so "Share" needs the device's network
// (ns::DeviceNetwork): without one the dialog says so in an alert and stays up with what the person
// wrote, to share again or cancel. A dialog that has nothing to show over, or that a newer one
// replaces, does not share. The delegate is not owned. Main thread only.
//
//   auto dialog = googleplus::Share::sharedInstance().shareDialog();
//   dialog->setURLToShare(link);
//   dialog->open();

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Callbacks.h"
#include "platform/ui/ViewController.h"

namespace ui {
class TextField;
}

namespace googleplus {

class ShareDelegate {
public:
  virtual ~ShareDelegate() = default;
  virtual void finishedSharing(bool shared) = 0;
};

class ShareDialog : public ui::ViewController {
public:
  static constexpr const char* kShareTitle = "Share";

  const std::string& urlToShare() const { return urlToShare_; }
  void setURLToShare(std::string url) { urlToShare_ = std::move(url); }
  // Shows the dialog (replacing one still open) through the shared share object.
  void open();

  void viewDidLoad() override;

private:
  friend class Share;
  void sharePressed();
  void cancelPressed();
  // Closes the dialog, then the share object hears whether it shared.
  void end(bool shared);

  std::string urlToShare_;
  std::shared_ptr<ui::TextField> text_;
  // What the share object hears when the dialog ends; given when it opens.
  ns::OnceCallback<void(bool shared)> ending_;
};

class Share {
public:
  static Share& sharedInstance();

  std::shared_ptr<ShareDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ShareDelegate> delegate) { delegate_ = std::move(delegate); }
  // A new dialog, not yet open.
  std::shared_ptr<ShareDialog> shareDialog() { return std::make_shared<ShareDialog>(); }

  // The link of the dialog on show; nothing when none is open.
  std::optional<std::string> openDialogURL() const;
  int dialogsOpened() const { return dialogsOpened_; }

private:
  friend class ShareDialog;
  void dialogOpened(const std::shared_ptr<ShareDialog>& dialog);
  void dialogEnded(bool shared);

  std::weak_ptr<ShareDelegate> delegate_;
  std::shared_ptr<ShareDialog> onShow_;
  int dialogsOpened_ = 0;
};

}  // namespace googleplus
