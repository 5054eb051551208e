/*
 * Builds the text of JSON replies from one video record template. videoRecord fills in an index,
 * and listReply and listScreenReply join records inside their two envelopes. The two 40-video
 * texts are built on first use and then kept in function-local statics.
 */
#include "bench/ListReply.h"

#include <algorithm>

namespace bench {

std::string videoRecord(int i) {
  const std::string n = std::to_string(i);
  // The isrc pads the index with zeros to four digits, so i = 7 gives "USUV71300007". The min
  // keeps the pad count from going negative, so a five-digit index gets no padding and makes a
  // longer code.
  return R"({"isrc":"USUV7130)" + std::string(4 - std::min<std::size_t>(4, n.size()), '0') + n +
         R"(","title":"A Song Title Number )" + n + R"(","url_safe_title":"a-song-title-number-)" + n +
         R"(","image_url":"http://images.zarn.example/video/USUV71300)" + n +
         R"(/image.jpg","duration_in_seconds":245,"viewcount":123456)" + n + R"(,"artists_main":[{"id":7)" + n +
         R"(,"name":"The Main Artist","url_safename":"the-main-artist",)" +
         R"("image_url":"http://images.zarn.example/artist/the-main-artist/image.jpg"}],)" +
         R"("artists_featured":[{"id":9)" + n +
         R"(,"name":"A Featured Artist","url_safename":"a-featured-artist"}],"premiere":false,)" +
         R"("explicit":false,"release_date":"2013-05-14T00:00:00Z","genres":["Pop","Dance"],)" +
         R"("description":"The official music video of the song, shot on location over two days.",)" +
         R"("copyright":"(C) 2013 A Record Label, a division of A Music Group","label":"A Record Label",)" +
         R"("allow_embed":true,"allow_mobile":true,"video_id":)" + n + "}";
}

std::string listReply(int videos) {
  std::string text = R"({"success":true,"result":{"total":)" + std::to_string(videos) + R"(,"videos":[)";
  // A comma goes before every record except the first, so zero videos gives an empty array.
  for (int i = 0; i < videos; ++i) text += (i ? "," : "") + videoRecord(i);
  return text + "]}}";
}

std::string listScreenReply(int videos) {
  std::string text = R"({"success":true,"result":[)";
  // The result here is the array itself, with no total.
  for (int i = 0; i < videos; ++i) text += (i ? "," : "") + videoRecord(i);
  return text + "]}";
}

const std::string& listScreenReplyOf40() {
  static const std::string text = listScreenReply(40);
  return text;
}

const std::string& listReplyOf40() {
  static const std::string text = listReply(40);
  return text;
}

}  // namespace bench
