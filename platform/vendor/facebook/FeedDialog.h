#pragma once
// Facebook's feed dialog ("stream.publish"), as the person sees it over the application: a bar with
// "Cancel", the dialog's title ("Post to Your Wall", or "Post to Friend's Wall" when the parameters
// name a "target_id") and "Share"; a field for the person's own words ("Message"); and what the
// post carries, read from the parameters: its name, caption, description, link and picture (the
// older "attachment" form, JSON text, when it is given).
// - "Share" posts to the feed through the Graph API ("POST /<target_id>/feed", or "/me/feed"
//   without a target; a target that is not a Facebook id posts nothing), with the session's token:
//   once Facebook has it, the dialog closes and Facebook answers with its return link carrying the
//   new post's id ("fbconnect://success?post_id=<user>_<post>"). The post needs the device's
//   network (ns::DeviceNetwork): without one, or when Facebook refuses the post, the page says so in
//   an alert and the dialog stays up with what the person wrote, to share again or cancel;
// - "Cancel" is the page's own cancel: the dialog closes and Facebook answers with its return link
//   without a query ("fbconnect://success");
// - a dialog that another replaces, or that has nothing to show it over, does not complete.
// The dialog is presented over the front-most screen of the key window. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Secret.h"
#include "platform/foundation/URLLoader.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"
#include "platform/vendor/facebook/Error.h"

namespace ui {
class TextField;
}

namespace facebook {

class FeedDialog : public ui::ViewController {
public:
  static constexpr const char* kShareTitle = "Share";
  static constexpr const char* kCancelledReturnLink = "fbconnect://success";
  // How the dialog ended: Facebook's return link, or nothing when it did not complete.
  using Ending = ns::OnceCallback<void(const std::optional<std::string>& returnLink)>;

  // What the post carries, as the dialog shows it (empty parts are not shown).
  struct Post {
    std::string name;
    std::string caption;
    std::string description;
    std::string link;
    std::string picture;
    std::string targetID;
  };
  static Post postOf(const ns::Value& params);

  FeedDialog(std::string action, ns::Value params, ns::Secret accessToken, Ending ending);
  const std::string& action() const { return action_; }
  const ns::Value& params() const { return params_; }

  // Shows the dialog over the key window's front-most screen; false when there is none.
  bool show();
  // Closes the dialog without completing (another dialog replaces it).
  void abandon();

  void viewDidLoad() override;

private:
  void sharePressed();
  void cancelPressed();
  void end(std::optional<std::string> returnLink);

  void posted(const ns::Value& result, const std::optional<Error>& error);

  std::string action_;
  ns::Value params_;
  ns::Secret accessToken_;
  Ending ending_;
  ns::URLTaskHandle posting_;
  std::shared_ptr<ui::TextField> message_;
};

}  // namespace facebook
