// The binary property-list form ("bplist00"): a header, the objects, a table of their offsets and
// a 32-byte trailer naming the sizes, the number of objects, the top object and the table.
//
// Every offset, count and reference is checked against the file before it is followed. An object
// that refers back to one being read (a cycle) is refused, and so is a file whose objects, shared
// between containers, would expand to more values than it has bytes.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/foundation/PropertyListReading.h"

namespace ns::plist {

namespace {

constexpr std::string_view kMagic = "bplist00";
// read() takes the trailer's fields at fixed offsets from its start: offset width at 6, reference
// width at 7, then the object count, the top object and the offset table's position as 8-byte
// big-endian numbers at 8, 16 and 24.
constexpr std::size_t kTrailerBytes = 32;

class BinaryReader {
public:
  BinaryReader(std::string_view bytes, std::string* error) : bytes_(bytes), error_(error) {}

  bool read(Value& out) {
    // The size check puts every trailer field inside the input before any of them is read.
    if (bytes_.size() < kMagic.size() + kTrailerBytes || !bytes_.starts_with(kMagic))
      return fail("not a binary property list");
    const std::size_t trailer = bytes_.size() - kTrailerBytes;
    offsetWidth_ = byte(trailer + 6);
    referenceWidth_ = byte(trailer + 7);
    const std::uint64_t objects = bigEndian(trailer + 8, 8);
    const std::uint64_t top = bigEndian(trailer + 16, 8);
    const std::uint64_t table = bigEndian(trailer + 24, 8);
    if (offsetWidth_ < 1 || offsetWidth_ > 8 || referenceWidth_ < 1 || referenceWidth_ > 8) return fail("bad trailer");
    // The table must sit between the header and the trailer and hold one offset per object;
    // dividing rather than multiplying keeps objects * offsetWidth from overflowing.
    if (objects == 0 || top >= objects || table < kMagic.size() || table > trailer ||
        objects > (trailer - table) / offsetWidth_) {
      return fail("bad trailer");
    }
    objectCount_ = objects;
    tableAt_ = table;
    // Objects must lie before the offset table, so objectsEnd_ bounds every object read.
    objectsEnd_ = table;
    reading_.assign(objects, false);
    // Each object reached spends one value, a shared one again each time it is reached, so a file
    // of N bytes yields at most N values and containers that share each other cannot expand
    // without limit.
    valuesLeft_ = bytes_.size();
    return readObject(top, 0, out);
  }

private:
  bool fail(std::string message) { return plist::fail(error_, std::move(message)); }

  std::uint8_t byte(std::size_t at) const { return static_cast<std::uint8_t>(bytes_[at]); }

  // `width` bytes (at most 8) at `at`, which the caller has checked.
  std::uint64_t bigEndian(std::size_t at, std::size_t width) const {
    std::uint64_t value = 0;
    // Example: the bytes 01 02 give 0x0102, that is 258.
    for (std::size_t i = 0; i < width; ++i) value = (value << 8) | byte(at + i);
    return value;
  }

  // Whether `count` items of `width` bytes start at `at` inside the objects.
  bool fits(std::uint64_t at, std::uint64_t count, std::uint64_t width) const {
    // at is checked first so the subtraction cannot wrap, and the division keeps count * width
    // from overflowing; with objectsEnd_ 100, at 90 and width 2, up to 5 items fit.
    return at <= objectsEnd_ && count <= (objectsEnd_ - at) / width;
  }

  // The number of items of the object whose marker is at `at`: its low four bits, or the integer
  // object after the marker when they are all set. `start` becomes where the items begin.
  bool itemCount(std::uint64_t at, std::uint64_t& count, std::uint64_t& start) {
    const unsigned info = byte(at) & 0x0F;
    start = at + 1;
    // Example: marker 0xA3 means three items starting right after it; 0xAF followed by 0x10 0x20
    // means 32 items, starting three bytes after the marker.
    if (info != 0x0F) {
      count = info;
      return true;
    }
    if (!fits(start, 1, 1) || (byte(start) & 0xF0) != 0x10) return fail("bad count");
    // The integer marker's low bits give its width as a power of two; only widths up to eight
    // bytes are accepted.
    const std::size_t width = std::size_t{1} << (byte(start) & 0x0F);
    if (width > 8 || !fits(start + 1, 1, width)) return fail("bad count");
    count = bigEndian(start + 1, width);
    start += 1 + width;
    return true;
  }

