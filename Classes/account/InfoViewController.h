#pragma once
// The info half of the settings and info container: the maker's about page (setting
// "aboutPageUrl", with the mobile-application item) in a web view under a black bar that shows
// "ZARN  v" and the bundle's short version. A white indicator spins until the first page has
// loaded, then goes for good (a page that fails leaves it spinning).
//
// The page's own loads (redirects, posts, reloads) go ahead. A tapped link does not load in the
// page: a mail link, whatever its address, opens a feedback mail to the maker's address
// ("feedbackEmailAddress") with the subject "feedback_email_subject" in the mail composer, or,
// when the device cannot send mail, hands the system a feedback mail link through UrlOpener; any
// other link opens, with the mobile-application item, in the in-app browser presented by the
// screen's navigation controller, whose Done button closes it (closeModal). Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Composers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

class InfoViewController : public ui::ViewController,
                           public ui::WebViewDelegate,
                           public ui::MailComposeViewControllerDelegate {
public:
  static std::shared_ptr<InfoViewController> create() { return std::make_shared<InfoViewController>(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  std::shared_ptr<ui::ActivityIndicatorView> loadingView() const { return loadingView_; }
  std::shared_ptr<ui::WebView> webView() const { return webView_; }
  std::shared_ptr<ui::Label> versionLabel() const { return versionLabel_; }

  bool webViewShouldStartLoadWithRequest(ui::WebView& webView, const ns::URLRequest& request,
                                         ui::WebViewNavigationType navigationType) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;

  // The feedback mail: the composer when the device can send mail, else the system's mail link.
  void showPicker();
  void displayComposerSheet();
  void launchMailAppOnDevice();
  void mailComposeControllerDidFinish(ui::MailComposeViewController& controller, ui::MailComposeResult result,
                                      const std::optional<std::string>& error) override;

  // Dismisses the in-app browser the page opened.
  void closeModal();

private:
  void openInBrowser(const std::string& link);

  std::shared_ptr<ui::ActivityIndicatorView> loadingView_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::Label> versionLabel_;
};
