/*
 * Splits UTF-8 text into grapheme clusters with ICU's root-locale character break iterator, which
 * reads the bytes through a UText so that its boundaries come out as byte offsets. When ICU cannot
 * build or attach the iterator, the text falls back to one start per code point.
 * lastCharacterStart builds the whole list and takes its last entry.
 */
#include "platform/foundation/TextBoundaries.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <memory>

namespace ns {

std::vector<std::size_t> characterStarts(std::string_view utf8) {
  std::vector<std::size_t> starts;
  if (utf8.empty()) return starts;
  UErrorCode status = U_ZERO_ERROR;
  // Over UTF-8 text the iterator's positions are byte offsets.
  UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_SUCCESS(status)) characters->setText(text, status);
  if (U_FAILURE(status) || !characters) {
    utext_close(text);
    // Without the rules every byte sequence of a code point stands alone.
    for (std::size_t at = 0; at < utf8.size(); ++at) {
      // A byte whose top two bits are 10 continues a code point, and any other byte begins one. So
      // "é" as C3 A9 gives a single start at 0.
      if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80) starts.push_back(at);
    }
    return starts;
  }
  // The last boundary ICU reports equals the text's length, and the size bound drops it, so only
  // starts are kept: for "ab" the boundaries 0, 1, 2 give starts 0 and 1.
  for (int32_t at = characters->first(); at != icu::BreakIterator::DONE && static_cast<std::size_t>(at) < utf8.size();
       at = characters->next()) {
    starts.push_back(static_cast<std::size_t>(at));
  }
  characters.reset();
  utext_close(text);
  return starts;
}

std::size_t lastCharacterStart(std::string_view utf8) {
  const auto starts = characterStarts(utf8);
  return starts.empty() ? 0 : starts.back();
}

}  // namespace ns