  bool reference(std::uint64_t at, std::uint64_t& object) {
    object = bigEndian(at, referenceWidth_);
    // References are indices into the offset table, not byte offsets, so they are checked against
    // the object count.
    if (object >= objectCount_) return fail("reference out of range");
    return true;
  }

  bool readObject(std::uint64_t object, std::size_t depth, Value& out) {
    if (depth > kMaximumNestingDepth) return fail("nested too deeply");
    if (valuesLeft_-- == 0) return fail("more values than the file can hold");
    // The flag is set only while an object's own contents are read, so an object may sit under
    // several parents but never inside itself.
    if (reading_[object]) return fail("an object contains itself");
    // The table entry lies inside the file by read()'s trailer checks; the offset it holds must
    // land after the header and before the table.
    const std::uint64_t at = bigEndian(tableAt_ + object * offsetWidth_, offsetWidth_);
    if (at < kMagic.size() || at >= objectsEnd_) return fail("object offset out of range");
    reading_[object] = true;
    const bool ok = readAt(at, depth, out);
    reading_[object] = false;
    return ok;
  }

  bool readAt(std::uint64_t at, std::size_t depth, Value& out) {
    const std::uint8_t marker = byte(at);
    const unsigned info = marker & 0x0F;
    // The high four bits choose the type and the low four carry a size or subtype; booleans are
    // 0x08 and 0x09, dates 0x33, and any type not listed is refused.
    switch (marker >> 4) {
      case 0x0:
        if (info == 0x8 || info == 0x9) {
          out = info == 0x9;
          return true;
        }
        return fail("unsupported object");
      case 0x1:
        return readInteger(at + 1, info, out);
      case 0x2:
        return readReal(at + 1, info, out);
      case 0x3: {
        if (info != 0x3 || !fits(at + 1, 1, 8)) return fail("bad date");
        // The eight bytes are a double of seconds from 2001; even an out-of-range value becomes a
        // date value, which the containers then drop as damaged.
        out = dateFromSeconds2001(doubleAt(at + 1));
        return true;
      }
      case 0x4:
      case 0x5:
      case 0x6:
        return readBytes(at, marker >> 4, out);
      case 0x8: {
        if (!fits(at + 1, 1, info + 1) || info + 1 > 8) return fail("bad uid");
        // A uid object becomes a plain integer of its 1 to 8 big-endian bytes.
        out = static_cast<std::int64_t>(bigEndian(at + 1, info + 1));
        return true;
      }
      case 0xA:
        return readArray(at, depth, out);
      case 0xD:
        return readDictionary(at, depth, out);
      default:
        return fail("unsupported object");
    }
  }

  bool readInteger(std::uint64_t at, unsigned info, Value& out) {
    if (info > 4) return fail("bad integer");
    // info 0 to 4 gives 1, 2, 4, 8 or 16 bytes; shorter widths are zero-extended, and eight bytes
    // read as a 64-bit two's-complement integer, so FF repeated eight times gives -1.
    const std::size_t width = std::size_t{1} << info;
    if (!fits(at, 1, width)) return fail("bad integer");
    // Sixteen bytes hold an unsigned integer; its low eight are kept.
    out = static_cast<std::int64_t>(width == 16 ? bigEndian(at + 8, 8) : bigEndian(at, width));
    return true;
  }

  double doubleAt(std::uint64_t at) const {
    const std::uint64_t raw = bigEndian(at, 8);
    double value;
    std::memcpy(&value, &raw, sizeof value);
    return value;
  }

  bool readReal(std::uint64_t at, unsigned info, Value& out) {
    // info 2 is a 4-byte float widened to double and info 3 an 8-byte double; any other size, or
    // bytes past the objects, fails.
    if (info == 2 && fits(at, 1, 4)) {
      const auto raw = static_cast<std::uint32_t>(bigEndian(at, 4));
      float value;
      std::memcpy(&value, &raw, sizeof value);
      out = static_cast<double>(value);
      return true;
    }
    if (info == 3 && fits(at, 1, 8)) {
      out = doubleAt(at);
      return true;
    }
    return fail("bad real");
  }

