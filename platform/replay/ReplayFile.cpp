/*
 * Turns a replay into bytes and back, and stores it as a file. The bytes are a magic, two bytes of
 * format version, the header, the frame count, the frames and a CRC-32 of all that. A frame is
 * stored as flags plus what differs from the frame before, the first one against a default-made
 * ReplayFrame, so frames can be read only in order, and WriteFrame and ReadFrame must change
 * together. DecodeReplay checks magic, format and checksum before it parses the rest.
 */
#include "platform/replay/ReplayFile.h"

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/util/BitCast.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'F', 'G', 'R', 'P'};
constexpr std::size_t kCrcSize = 4;
// A screen larger than this is no real display; the command line caps sizes the same way.
constexpr float kLargestScreen = 16384;

// Frame flags (first byte of a frame).
enum FrameFlag : std::uint8_t {
    // The value 3 has no meaning, and ReadFrame refuses it.
    kTimeMask = 0x03,  // 0 as the frame before, 1 whole microseconds, 2 raw float
    // At most one of the two pointer flags is set; with neither, the pointer stayed where it was.
    kPointerStep = 0x04,
    kPointerPlaced = 0x08,
    kHeld = 0x10,
    kPressed = 0x20,
    kReleased = 0x40,
    // Spares frames without escape, text, letters or a new screen size the second byte.
    kMore = 0x80,
};
// These sit in the lowest two bits of the flags, so they are combined and compared without
// shifting.
enum TimeCode : std::uint8_t { kSameTime = 0, kMicroseconds = 1, kRawTime = 2 };
// Second byte, present with kMore.
enum MoreFlag : std::uint8_t {
    kEscape = 0x01,
    kText = 0x02,
    kScreen = 0x04,
    kLetters = 0x08,
    // ReadFrame refuses bits outside this mask, so a new flag has to be added here too.
    kKnownMore = 0x0f,
};
// These numbers are stored in the file: changing one would make existing replays read wrongly.
enum ProfileKind : std::uint8_t { kInt = 0, kFloat = 1, kString = 2 };

// The usual reflected CRC-32, one table lookup per byte. The table is built on the first call, and
// C++ makes that initialisation happen once even when several threads arrive together.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// Divides as a double and rounds to float once. Encoding, decoding and QuantizeFrameSeconds share
// this function, since a frame time survives as microseconds only if both sides compute the same
// float.
float MicrosecondsToSeconds(std::uint64_t us) {
    return static_cast<float>(static_cast<double>(us) / 1e6);
}

// The microseconds that give back exactly `seconds`, if there are any.
std::optional<std::uint64_t> ExactMicroseconds(float seconds) {
    // NaN fails this test too, and is thus not converted to an integer below.
    if (!(seconds >= 0 && seconds <= kReplayLongestFrame)) {
        return std::nullopt;
    }
    auto us = static_cast<std::uint64_t>(std::llround(static_cast<double>(seconds) * 1e6));
    // Compares bits rather than values, so -0 is not taken for 0. A time of 0.016667 comes back
    // from 16667, whereas 1/60 does not and has to be stored as a raw float.
    if (BitCast<std::uint32_t>(MicrosecondsToSeconds(us)) != BitCast<std::uint32_t>(seconds)) {
        return std::nullopt;
    }
    return us;
}

