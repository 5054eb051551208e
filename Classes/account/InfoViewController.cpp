/*
 * Builds the info page's views and routes its web view and mail callbacks. viewDidLoad lays out
 * the web view, which loads the about page under a spinner, and a black version bar.
 * webViewShouldStartLoadWithRequest lets the page's own loads through and sends tapped links
 * either to the feedback mail (showPicker) or to a modal in-app browser (openInBrowser), which
 * closeModal dismisses. loadingView_ is made in viewDidLoad and stopped and detached by the first
 * finished load.
 */
#include "Classes/account/InfoViewController.h"

#include <fmt/format.h>

#include "Classes/account/SettingsLinks.h"
#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/shell/ModalWebViewController.h"
#include "Classes/shell/RootNavigationController.h"
#include "Classes/shell/UrlOpener.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace {

constexpr double kBottomBarHeight = 44;
constexpr double kVersionBarHeight = 40;
constexpr ui::Point kLoadingViewCenter{160, 220};
const ui::Rect kVersionLabelFrame{10, 5, 120, 30};

// The link's scheme, read from its text (a tapped link may carry what a strict parse refuses).
bool isMailLink(const std::string& link) {
  // Only the text before the first colon counts, compared case-insensitively. "MailTo:x" is a mail
  // link; a link with no colon, or an empty one, is not.
  const auto colon = link.find(':');
  return colon != std::string::npos && ns::asciiLowercased(link.substr(0, colon)) == "mailto";
}

}  // namespace

void InfoViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const auto self = std::static_pointer_cast<InfoViewController>(shared_from_this());
  const auto page = view();
  page->setBackgroundColor(ui::Color::rgb255(30, 30, 32));
  // Moving the centre shifts the page up 20 points and leaves its size as it was.
  page->setCenter({page->center().x, page->center().y - 20});

  // The web view fills the page except the bottom 44 points; for example, a 480-high page gives a
  // 436-high web view.
  webView_ = ui::WebView::create(ui::Rect(0, 0, page->frame().width(), page->frame().height() - kBottomBarHeight));
  webView_->setBackgroundColor(ui::Color::clearColor());
  webView_->setOpaque(false);
  webView_->setScalesPageToFit(false);
  // The aliasing pointer shares the controller's ownership while addressing its web-view delegate
  // base.
  webView_->setDelegate(std::shared_ptr<ui::WebViewDelegate>(self, this));
  page->addSubview(webView_);

  loadingView_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::White);
  // The spinner sits at a fixed point (160, 220) in the web view's own coordinates.
  loadingView_->setCenter(kLoadingViewCenter);
  webView_->addSubview(loadingView_);
  loadingView_->startAnimating();

  ns::URLRequest about;
  about.url = zarn::aboutPageUrl();
  webView_->loadRequest(about);

  // The bar starts at y 0, like the web view, and is added after it, so it covers the web view's
  // top 40 points.
  const auto bar = ui::View::create(ui::Rect(0, 0, page->frame().width(), kVersionBarHeight));
  bar->setBackgroundColor(ui::Color::blackColor());
  page->addSubview(bar);
  versionLabel_ = std::make_shared<ui::Label>(kVersionLabelFrame);
  versionLabel_->setFont(ui::Font::boldSystemFontOfSize(14));
  versionLabel_->setTextColor(ui::Color::whiteColor());
  versionLabel_->setBackgroundColor(ui::Color::clearColor());
  versionLabel_->setTextAlignment(ui::TextAlignment::Left);
  // Two spaces sit between the name and the "v"; for example, version 2.3 shows "ZARN  v2.3".
  versionLabel_->setText(fmt::format("ZARN  v{}", ns::Bundle::mainBundle().shortVersionString()));
  bar->addSubview(versionLabel_);
}

void InfoViewController::viewWillAppear(bool animated) {
  auto& analytics = AnalyticsManager::defaultManager();
  analytics.logOpen("info");
  analytics.logOpenInfo();
  ui::ViewController::viewWillAppear(animated);
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}

bool InfoViewController::webViewShouldStartLoadWithRequest(ui::WebView&, const ns::URLRequest& request,
                                                           ui::WebViewNavigationType navigationType) {
  // Anything other than a tap (first load, redirects, posts, reloads) loads in place.
  if (navigationType != ui::WebViewNavigationType::LinkClicked) return true;
  if (isMailLink(request.url)) {
    showPicker();
  } else {
    openInBrowser(zarn::withMobileAppItem(request.url));
  }
  // Both branches handle the tap themselves, so the page never navigates to the tapped link.
  return false;
}

void InfoViewController::webViewDidFinishLoad(ui::WebView&) {
  // Only before viewDidLoad is loadingView_ null. After the first finish it is detached, so later
  // finishes only stop it again.
  if (!loadingView_) return;
  loadingView_->stopAnimating();
  if (loadingView_->superview()) loadingView_->removeFromSuperview();
}

void InfoViewController::openInBrowser(const std::string& link) {
  auto browser = zarn::ModalWebViewController::create();
  ns::URLRequest request;
  request.url = link;
  browser->openRequest(request);
  auto nav = zarn::RootNavigationController::create(browser);
  nav->navigationBar()->setBarStyle(ui::BarStyle::Black);
  nav->navigationBar()->setTranslucent(false);
  // The Done button holds this screen only weakly, so the presented browser does not keep the info
  // page alive.
  const std::weak_ptr<InfoViewController> weak = std::static_pointer_cast<InfoViewController>(shared_from_this());
  auto done = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Done, this,
                                                ns::bindWeak(weak, &InfoViewController::closeModal));
  done->setStyle(ui::BarButtonItemStyle::Bordered);
  browser->navigationItem()->setLeftBarButtonItem(done);
  // The browser is presented from the navigation controller when there is one, else from this
  // screen. closeModal makes the same choice when it dismisses.
  if (const auto presenter = navigationController()) {
    presenter->presentViewController(nav, true);
  } else {
    presentViewController(nav, true);
  }
}

void InfoViewController::closeModal() {
  if (const auto presenter = navigationController()) {
    presenter->dismissViewControllerAnimated(true);
  } else {
    dismissViewControllerAnimated(true);
  }
}

void InfoViewController::showPicker() {
  if (ui::MailComposeViewController::canSendMail()) {
    displayComposerSheet();
  } else {
    launchMailAppOnDevice();
  }
}

void InfoViewController::displayComposerSheet() {
  // The cast picks the mail delegate base out of the controller's several delegate bases, and the
  // aliasing pointer shares the controller's ownership.
  auto composer = std::make_shared<ui::MailComposeViewController>();
  composer->setNavigationBarStyle(ui::BarStyle::Black);
  composer->setMailComposeDelegate(std::shared_ptr<ui::MailComposeViewControllerDelegate>(
      shared_from_this(), static_cast<MailComposeViewControllerDelegate*>(this)));
  composer->setSubject(ns::localizedString("feedback_email_subject"));
  composer->setToRecipients({zarn::feedbackEmailAddress()});
  presentViewController(composer, true);
}

// Used when the device cannot send mail: the system is given the escaped feedback mail link.
void InfoViewController::launchMailAppOnDevice() { zarn::UrlOpener::sharedOpener().openURL(zarn::feedbackMailUrl()); }

void InfoViewController::mailComposeControllerDidFinish(ui::MailComposeViewController&, ui::MailComposeResult,
                                                        const std::optional<std::string>&) {
  // The composer is dismissed whatever the result or error; nothing is retried or reported.
  dismissViewControllerAnimated(true);
}