  bool readBytes(std::uint64_t at, unsigned type, Value& out) {
    std::uint64_t count = 0, start = 0;
    if (!itemCount(at, count, start)) return false;
    // UTF-16 text counts two-byte units, so count is scaled by the unit size before the bytes are
    // taken.
    const std::uint64_t width = type == 0x6 ? 2 : 1;
    if (!fits(start, count, width)) return fail("text or data past the objects");
    const std::string_view raw = bytes_.substr(start, count * width);
    if (type == 0x4) {
      out = Value::binary(std::vector<std::uint8_t>(raw.begin(), raw.end()));
    } else if (type == 0x5) {
      out = latin1ToUTF8(raw);
    } else {
      out = utf16ToUTF8(raw);
    }
    return true;
  }

  static std::string latin1ToUTF8(std::string_view raw) {
    std::string text;
    text.reserve(raw.size());
    // Each byte is taken as the code point of the same value, so 0xE9 becomes the two bytes C3 A9.
    for (char c : raw) appendUTF8(text, static_cast<std::uint8_t>(c));
    return text;
  }

  // Big-endian UTF-16; a lone surrogate becomes U+FFFD.
  static std::string utf16ToUTF8(std::string_view raw) {
    std::string text;
    text.reserve(raw.size());
    const auto unit = [&](std::size_t i) {
      return static_cast<std::uint32_t>((static_cast<std::uint8_t>(raw[2 * i]) << 8) |
                                        static_cast<std::uint8_t>(raw[2 * i + 1]));
    };
    const std::size_t units = raw.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
      std::uint32_t code = unit(i);
      // Example: D83D followed by DE00 combine to 0x10000 + (0x3D << 10) + 0x200 = U+1F600; a high
      // surrogate with no low one after it, or a lone low one, becomes U+FFFD.
      if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
        ++i;
      } else if (code >= 0xD800 && code <= 0xDFFF) {
        code = 0xFFFD;
      }
      appendUTF8(text, code);
    }
    return text;
  }

  bool readArray(std::uint64_t at, std::size_t depth, Value& out) {
    std::uint64_t count = 0, start = 0;
    if (!itemCount(at, count, start)) return false;
    if (!fits(start, count, referenceWidth_)) return fail("array past the objects");
    out = Value::array();
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint64_t object = 0;
      Value item;
      if (!reference(start + i * referenceWidth_, object) || !readObject(object, depth + 1, item)) return false;
      // A damaged item, such as bad text or an out-of-range date, is left out and the rest of the
      // array kept; a read failure still fails the whole file.
      if (!isDamaged(item)) out.push_back(std::move(item));
    }
    return true;
  }

  bool readDictionary(std::uint64_t at, std::size_t depth, Value& out) {
    std::uint64_t count = 0, start = 0;
    if (!itemCount(at, count, start)) return false;
    // All count key references come first, then the value references; count is bounded by half the
    // bytes left before 2 * count is formed, so the product cannot overflow.
    if (count > (objectsEnd_ - start) / 2 || !fits(start, 2 * count, referenceWidth_))
      return fail("dictionary past the objects");
    out = Value::object();
    const std::uint64_t values = start + count * referenceWidth_;
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint64_t keyObject = 0, valueObject = 0;
      Value key, item;
      if (!reference(start + i * referenceWidth_, keyObject) || !reference(values + i * referenceWidth_, valueObject) ||
          !readObject(keyObject, depth + 1, key)) {
        return false;
      }
      // A key that is not text fails the whole file, unlike damaged text, which only drops its
      // member.
      if (!key.is_string()) return fail("dictionary key is not text");
      if (!readObject(valueObject, depth + 1, item)) return false;
      const std::string& name = key.get_ref<const std::string&>();
      // When a key repeats, the value read last is kept.
      if (!isDamagedKey(name) && !isDamaged(item)) out[name] = std::move(item);
    }
    return true;
  }

  std::string_view bytes_;
  std::string* error_;
  std::size_t offsetWidth_ = 0;
  std::size_t referenceWidth_ = 0;
  std::uint64_t objectCount_ = 0;
  std::uint64_t tableAt_ = 0;
  std::uint64_t objectsEnd_ = 0;
  // Indexed by object number and sized to the object count in read().
  std::vector<bool> reading_;  // the objects being read, from the top object down
  std::uint64_t valuesLeft_ = 0;
};

}  // namespace

// A fresh reader is built for each call, so no state carries from one file to the next.
bool readBinary(std::string_view bytes, Value& out, std::string* error) { return BinaryReader(bytes, error).read(out); }

}  // namespace ns::plist