class Writer {
  public:
    void Byte(std::uint8_t b) { out.push_back(b); }
    // Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC
    // 0x02. Zero still takes one byte.
    void Varint(std::uint64_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3 and values from -64 to
    // 63 fit one byte. A plain cast would turn each negative number into ten bytes.
    void Signed(std::int64_t v) {
        Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    // Lowest byte first, whatever the machine's own order.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    void Float(float f) { U32(BitCast<std::uint32_t>(f)); }
    // The length counts bytes, and no terminator is stored.
    void Text(std::string_view s) {
        Varint(s.size());
        out.insert(out.end(), s.begin(), s.end());
    }

    std::vector<std::uint8_t> out;
};

// Every read checks what is left; the first failure sticks and later reads return zeros.
class Reader {
  public:
    // Keeps a view only: the bytes must outlive the reader.
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == bytes_.size(); }
    std::size_t left() const { return bytes_.size() - pos_; }
    void Fail() { ok_ = false; }

    std::uint8_t Byte() {
        if (!ok_ || pos_ >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return bytes_[pos_++];
    }
    std::uint64_t Varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = Byte();
            // The tenth byte has room for bit 63 alone, so it must be 0 or 1; a set continuation
            // bit is refused here as well.
            if (shift == 63 && b > 1) {
                break;  // more than 64 bits
            }
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) {
                return v;
            }
        }
        ok_ = false;
        return 0;
    }
    std::int64_t Signed() {
        std::uint64_t z = Varint();
        // Undoes Writer::Signed: 3 gives 1 ^ -1, which is -2.
        return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
    }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        }
        return v;
    }
    // NaN and infinities are never written, so they mark a damaged file.
    float Float() {
        float f = BitCast<float>(U32());
        if (!std::isfinite(f)) {
            ok_ = false;
            return 0;
        }
        return f;
    }
    std::string Text() {
        std::uint64_t n = Varint();
        // The length is checked before the string is made, so a damaged one can neither ask for a
        // huge allocation nor move pos_ past the end.
        if (!ok_ || n > left()) {
            ok_ = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    // A count of items that take at least one byte each cannot exceed what is left.
    std::size_t Count() {
        std::uint64_t n = Varint();
        if (n > left()) {
            ok_ = false;
            return 0;
        }
        return static_cast<std::size_t>(n);
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// ReadHeader takes these in the same order, except for the game version, which DecodeReplay reads
// itself. Each profile value is preceded by a kind byte that tells the reader how to read it.
void WriteHeader(Writer& w, const ReplayHeader& h) {
    w.Text(h.gameVersion);
    w.Varint(h.seed);
    w.Varint(h.settings.size());
    for (const auto& [key, value] : h.settings) {
        w.Text(key);
        w.Text(value);
    }
    w.Varint(h.profile.size());
    for (const ReplayProfileValue& p : h.profile) {
        w.Text(p.key);
        if (const auto* i = std::get_if<std::int32_t>(&p.value)) {
            w.Byte(kInt);
            w.Signed(*i);
        } else if (const auto* f = std::get_if<float>(&p.value)) {
            w.Byte(kFloat);
            w.Float(*f);
        } else {
            w.Byte(kString);
            w.Text(std::get<std::string>(p.value));
        }
    }
}

// Whole-pixel moves take a byte or two; anything else is stored exactly as a float pair.
bool PointerStep(Vec2 from, Vec2 to, std::int64_t& dx, std::int64_t& dy) {
    constexpr float kLimit = 1 << 24;  // beyond this floats skip whole numbers
    // NaN is turned away too, because it differs from its own rounding, and infinities exceed the
    // limit. Such positions are left to the float pair.
    if (std::fabs(from.x) > kLimit || std::fabs(from.y) > kLimit || std::fabs(to.x) > kLimit ||
        std::fabs(to.y) > kLimit || std::nearbyint(to.x) != to.x || std::nearbyint(to.y) != to.y ||
        std::nearbyint(from.x) != from.x || std::nearbyint(from.y) != from.y) {
        return false;
    }
    dx = static_cast<std::int64_t>(to.x) - static_cast<std::int64_t>(from.x);
    dy = static_cast<std::int64_t>(to.y) - static_cast<std::int64_t>(from.y);
    // Repeats the float addition ReadFrame will do and accepts the step only if it lands on the
    // same position. From 100 to 97 is a step of -3, one byte in the file.
    return from.x + static_cast<float>(dx) == to.x && from.y + static_cast<float>(dy) == to.y;
}

// Both flag bytes come before the values, so everything is decided first and written afterwards,
// in the order ReadFrame expects: time, pointer, text, screen, letters. A frame with the same
// time, a still pointer and no input is the single byte 0.
void WriteFrame(Writer& w, const ReplayFrame& f, const ReplayFrame& previous) {
    std::uint8_t flags = 0;
    std::optional<std::uint64_t> us;
    // Compared by bits, so that a change between 0 and -0 is kept.
    if (BitCast<std::uint32_t>(f.frameSeconds) != BitCast<std::uint32_t>(previous.frameSeconds)) {
        us = ExactMicroseconds(f.frameSeconds);
        flags |= us ? kMicroseconds : kRawTime;
    }
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    bool moved = f.input.pointerPosition != previous.input.pointerPosition;
    bool stepped =
        moved && PointerStep(previous.input.pointerPosition, f.input.pointerPosition, dx, dy);
    if (moved) {
        flags |= stepped ? kPointerStep : kPointerPlaced;
    }
    // Buttons, escape, text and letters are stated anew for each frame; only time, pointer
    // position and screen size carry over from the one before.
    flags |= f.input.pointerHeld ? kHeld : 0;
    flags |= f.input.pointerPressed ? kPressed : 0;
    flags |= f.input.pointerReleased ? kReleased : 0;
    std::uint8_t more = 0;
    more |= f.input.escapeDown ? kEscape : 0;
    more |= f.text.empty() ? 0 : kText;
    more |= f.screenSize != previous.screenSize ? kScreen : 0;
    more |= f.input.lettersDown != 0 ? kLetters : 0;
    if (more != 0) {
        flags |= kMore;
    }

    w.Byte(flags);
    if (more != 0) {
        w.Byte(more);
    }
    if ((flags & kTimeMask) == kMicroseconds) {
        // `us` holds a value whenever this code is set, because the code was chosen by testing it.
        w.Varint(*us);
    } else if ((flags & kTimeMask) == kRawTime) {
        w.Float(f.frameSeconds);
    }
    if (stepped) {
        w.Signed(dx);
        w.Signed(dy);
    } else if (moved) {
        w.Float(f.input.pointerPosition.x);
        w.Float(f.input.pointerPosition.y);
    }
    if (more & kText) {
        w.Text(f.text);
    }
    if (more & kScreen) {
        w.Float(f.screenSize.x);
        w.Float(f.screenSize.y);
    }
    if (more & kLetters) {
        w.Varint(f.input.lettersDown);
    }
}

// Expects the reader just past the game version. The loops stop at the first failed read, and the
// caller must drop a header for which this returns false.
bool ReadHeader(Reader& r, ReplayHeader& h) {
    h.seed = r.Varint();
    std::size_t settings = r.Count();
    for (std::size_t i = 0; i < settings && r.ok(); ++i) {
        // Read in a statement of its own: the order in which a call's arguments are evaluated is
        // not fixed, so key and value could otherwise change places.
        std::string key = r.Text();
        h.settings.emplace_back(std::move(key), r.Text());
    }
    std::size_t profile = r.Count();
    for (std::size_t i = 0; i < profile && r.ok(); ++i) {
        ReplayProfileValue p{r.Text(), 0};
        switch (r.Byte()) {
            case kInt: {
                std::int64_t v = r.Signed();
                // The cast below may cut such a value, but the failure set here makes the whole
                // header be refused.
                if (v < std::numeric_limits<std::int32_t>::min() ||
                    v > std::numeric_limits<std::int32_t>::max()) {
                    r.Fail();
                }
                p.value = static_cast<std::int32_t>(v);
                break;
            }
            case kFloat:
                p.value = r.Float();
                break;
            case kString:
                p.value = r.Text();
                break;
            default:
                // Without a known kind the value's length is unknown, so nothing after it could be
                // read either.
                r.Fail();
        }
        h.profile.push_back(std::move(p));
    }
    return r.ok();
}

bool ReadFrame(Reader& r, ReplayFrame& f, const ReplayFrame& previous) {
    std::uint8_t flags = r.Byte();
    std::uint8_t more = (flags & kMore) ? r.Byte() : 0;
    // WriteFrame sets kMore only for a second byte that is not 0.
    if ((flags & kMore) && (more == 0 || (more & ~kKnownMore) != 0)) {
        return false;
    }
    f.frameSeconds = previous.frameSeconds;
    switch (flags & kTimeMask) {
        case kSameTime:
            break;
        case kMicroseconds:
            f.frameSeconds = MicrosecondsToSeconds(r.Varint());
            break;
        case kRawTime:
            f.frameSeconds = r.Float();
            break;
        default:
            return false;
    }
    // Catches a microsecond count that is far too large. A read that ran out gives 0, which passes
    // here and is caught by the r.ok() at the end.
    if (!(f.frameSeconds >= 0 && f.frameSeconds <= kReplayLongestFrame)) {
        return false;
    }
    if ((flags & kPointerStep) && (flags & kPointerPlaced)) {
        return false;
    }
    f.input.pointerPosition = previous.input.pointerPosition;
    if (flags & kPointerStep) {
        // Steps stay within the whole-number range of a float; a larger one is not ours.
        constexpr std::int64_t kLimit = std::int64_t{1} << 25;
        std::int64_t dx = r.Signed();
        std::int64_t dy = r.Signed();
        // The writer keeps both ends within 2^24 of zero, so its longest step is from one end to
        // the other, 2^25.
        if (dx < -kLimit || dx > kLimit || dy < -kLimit || dy > kLimit) {
            return false;
        }
        f.input.pointerPosition.x += static_cast<float>(dx);
        f.input.pointerPosition.y += static_cast<float>(dy);
    } else if (flags & kPointerPlaced) {
        f.input.pointerPosition.x = r.Float();
        f.input.pointerPosition.y = r.Float();
    }
    f.input.pointerHeld = (flags & kHeld) != 0;
    f.input.pointerPressed = (flags & kPressed) != 0;
    f.input.pointerReleased = (flags & kReleased) != 0;
    f.input.escapeDown = (more & kEscape) != 0;
    if (more & kText) {
        f.text = r.Text();
        // A frame without text has no kText flag, so an empty text here means damage.
        if (f.text.empty()) {
            return false;
        }
    }
    f.screenSize = previous.screenSize;
    if (more & kScreen) {
        // Braces evaluate from left to right, so x is read before y as it was written.
        f.screenSize = {r.Float(), r.Float()};
        if (!(f.screenSize.x > 0 && f.screenSize.x <= kLargestScreen && f.screenSize.y > 0 &&
              f.screenSize.y <= kLargestScreen)) {
            return false;
        }
    }
    if (more & kLetters) {
        std::uint64_t letters = r.Varint();
        // Only the lowest 26 bits may be set, which also lets the cast below keep the whole value.
        // Zero is refused because the writer then leaves the flag out.
        if (letters == 0 || letters >= (std::uint64_t{1} << 26)) {
            return false;
        }
        f.input.lettersDown = static_cast<std::uint32_t>(letters);
    }
    return r.ok();
}

// The result's replay stays as default-made, so callers see none of the frames read before a
// failure.
ReplayReadResult Refuse(ReplayError error, std::string message) {
    ReplayReadResult result;
    result.error = error;
    result.message = std::move(message);
    return result;
}

}  // namespace

// Gives a time that the microsecond form can carry: 1/60 becomes 0.016667, three bytes as a varint
// instead of four as a raw float. Negative times and NaN become 0, and long ones are cut to
// kReplayLongestFrame.
float QuantizeFrameSeconds(float seconds) {
    if (!(seconds >= 0)) {
        return 0;
    }
    if (seconds > kReplayLongestFrame) {
        seconds = kReplayLongestFrame;
    }
    return MicrosecondsToSeconds(
        static_cast<std::uint64_t>(std::llround(static_cast<double>(seconds) * 1e6)));
}

std::vector<std::uint8_t> EncodeReplay(const Replay& replay) {
    Writer w;
    w.out.assign(kMagic.begin(), kMagic.end());
    w.Byte(kReplayFormatVersion & 0xff);
    w.Byte(kReplayFormatVersion >> 8);
    WriteHeader(w, replay.header);
    w.Varint(replay.frames.size());
    // DecodeReplay starts from the same default-made frame; a different start on either side would
    // shift the values the first frame leaves out.
    ReplayFrame previous;
    for (const ReplayFrame& f : replay.frames) {
        WriteFrame(w, f, previous);
        previous = f;
    }
    // The checksum is computed before U32 appends it, so it covers the magic, the version and
    // everything else, but not itself.
    w.U32(Crc32(w.out));
    // Returning a member would copy it; the move hands over the buffer.
    return std::move(w.out);
}

ReplayReadResult DecodeReplay(std::span<const std::uint8_t> bytes, std::string_view gameVersion,
                              std::size_t maxFrames) {
    constexpr std::size_t kPrefix = kMagic.size() + 2;
    if (bytes.size() < kPrefix || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        return Refuse(ReplayError::NotAReplay, "this is not a replay file");
    }
    unsigned format = bytes[4] | (bytes[5] << 8);
    // Tested before the checksum, so a replay in another format is reported as such and not as
    // damaged.
    if (format != kReplayFormatVersion) {
        return Refuse(ReplayError::OtherVersion,
                      fmt::format("the replay is in format {}; this game reads format {}", format,
                                  kReplayFormatVersion));
    }
    // Guards the subtraction below: six bytes of prefix and four of checksum are the least there
    // can be.
    if (bytes.size() < kPrefix + kCrcSize) {
        return Refuse(ReplayError::Damaged, "the replay is cut short");
    }
    std::span<const std::uint8_t> body = bytes.first(bytes.size() - kCrcSize);
    Reader crcReader(bytes.last(kCrcSize));
    if (crcReader.U32() != Crc32(body)) {
        return Refuse(ReplayError::Damaged,
                      "the replay is damaged, cut short or edited (its checksum does not match)");
    }
    Reader r(body.subspan(kPrefix));
    ReplayReadResult result;
    result.replay.header.gameVersion = r.Text();
    // Compared before the rest of the header is read, so a replay of another game version gets
    // this message even if its header would not parse here. A failed read falls through to
    // ReadHeader, which then returns false.
    if (r.ok() && gameVersion != kAnyGameVersion &&
        result.replay.header.gameVersion != gameVersion) {
        return Refuse(
            ReplayError::OtherVersion,
            fmt::format("the replay was made by version {} of the game; this is version {}",
                        result.replay.header.gameVersion, gameVersion));
    }
    if (!ReadHeader(r, result.replay.header)) {
        return Refuse(ReplayError::Damaged, "the replay's header is damaged");
    }
    std::size_t frames = r.Count();
    if (!r.ok()) {
        return Refuse(ReplayError::Damaged, "the replay's frame count is damaged");
    }
    // Checked before the reserve below. Count has already refused a number larger than the bytes
    // left, as each frame takes at least one.
    if (frames > maxFrames) {
        return Refuse(
            ReplayError::TooLong,
            fmt::format("the replay declares {} frames, past the limit of {}", frames, maxFrames));
    }
    result.replay.frames.reserve(frames);
    ReplayFrame previous;
    for (std::size_t i = 0; i < frames; ++i) {
        ReplayFrame f;
        if (!ReadFrame(r, f, previous)) {
            return Refuse(ReplayError::Damaged,
                          fmt::format("frame {} of the replay is damaged", i));
        }
        result.replay.frames.push_back(f);
        // The list has its own copy by now, so `f` can be given up to serve as the base for the
        // next frame.
        previous = std::move(f);
    }
    // Bytes left between the last frame and the checksum are an error, even when the checksum
    // matches.
    if (!r.ok() || !r.atEnd()) {
        return Refuse(ReplayError::Damaged, "the replay holds more than its frames");
    }
    return result;
}

// Writes to a ".part" file beside the target and renames it over the target once it is complete,
// so a write that fails leaves an earlier replay at that path untouched.
bool WriteReplayFile(const std::filesystem::path& path, const Replay& replay) {
    std::vector<std::uint8_t> bytes = EncodeReplay(replay);
    std::filesystem::path temporary = path;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closed before the test, because buffered bytes may fail to reach the disk only at this
        // point. A file that could not be opened is caught by the same test.
        out.close();
        if (!out) {
            log::Error("cannot write the replay {}", path.string());
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        log::Error("cannot write the replay {}: {}", path.string(), ec.message());
        // Reusing `ec` is fine here, as its message has been logged already.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

ReplayReadResult ReadReplayFile(const std::filesystem::path& path, std::string_view gameVersion) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Refuse(ReplayError::Unreadable, "cannot open " + path.string());
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) {
        return Refuse(ReplayError::Unreadable, "cannot read " + path.string());
    }
    // The frame limit is DecodeReplay's default. An empty file gives no bytes and is refused there
    // as not being a replay.
    return DecodeReplay(bytes, gameVersion);
}

}  // namespace fg
