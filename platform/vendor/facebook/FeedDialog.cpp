/*
 * Replaces the web feed dialog with a native compose screen. postOf reads the post from the
 * dialog's params, falling back to the older "attachment" JSON. viewDidLoad shows the post's
 * fields read-only under a message field, and sharePressed posts them to Graph "<target or
 * me>/feed". The ending runs at most once: cancel gives the cancelled return link, success gives
 * that link with post_id, and abandon gives no link. posting_ holds the request in flight, so
 * further Share presses are ignored until posted clears it.
 */
#include "platform/vendor/facebook/FeedDialog.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/DeviceNetwork.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ComposeForm.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "platform/vendor/facebook/GraphRequest.h"

namespace facebook {

namespace {

constexpr const char* kOfflineMessage = "The post could not be shared: the Internet connection appears to be offline.";
constexpr const char* kRefusedMessage = "The post could not be shared: Facebook did not take it.";

// Returns an empty string when the object isn't one, the key is missing, or the value isn't a
// string.
std::string textAt(const ns::Value& object, const char* key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The older form of the post: "attachment", JSON text of {name, caption, href, description, media}.
ns::Value attachmentOf(const ns::Value& params) {
  // Returns null for a missing or empty attachment and for JSON that isn't an object.
  const std::string text = textAt(params, "attachment");
  if (text.empty()) return nullptr;
  const auto read = ns::readJSON(text);
  return read.value.is_object() ? read.value : ns::Value(nullptr);
}

// Returns the first media entry's "src", or empty when media is missing, not an array, or empty.
std::string firstPictureOf(const ns::Value& attachment) {
  const auto media = attachment.find("media");
  if (media == attachment.end() || !media->is_array() || media->empty()) return {};
  return textAt(media->front(), "src");
}

bool isFacebookID(const std::string& text) {
  // Only a non-empty run of digits passes; "me" or a user name fails.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A post's id as Facebook gives it: the poster's id and the post's, joined by "_".
std::string newPostID() { return fmt::format("{}_{}", 100000000000000ULL + ns::random32(), ns::random32()); }

}  // namespace

FeedDialog::Post FeedDialog::postOf(const ns::Value& params) {
  // Direct params win; the attachment fills only the fields still empty, with its "href" as the
  // link.
  Post post{.name = textAt(params, "name"),
            .caption = textAt(params, "caption"),
            .description = textAt(params, "description"),
            .link = textAt(params, "link"),
            .picture = textAt(params, "picture"),
            .targetID = textAt(params, "target_id")};
  if (const auto attachment = attachmentOf(params); attachment.is_object()) {
    if (post.name.empty()) post.name = textAt(attachment, "name");
    if (post.caption.empty()) post.caption = textAt(attachment, "caption");
    if (post.description.empty()) post.description = textAt(attachment, "description");
    if (post.link.empty()) post.link = textAt(attachment, "href");
    if (post.picture.empty()) post.picture = firstPictureOf(attachment);
  }
  return post;
}

FeedDialog::FeedDialog(std::string action, ns::Value params, ns::Secret accessToken, Ending ending)
    : action_(std::move(action)),
      params_(std::move(params)),
      accessToken_(std::move(accessToken)),
      ending_(std::move(ending)) {}

bool FeedDialog::show() {
  const auto over = ui::compose::frontMostController();
  if (!over) return false;
  over->presentViewController(shared_from_this(), true);
  // Reports whether the presentation took hold; it is false when there is no front-most
  // controller.
  return presentingViewController() != nullptr;
}

void FeedDialog::abandon() {
  // ending_ is moved out first, so a later share or end finds nothing to run. The ending then runs
  // with no link after dismissal.
  auto ending = std::move(ending_);
  if (presentingViewController()) dismissViewControllerAnimated(false);
  if (ending) ending.run(std::nullopt);
}

void FeedDialog::viewDidLoad() {
  auto& root = *view();
  root.setBackgroundColor(ui::Color::whiteColor());
  const Post post = postOf(params_);
  auto item =
      std::make_shared<ui::NavigationItem>(post.targetID.empty() ? "Post to Your Wall" : "Post to Friend's Wall");
  // The buttons hold the dialog weakly.
  auto cancel = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Cancel, this,
                                                  ns::bindWeak(ns::weakFrom(this), &FeedDialog::cancelPressed));
  auto share = ui::BarButtonItem::withTitle(kShareTitle, ui::BarButtonItemStyle::Done, this,
                                            ns::bindWeak(ns::weakFrom(this), &FeedDialog::sharePressed));
  item->setLeftBarButtonItem(cancel);
  item->setRightBarButtonItem(share);
  const auto bar = ui::compose::addBar(root, item);
  auto& form = *ui::compose::addForm(root, bar->frame().maxY());
  double y = 0;
  message_ = ui::compose::addLabelledField(form, y, "Message:", "Message", "");
  message_->setPlaceholder("Say something about this...");
  y += ui::compose::kRowHeight;
  const std::pair<const char*, const std::string*> rows[] = {{"Name:", &post.name},
                                                             {"Caption:", &post.caption},
                                                             {"About:", &post.description},
                                                             {"Link:", &post.link},
                                                             {"Picture:", &post.picture}};
  for (const auto& [caption, text] : rows) {
    // Empty fields get no row, and y advances only for rows shown.
    if (text->empty()) continue;
    ui::compose::addLabelledText(form, y, caption, *text);
    y += ui::compose::kRowHeight;
  }
}

void FeedDialog::sharePressed() {
  // Ignored while a post is in flight or once the dialog has ended.
  if (posting_ || !ending_) return;
  // The page cannot reach Facebook: it says so, and what the person wrote stays.
  if (!ui::compose::canSendOrTell(*this, "Facebook", kOfflineMessage)) return;
  const Post post = postOf(params_);
  // The target names a path of the Graph API: a Facebook id (digits) or nothing.
  if (!post.targetID.empty() && !isFacebookID(post.targetID)) {
    ns::log(ns::LogLevel::Warning, "facebook: the dialog's target is not a Facebook id; nothing is posted");
    end(std::nullopt);
    return;
  }
  // The message comes first and is empty when the field was never built.
  std::vector<std::pair<std::string, std::string>> fields{{"message", message_ ? message_->text() : ""}};
  const std::pair<const char*, const std::string*> parts[] = {{"name", &post.name},
                                                              {"caption", &post.caption},
                                                              {"description", &post.description},
                                                              {"link", &post.link},
                                                              {"picture", &post.picture}};
  for (const auto& [name, value] : parts) {
    if (!value->empty()) fields.emplace_back(name, *value);
  }
  // For example, target "12345" gives "12345/feed", and no target gives "me/feed".
  const std::string path = (post.targetID.empty() ? std::string("me") : post.targetID) + "/feed";
  posting_ = GraphRequest(accessToken_, path, std::move(fields), "POST")
                 .start(ns::bindWeak(ns::weakFrom(this), &FeedDialog::posted));
}

void FeedDialog::posted(const ns::Value& result, const std::optional<Error>& error) {
  // Cleared before anything else, so Share works again after a failure.
  posting_ = {};
  if (error) {
    // Nothing was posted: the person is told, and may share again or cancel.
    ns::log(ns::LogLevel::Warning, "facebook: the post did not reach Facebook");
    ui::AlertView::create("Facebook", ns::DeviceNetwork::isOffline() ? kOfflineMessage : kRefusedMessage, {}, "OK")
        ->show();
    return;
  }
  const std::string postID = textAt(result, "id");
  // When the reply has no "id", a generated one fills in: the first part is 100000000000000 plus a
  // random 32-bit number, joined by "_" to another random number.
  end(fmt::format("{}?post_id={}", kCancelledReturnLink, postID.empty() ? newPostID() : postID));
}

void FeedDialog::cancelPressed() { end(std::string(kCancelledReturnLink)); }

void FeedDialog::end(std::optional<std::string> returnLink) {
  // A second end does nothing, because the first moves ending_ into the closure.
  if (!ending_) return;
  // The ending runs only once closeThen has closed the dialog.
  ui::compose::closeThen(
      *this, [ending = std::move(ending_), returnLink = std::move(returnLink)]() mutable { ending.run(returnLink); });
}

}  // namespace facebook
