#pragma once
// The Google+ share: one shared object per process whose share dialog takes a link to share and
// opens; its delegate hears how sharing ended.
//
// Nothing here reaches Google: the opened dialog is recorded (its link, and that it is open), and
// tests end it with finishSharingForTesting, as the person would by posting or cancelling. The
// delegate call arrives on the main queue. The delegate is not owned. Main thread only.
//
//   auto dialog = googleplus::Share::sharedInstance().shareDialog();
//   dialog->setURLToShare(link);
//   dialog->open();

#include <memory>
#include <optional>
#include <string>

namespace googleplus {

class ShareDelegate {
public:
  virtual ~ShareDelegate() = default;
  virtual void finishedSharing(bool shared) = 0;
};

class ShareDialog {
public:
  const std::string& urlToShare() const { return urlToShare_; }
  void setURLToShare(std::string url) { urlToShare_ = std::move(url); }
  // Shows the dialog (replacing one still open) through the shared share object.
  void open();

private:
  std::string urlToShare_;
};

class Share {
public:
  static Share& sharedInstance();

  std::shared_ptr<ShareDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ShareDelegate> delegate) { delegate_ = std::move(delegate); }
  // A new dialog, not yet open.
  std::shared_ptr<ShareDialog> shareDialog() { return std::make_shared<ShareDialog>(); }

  // The link of the dialog on show; nothing when none is open.
  const std::optional<std::string>& openDialogURL() const { return openDialogURL_; }
  int dialogsOpened() const { return dialogsOpened_; }

  // Tests: the person posts (true) or cancels (false) the dialog on show; nothing happens when
  // none is open.
  void finishSharingForTesting(bool shared);

private:
  friend class ShareDialog;
  void dialogOpened(const std::string& url);

  std::weak_ptr<ShareDelegate> delegate_;
  std::optional<std::string> openDialogURL_;
  int dialogsOpened_ = 0;
};

}  // namespace googleplus
