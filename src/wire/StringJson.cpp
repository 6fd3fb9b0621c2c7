#include "wire/StringJson.h"

#include "platform/Platform.h"

#include <QByteArrayView>

#include <cstdint>
#include <cstring>
#include <string>

namespace vorna::json {

namespace {

using Json = nlohmann::ordered_json;

// From this size on, a decoded text's buffer asks for large pages (the history in the store).
constexpr std::size_t kLargeText = std::size_t(4) << 20;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void skipSpace(const char*& p, const char* end)
{
    while (p < end && isSpace(*p))
        ++p;
}

int hex4(const char* p)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Whether [p, end) holds a byte below 0x20, eight bytes at a time.
bool hasControl(const char* p, const char* end)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    std::uint64_t found = 0;
    for (; end - p >= 8; p += 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        found |= (x - kOnes * 0x20) & ~x & kHighs;
    }
    for (; p < end; ++p)
        found |= static_cast<unsigned char>(*p) < 0x20;
    return found != 0;
}

// Whether one of the eight bytes of `x` is `byte`.
bool hasByte(std::uint64_t x, char byte)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const std::uint64_t y = x ^ (kOnes * static_cast<unsigned char>(byte));
    return ((y - kOnes) & ~y & kHighs) != 0;
}

char* putUtf8(char* w, char32_t cp)
{
    if (cp < 0x80) {
        *w++ = char(cp);
    } else if (cp < 0x800) {
        *w++ = char(0xC0 | (cp >> 6));
        *w++ = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *w++ = char(0xE0 | (cp >> 12));
        *w++ = char(0x80 | ((cp >> 6) & 0x3F));
        *w++ = char(0x80 | (cp & 0x3F));
    } else {
        *w++ = char(0xF0 | (cp >> 18));
        *w++ = char(0x80 | ((cp >> 12) & 0x3F));
        *w++ = char(0x80 | ((cp >> 6) & 0x3F));
        *w++ = char(0x80 | (cp & 0x3F));
    }
    return w;
}

// What one escape stands for, its backslash read and `letter` the character after it: a code
// point, or -1 when nlohmann would refuse it. `take4` reads the next four hex digits (-1 when they
// are not) and `takeBackslashU` an escaped "\u", so one rule serves every reader, however it walks.
template <class Take4, class TakeBackslashU>
int escapedCodePoint(int letter, Take4 take4, TakeBackslashU takeBackslashU)
{
    switch (letter) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'u': break;
    default: return -1;
    }
    const int cp = take4();
    if (cp < 0)
        return -1;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        // A high surrogate must be followed by an escaped low one.
        if (!takeBackslashU())
            return -1;
        const int low = take4();
        if (low < 0xDC00 || low > 0xDFFF)
            return -1;
        return 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    if (cp >= 0xDC00 && cp <= 0xDFFF)
        return -1;
    return cp;
}

// The raw-byte readers' two steps inside a \u escape: four hex digits (-1 when they are not) and
// an escaped "\u", each moving `p` past what it read.
int takeHex4(const char*& p, const char* end)
{
    if (end - p < 4)
        return -1;
    const int v = hex4(p);
    p += 4;
    return v;
}

bool takeBackslashU(const char*& p, const char* end)
{
    if (end - p < 2 || p[0] != '\\' || p[1] != 'u')
        return false;
    p += 2;
    return true;
}

}  // namespace

