// Web pictures and the Graph picture-crop query.
//
// GET /images/<file> answers with fixtures/images/<file>, typed by its extension (the fixtures hold
// pictures of known sizes, a body that is not a picture and a header above the decoder's cap).
// GET /fql answers with fixtures/graph/fql-pic-crop.json; a "uri" that is a path there is made
// absolute on this service's own host, so that the crop points at a fixture picture.
// GET /<facebook id>/picture (Graph's profile picture, "?type=large" too) answers
// fixtures/graph/picture.png, a 50x50 picture, for every Facebook id (digits); another id is 404.

#include <optional>
#include <string>

#include "platform/foundation/JSON.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

std::string contentTypeOf(const std::string& file) {
  const auto dot = file.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : file.substr(dot + 1);
  if (extension == "png") return "image/png";
  if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
  return "application/octet-stream";
}

}  // namespace

void addPictureRoutes(Service& service) {
  service.route("GET", "/images/*", [&service](const Request& request) {
    const std::string file = request.params.at("*");
    auto content = service.readFixture("images/" + file);
    if (!content) return notAnswered(request, "there is no picture " + file);
    return Reply::text(std::move(*content), contentTypeOf(file));
  });
  service.route("GET", "/:id/picture", [&service](const Request& request) {
    const std::string id = request.params.at("id");
    const bool facebookId = !id.empty() && id.find_first_not_of("0123456789") == std::string::npos;
    auto content = facebookId ? service.readFixture("graph/picture.png") : std::nullopt;
    if (!content) return notAnswered(request, "\"" + id + "\" is not a Facebook id");
    return Reply::text(std::move(*content), "image/png");
  });
  service.route("GET", "/fql", [&service](const Request& request) {
    ns::JSONResult read = ns::readJSON(service.readFixture("graph/fql-pic-crop.json").value_or(""));
    if (!read) return Reply::json({{"error", "unreadable fixture graph/fql-pic-crop.json"}}, 500);
    ns::Value reply = std::move(read.value);
    for (auto& entry : reply["data"]) {
      auto& uri = entry["pic_crop"]["uri"];
      if (uri.is_string() && uri.get<std::string>().starts_with("/")) {
        uri = "http://" + request.header("Host").value_or("127.0.0.1") + uri.get<std::string>();
      }
    }
    return Reply::json(reply);
  });
}

}  // namespace zarn::service