bool readString(const char*& at, const char* end, std::string& out)
{
    // A local cursor: written back through the reference on every step, it was most of the time.
    const char* p = at + 1;
    // The closing quote first: the text is never longer than its escaped form, so it is then
    // written in place, without growing the string (in nested texts every other character can
    // be an escape). The closing quote is the first one after an even run of backslashes.
    const char* close = p;
    for (;;) {
        close = static_cast<const char*>(std::memchr(close, '"', std::size_t(end - close)));
        if (!close)
            return false;
        const char* slashes = close;
        while (slashes > p && slashes[-1] == '\\')
            --slashes;
        if ((close - slashes) % 2 == 0)
            break;
        ++close;
    }
    // No raw control character anywhere, an escaped one included.
    if (hasControl(p, close))
        return false;
    const auto room = size_t(close - p);
    if (room >= kLargeText && out.capacity() < room) {
        out.clear();
        out.reserve(room);
        platform::current().adviseLargePages(out.data(), room);
    }
    out.resize(room);
    char* w = out.data();
    while (p < close) {
        // Eight plain bytes at a time while there is no backslash among them.
        while (close - p >= 8) {
            std::uint64_t x;
            std::memcpy(&x, p, 8);
            if (hasByte(x, '\\'))
                break;
            std::memcpy(w, p, 8);
            w += 8;
            p += 8;
        }
        if (p == close)
            break;
        const char c = *p;
        if (c != '\\') {
            *w++ = c;
            ++p;
            continue;
        }
        // A backslash before the closing quote always has its letter before it too. In text
        // nested in text nearly every other byte is an escaped backslash or quote: those two
        // take the short way.
        const char letter = p[1];
        p += 2;
        if (letter == '\\' || letter == '"') {
            *w++ = letter;
            continue;
        }
        const int cp =
            escapedCodePoint(letter, [&] { return takeHex4(p, close); }, [&] { return takeBackslashU(p, close); });
        if (cp < 0)
            return false;
        w = putUtf8(w, char32_t(cp));
    }
    at = close + 1;
    out.resize(size_t(w - out.data()));
    // Escapes only ever add whole characters, so checking the result checks the raw runs.
    return QByteArrayView(out.data(), qsizetype(out.size())).isValidUtf8();
}

namespace {

// The characters of a JSON string's content, its escapes decoded, one at a time.
class Unescaped {
public:
    static constexpr int kEnd = -1;  // the closing quote, where the reader is left
    static constexpr int kBad = -2;  // what nlohmann refuses, or no closing quote

    Unescaped(const char* p, const char* end) : p_(p), end_(end) {}

    int next()
    {
        if (queued_ < queuedEnd_)
            return static_cast<unsigned char>(*queued_++);
        if (p_ >= end_)
            return kBad;
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"')
            return kEnd;
        if (c < 0x20)
            return kBad;
        ++p_;
        return c == '\\' ? escape() : c;
    }

    const char* position() const { return p_; }

    // Takes `raw` when the outer text goes on with exactly these bytes and nothing is queued.
    bool takeRaw(std::string_view raw)
    {
        if (queued_ < queuedEnd_ || std::size_t(end_ - p_) < raw.size() || std::memcmp(p_, raw.data(), raw.size()) != 0)
            return false;
        p_ += raw.size();
        return true;
    }

    // Copies the raw bytes from here up to the next escape, quote or control character to `w`.
    // In text nested in text every quote and backslash of the inner level is escaped in the
    // outer one, so these bytes are plain characters of the inner level too.
    void copyPlainRun(char*& w)
    {
        if (queued_ < queuedEnd_)
            return;
        const char* run = p_;
        while (run < end_) {
            const auto c = static_cast<unsigned char>(*run);
            if (c == '\\' || c == '"' || c < 0x20)
                break;
            ++run;
        }
        std::memcpy(w, p_, std::size_t(run - p_));
        w += run - p_;
        p_ = run;
    }

private:
    int escape()
    {
        if (p_ >= end_)
            return kBad;
        const int cp = escapedCodePoint(
            *p_++, [this] { return takeHex4(p_, end_); }, [this] { return takeBackslashU(p_, end_); });
        if (cp < 0)
            return kBad;
        if (cp < 0x80)
            return cp;
        queuedEnd_ = putUtf8(bytes_, char32_t(cp));
        queued_ = bytes_ + 1;
        return static_cast<unsigned char>(bytes_[0]);
    }

    const char* p_;
    const char* end_;
    char bytes_[4] = {};
    const char* queued_ = nullptr;
    const char* queuedEnd_ = nullptr;
};

bool isSpaceChar(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Four hex digits of the inner level, read from the outer one.
int innerHex4(Unescaped& in)
{
    char digits[4];
    for (char& d : digits) {
        const int c = in.next();
        if (c < 0)
            return -1;
        d = char(c);
    }
    return hex4(digits);
}

// One string of the inner level, its opening quote read; written from `w`, which is left after it.
bool readInnerString(Unescaped& in, char*& w)
{
    for (;;) {
        in.copyPlainRun(w);
        // An escaped quote or backslash of the inner level, as the outer level writes it: most
        // escapes of an album text, taken in one step.
        if (in.takeRaw(R"(\\\")")) {
            *w++ = '"';
            continue;
        }
        if (in.takeRaw(R"(\\\\)")) {
            *w++ = '\\';
            continue;
        }
        int c = in.next();
        if (c < 0x20)  // the outer end, an outer error, or a raw control character
            return false;
        if (c == '"')
            return true;
        if (c != '\\') {
            *w++ = char(c);
            continue;
        }
        const int cp = escapedCodePoint(
            in.next(), [&] { return innerHex4(in); }, [&] { return in.next() == '\\' && in.next() == 'u'; });
        if (cp < 0)
            return false;
        w = putUtf8(w, char32_t(cp));
    }
}

}  // namespace

bool readListInString(const char*& p, const char* end, char* out, std::vector<std::string_view>& texts)
{
    if (p >= end || *p != '"')
        return false;
    Unescaped in(p + 1, end);
    int c = in.next();
    while (isSpaceChar(c))
        c = in.next();
    if (c != '[')
        return false;
    c = in.next();
    while (isSpaceChar(c))
        c = in.next();
    char* w = out;
    if (c == ']') {
        c = in.next();
    } else {
        for (;;) {
            if (c != '"')
                return false;
            char* const begin = w;
            if (!readInnerString(in, w))
                return false;
            // Escapes only ever add whole characters; checking the text checks its raw runs at
            // both levels.
            if (!QByteArrayView(begin, w - begin).isValidUtf8())
                return false;
            texts.emplace_back(begin, std::size_t(w - begin));
            c = in.next();
            while (isSpaceChar(c))
                c = in.next();
            if (c == ']') {
                c = in.next();
                break;
            }
            if (c != ',')
                return false;
            c = in.next();
            while (isSpaceChar(c))
                c = in.next();
        }
    }
    while (isSpaceChar(c))
        c = in.next();
    if (c != Unescaped::kEnd)
        return false;
    p = in.position() + 1;
    return true;
}

namespace {

Json stringValue(std::string& text)
{
    Json value(Json::value_t::string);
    value.get_ref<Json::string_t&>().swap(text);
    return value;
}

}  // namespace

std::optional<Json> parseStringContainer(std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    skipSpace(p, end);
    if (p >= end || (*p != '{' && *p != '['))
        return std::nullopt;
    const bool object = *p == '{';
    const char close = object ? '}' : ']';
    Json result = object ? Json::object() : Json::array();
    ++p;
    skipSpace(p, end);
    std::string key;
    std::string value;
    if (p < end && *p == close) {
        ++p;
    } else {
        for (;;) {
            if (object) {
                if (p >= end || *p != '"' || !readString(p, end, key))
                    return std::nullopt;
                skipSpace(p, end);
                if (p >= end || *p != ':')
                    return std::nullopt;
                ++p;
                skipSpace(p, end);
            }
            if (p >= end || *p != '"' || !readString(p, end, value))
                return std::nullopt;
            if (object)
                result[key] = stringValue(value);
            else
                result.push_back(stringValue(value));
            skipSpace(p, end);
            if (p < end && *p == ',') {
                ++p;
                skipSpace(p, end);
                continue;
            }
            if (p < end && *p == close) {
                ++p;
                break;
            }
            return std::nullopt;
        }
    }
    skipSpace(p, end);
    if (p != end)
        return std::nullopt;
    return result;
}

}  // namespace vorna::json
