/*
 * Text handling over UTF-8 strings: validation and decoding, UTF-16 and GB18030 conversion, upper
 * case independent of the locale, leading-number parsing, a printf-like `format` over FormatArg
 * values, XML escaping and repair, and the writing of doubles as text. leadByte and wellFormedPart
 * decide well-formedness for decodeUtf8 and scanUtf8, and most other functions walk text through
 * one of these two. `format` parses each conversion into a Spec, reads its argument with
 * argLongLong, argDouble or argText, and hands the result to cFormat (snprintf in the C locale) or
 * padText. gText feeds plainText, which feeds amountText; decimalText goes through fixedText.
 */
#include "platform/foundation/Text.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cfloat>
#include <locale>

namespace platform {

namespace {

// The length of the sequence a lead byte starts (1 for ASCII, 0 for a byte that starts none) and
// the range its second byte must fall in (overlong forms, surrogates and values above U+10FFFF
// are not well-formed).
std::size_t leadByte(unsigned char b0, unsigned char& lo, unsigned char& hi) {
    // Any continuation byte (0x80 to 0xBF) is the default; only the leads E0, ED, F0 and F4 narrow
    // the second byte's range below.
    lo = 0x80;
    hi = 0xBF;
    if (b0 < 0x80) return 1;
    // C0 and C1 could only encode values below 0x80 (overlong), so two-byte leads start at C2;
    // continuation bytes 80 to BF and the bytes F5 to FF start nothing and give 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) return 2;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // E0 followed by 9F would encode a value below U+0800, hence lo = A0; ED followed by A0 or
        // more would encode the surrogates from U+D800, hence hi = 9F.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        // F0 followed by 8F would fall below U+10000, and F4 followed by 90 would exceed U+10FFFF.
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
        return 4;
    }
    return 0;
}

// How many bytes of the sequence at text[i] are well-formed continuation bytes, stopping at the
// end of the text: len when the whole sequence is there.
std::size_t wellFormedPart(std::string_view text, std::size_t i, std::size_t len, unsigned char lo,
                           unsigned char hi) {
    std::size_t k = 1;
    // Only the second byte is held to lo..hi; the later ones to 80..BF. For "E2 82" at the end of
    // the text with len 3 this answers 2, which scanUtf8 reads as a sequence cut by the end.
    for (; k < len && i + k < text.size(); ++k) {
        auto d = static_cast<unsigned char>(text[i + k]);
        if (d < (k == 1 ? lo : 0x80) || d > (k == 1 ? hi : 0xBF)) return k;
    }
    return k;
}

// Decodes the scalar at text[i]. Answers its length in bytes, or 0 when the bytes there are not
// well-formed UTF-8.
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& cp) {
    unsigned char b0 = static_cast<unsigned char>(text[i]), lo, hi;
    std::size_t len = leadByte(b0, lo, hi);
    if (len == 0 || wellFormedPart(text, i, len, lo, hi) != len) return 0;
    // The mask keeps the lead's payload bits: 0x1F for len 2, 0x0F for len 3, 0x07 for len 4.
    // Example: C3 A9 gives (0xC3 & 0x1F) = 3, then (3 << 6) | 0x29 = U+00E9.
    char32_t v = len == 1 ? b0 : (b0 & (0xFF >> (len + 1)));
    for (std::size_t k = 1; k < len; ++k) v = (v << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    cp = v;
    return len;
}


// Takes a long long so that argLongLong results and wchar_t values can be checked without first
// narrowing them.
bool isScalar(long long cp) { return cp >= 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF); }

std::optional<std::string> convert(const char* to, const char* from, std::string_view in) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // A first guess of twice the input plus 16; on E2BIG the buffer doubles and the loop goes on
    // from inPtr/inLeft, which iconv has already advanced.
    std::string out(in.size() * 2 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    std::size_t used = 0;
    bool ok = true;
    // The second round (null input) flushes the converter's state.
    for (bool flushing = false;;) {
        // Pointers are recomputed from `used` on every round, because a resize may have moved the
        // buffer.
        char* outPtr = out.data() + used;
        std::size_t outLeft = out.size() - used;
        std::size_t r = flushing ? ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                 : ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        used = out.size() - outLeft;
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            ok = false;  // EILSEQ or a truncated sequence (EINVAL)
            break;
        }
        if (flushing) break;
        // Once the input is used up, one more round with null input writes whatever the converter
        // still holds in its state, and that round ends the loop.
        if (inLeft == 0) flushing = true;
    }
    ::iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(used);
    return out;
}

const std::locale& utf8Locale() {
    // Built once on first use; the names are tried in order, and a name the system lacks makes the
    // std::locale constructor throw, which moves on to the next.
    static const std::locale locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            try {
                return std::locale(name);
            } catch (const std::exception&) {
            }
        }
        return std::locale::classic();
    }();
    return locale;
}

// Upper case of the alphabets the program's texts use, independent of any locale; the rest of
// Unicode goes to the C.UTF-8 tables.
void appendUpper(std::string& out, char32_t c) {
    if (c < 0x80) {
        if (c >= 'a' && c <= 'z') c -= 0x20;
    } else if (c == 0xDF) {
        // ß upper-cases to two letters, so it is appended directly and returns.
        out += "SS";
        return;
    } else if (c == 0xB5) {
        // The micro sign goes to Greek capital MU; ÿ goes to Ÿ at U+0178, outside Latin-1.
        c = 0x39C;
    } else if (c >= 0xE0 && c <= 0xFE) {
        // Latin-1 small letters à..þ sit 0x20 above their capitals; ÷ (0xF7) is no letter.
        if (c != 0xF7) c -= 0x20;
    } else if (c == 0xFF) {
        c = 0x178;
    } else if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs an even capital with an odd small letter, except in 0x139..0x148
        // and 0x179..0x17E, where the capital is odd. Examples: ą 0x105 gives 0x104, ĺ 0x13A gives
        // 0x139. ŉ (0x149) has no single capital and stays as it is.
        if (c == 0x131) c = 'I';
        else if (c == 0x17F) c = 'S';
        else if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) { if (!(c & 1)) c -= 1; }
        else if (c != 0x130 && c != 0x138 && c != 0x149 && c != 0x178 && (c & 1)) c -= 1;
    } else if (c >= 0x3AC && c <= 0x3CE) {
        // Greek: έ ή ί (0x3AD..0x3AF) minus 0x25 give 0x388..0x38A; final ς becomes Σ; α..ϋ minus
        // 0x20; ύ ώ minus 0x3F give 0x38E and 0x38F.
        if (c == 0x3AC) c = 0x386;
        else if (c <= 0x3AF) c -= 0x25;
        else if (c == 0x3C2) c = 0x3A3;
        else if (c >= 0x3B1 && c <= 0x3CB) c -= 0x20;
        else if (c == 0x3CC) c = 0x38C;
        else if (c >= 0x3CD) c -= 0x3F;
    } else if (c >= 0x430 && c <= 0x44F) {
        // Cyrillic а..я map to А..Я, and ѐ..џ (0x450..0x45F) go 0x50 down to Ѐ..Џ.
        c -= 0x20;
    } else if (c >= 0x450 && c <= 0x45F) {
        c -= 0x50;
    } else if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) {
        // In these extended Cyrillic ranges capitals are even, small letters odd; 0x4C1..0x4CE
        // have the reverse pairing, and ӏ pairs with Ӏ at 0x4C0.
        if (c & 1) c -= 1;
    } else if (c >= 0x4C1 && c <= 0x4CE) {
        if (!(c & 1)) c -= 1;
    } else if (c == 0x4CF) {
        c = 0x4C0;
    } else if (c >= 0xFF41 && c <= 0xFF5A) {
        c -= 0x20;  // full-width Latin letters, common in Chinese text
    } else if (sizeof(wchar_t) >= 4) {
        // Only a 32-bit wchar_t can carry any scalar; the table's answer is kept only when it is a
        // scalar, so a bad answer leaves c unchanged.
        wchar_t u = std::toupper(static_cast<wchar_t>(c), utf8Locale());
        if (isScalar(static_cast<long long>(u))) c = static_cast<char32_t>(u);
    }
    appendUtf8(out, c);
}

locale_t cLocale() {
    // Made once and shared; strtod_l and uselocale use it so that '.' is the decimal point
    // whatever the process locale is.
    static locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The same set as isspace in the C locale: space, tab, LF, VT, FF and CR.
bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
    // The shortest form is chosen by range. Example: U+20AC gives E2, then 0x80 | 0x02 = 82, then
    // 0x80 | 0x2C = AC.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Answers s.size() when every byte from `from` on is well-formed, the start of a sequence that the
// end of the text cuts short (so a reader of a stream can keep those bytes for more), or npos at
// the first ill-formed byte. Examples: "ab" E2 82 gives 2; "ab" C0 gives npos.
std::size_t scanUtf8(std::string_view s, std::size_t from) {
    std::size_t i = from;
    while (i < s.size()) {
        // Plain ASCII, the bulk of most texts, eight bytes at a time.
        while (i + 8 <= s.size()) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, sizeof word);
            // A byte with its high bit set ends the fast path; memcpy reads the eight bytes
            // without needing an aligned address.
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= s.size()) break;
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        unsigned char lo, hi;
        std::size_t len = leadByte(static_cast<unsigned char>(s[i]), lo, hi);
        if (len == 0) return std::string::npos;
        std::size_t part = wellFormedPart(s, i, len, lo, hi);
        if (part == len) {
            i += len;
        } else {
            // Cut by the end of the text: more bytes may complete it. Anything else never decodes.
            return i + part == s.size() ? i : std::string::npos;
        }
    }
    return i;
}

// A tail cut short answers its start, which is less than the size, so it counts as invalid here;
// an empty text is valid.
bool isValidUTF8(std::string_view bytes) { return scanUtf8(bytes) == bytes.size(); }

std::optional<std::string> gb18030ToUtf8(std::string_view bytes) {
    auto text = convert("UTF-8", "GB18030", bytes);
    // The converter's output is checked again before it is answered as UTF-8.
    if (text && !isValidUTF8(*text)) return std::nullopt;
    return text;
}

std::optional<std::string> utf8ToGb18030(std::string_view text) {
    // The input is checked first, so ill-formed UTF-8 answers nothing before iconv is called.
    if (!isValidUTF8(text)) return std::nullopt;
    return convert("GB18030", "UTF-8", text);
}

// Ill-formed bytes are copied through one at a time, unchanged; the output can be longer than the
// input (ß becomes "SS").
std::string toUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = decodeUtf8(text, i, cp);
        if (len == 0) {
            out += text[i++];
            continue;
        }
        appendUpper(out, cp);
        i += len;
    }
    return out;
}

// One UTF-16 unit never needs more than one UTF-8 byte, so the reserve covers the result. Each
// ill-formed byte becomes its own U+FFFD. Example: U+1F600 minus 0x10000 is 0xF600, giving D83D
// and DE00.
std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    char32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = decodeUtf8(text, i, cp);
        if (len == 0) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a high surrogate followed by a low one joins: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = U+1F600; every other surrogate becomes U+FFFD.
        char32_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;  // a lone surrogate
        }
        appendUtf8(out, u);
    }
    return out;
}

// --- Leading numbers

long long leadingLongLong(std::string_view text) {
    // Works like strtoll on base 10: C white space, an optional sign, then digits up to the first
    // non-digit; no digits gives 0.
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate negatively so LLONG_MIN is reachable, then saturate.
    long long value = 0;
    bool saturated = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        int digit = text[i] - '0';
        if (saturated) continue;
        // The test keeps value * 10 - digit at or above LLONG_MIN. Example: at -922337203685477580
        // a digit 8 still fits (giving LLONG_MIN), while a 9 saturates. Later digits are still
        // consumed.
        if (value < (LLONG_MIN + digit) / 10) {
            saturated = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (saturated) return negative ? LLONG_MIN : LLONG_MAX;
    if (negative) return value;
    // "9223372036854775808" reaches LLONG_MIN without saturating; positive, it cannot be negated
    // and answers LLONG_MAX.
    return value == LLONG_MIN ? LLONG_MAX : -value;
}

// Reads as a long long and clamps to the int range, so "99999999999" gives INT_MAX.
int leadingInt(std::string_view text) {
    long long v = leadingLongLong(text);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Takes the longest prefix of the form [sign] digits [. digits] [e [sign] digits], needing at
// least one digit before or after the point; "1e" reads as 1, ".5" as 0.5, "." as 0. Example: "
// -2.5e3x" gives -2500.
double leadingDouble(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i])) ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;  // no number here; "nan" and "inf" are not numbers either
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    std::string number(text.substr(start, i - start));
    // strtod_l in the C locale, so the point is '.' even when the process locale writes ','.
    double value = ::strtod_l(number.c_str(), nullptr, cLocale());
    if (std::isinf(value)) return value > 0 ? DBL_MAX : -DBL_MAX;
    if (std::isnan(value)) return 0.0;
    return value;
}

// --- format

namespace {

constexpr int kMaxWidth = 4096;  // width and precision beyond this are clamped

using Arg = FormatArg;

// Strings read as leading integers; doubles truncate toward zero, NaN gives 0, and
// 9.2233720368547758e18 (2^63, the first double past LLONG_MAX) or beyond saturates. Any other
// kind of value gives 0.
long long argLongLong(const Arg& a) {
    if (auto s = std::get_if<std::string>(&a.value)) return leadingLongLong(*s);
    if (auto i = std::get_if<long long>(&a.value)) return *i;
    if (auto d = std::get_if<double>(&a.value)) {
        if (std::isnan(*d)) return 0;
        if (*d >= 9.2233720368547758e18) return LLONG_MAX;
        if (*d <= -9.2233720368547758e18) return LLONG_MIN;
        return static_cast<long long>(*d);
    }
    return 0;
}

double argDouble(const Arg& a) {
    if (auto s = std::get_if<std::string>(&a.value)) return leadingDouble(*s);
    if (auto i = std::get_if<long long>(&a.value)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&a.value)) return *d;
    return 0.0;
}

// to_chars with no format writes the shortest text that reads back as the same double, e.g. 0.1 as
// "0.1"; 64 bytes hold any double.
std::string shortestDouble(double d) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

std::string argText(const Arg& a) {
    if (auto s = std::get_if<std::string>(&a.value)) return *s;
    if (auto i = std::get_if<long long>(&a.value)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&a.value)) return shortestDouble(*d);
    return "(null)";
}

// width and precision are -1 when the conversion gives none.
struct Spec {
    bool minus = false, plus = false, space = false, zero = false, hash = false;
    int width = -1;
    int precision = -1;
};

// Runs snprintf on a conversion built here from validated parts, in the C locale.
template <typename T>
std::string cFormat(const Spec& s, bool allowHash, const char* length, char conversion, T value) {
    // The conversion is rebuilt from parsed flags only, with a length modifier that matches the
    // type passed (ll for integers, none for double), so snprintf never sees text from the
    // caller's format. '#' is dropped where allowHash is false (d, i, u).
    std::string spec = "%";
    if (s.minus) spec += '-';
    if (s.plus) spec += '+';
    if (s.space) spec += ' ';
    if (s.zero) spec += '0';
    if (s.hash && allowHash) spec += '#';
    if (s.width >= 0) spec += std::to_string(s.width);
    if (s.precision >= 0) spec += "." + std::to_string(s.precision);
    spec += length;
    spec += conversion;
    // uselocale switches only this thread and is restored below. The first snprintf measures and
    // the second writes; a length of 0 or less leaves the answer empty.
    locale_t old = ::uselocale(cLocale());
    std::string out;
    int n = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (n > 0) {
        out.resize(static_cast<std::size_t>(n) + 1);
        std::snprintf(out.data(), out.size(), spec.c_str(), value);
        out.resize(static_cast<std::size_t>(n));
    }
    ::uselocale(old);
    return out;
}

// Text conversions count characters, not bytes, for width and precision.
std::string padText(const std::string& text, const Spec& s) {
    std::string body;
    std::size_t chars = 0;
    char32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        if (s.precision >= 0 && chars >= static_cast<std::size_t>(s.precision)) break;
        std::size_t len = decodeUtf8(text, i, cp);
        if (len == 0) len = 1;
        body.append(text, i, len);
        i += len;
        ++chars;
    }
    if (s.width < 0 || chars >= static_cast<std::size_t>(s.width)) return body;
    std::string pad(static_cast<std::size_t>(s.width) - chars, ' ');
    return s.minus ? body + pad : pad + body;
}

// Clamped non-negative decimal at fmt[i].
int readCount(std::string_view fmt, std::size_t& i) {
    int v = 0;
    // The clamp at each step keeps a long run of digits at 4096 rather than overflowing.
    for (; i < fmt.size() && isDigit(fmt[i]); ++i) v = std::min(kMaxWidth, v * 10 + (fmt[i] - '0'));
    return v;
}

}  // namespace

// Arguments are taken in order, '*' widths and precisions included. A conversion that is not
// recognised is copied as written and takes no argument; a '*' with no argument left is ignored.
std::string format(std::string_view fmt, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    std::size_t next = 0;
    auto take = [&]() -> const Arg* { return next < args.size() ? &args[next++] : nullptr; };

    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') {
            out += fmt[i];
            continue;
        }
        const std::size_t start = i++;
        Spec s;
        for (; i < fmt.size(); ++i) {
            char c = fmt[i];
            if (c == '-') s.minus = true;
            else if (c == '+') s.plus = true;
            else if (c == ' ') s.space = true;
            else if (c == '0') s.zero = true;
            else if (c == '#') s.hash = true;
            else break;
        }
        if (i < fmt.size() && fmt[i] == '*') {
            ++i;
            if (const Arg* a = take()) {
                long long w = argLongLong(*a);
                // A negative '*' width left-justifies, as in printf; LLONG_MIN cannot be negated,
                // so it becomes LLONG_MAX and is then clamped to 4096.
                if (w < 0) {
                    s.minus = true;
                    w = w == LLONG_MIN ? LLONG_MAX : -w;
                }
                s.width = static_cast<int>(std::min<long long>(w, kMaxWidth));
            }
        } else if (i < fmt.size() && isDigit(fmt[i])) {
            s.width = readCount(fmt, i);
        }
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            if (i < fmt.size() && fmt[i] == '*') {
                ++i;
                if (const Arg* a = take()) {
                    long long p = argLongLong(*a);
                    // A negative '*' precision counts as none, as in printf.
                    if (p >= 0) s.precision = static_cast<int>(std::min<long long>(p, kMaxWidth));
                }
            } else {
                s.precision = readCount(fmt, i);
            }
        }
        while (i < fmt.size() && std::string_view("hlqzjtL").find(fmt[i]) != std::string_view::npos) ++i;
        if (i >= fmt.size()) {
            out.append(fmt.substr(start));  // an unfinished conversion stands as written
            break;
        }
        const char conv = fmt[i];
        if (conv == '%') {
            out += '%';
            continue;
        }
        // '@' is handled as a text conversion, the same as 's'.
        if (std::string_view("@sdiuxXocfFeEgG").find(conv) == std::string_view::npos) {
            out.append(fmt.substr(start, i + 1 - start));
            continue;
        }
        const Arg* a = take();
        if (!a) continue;  // a missing argument prints nothing
        switch (conv) {
        case '@':
        case 's':
            out += padText(argText(*a), s);
            break;
        case 'd':
        case 'i':
            out += cFormat(s, false, "ll", 'd', argLongLong(*a));
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            long long v = argLongLong(*a);
            // A negative int reads as its 32-bit pattern, as the int argument it stands for would.
            unsigned long long u = (v < 0 && v >= INT32_MIN)
                                       ? static_cast<unsigned long long>(static_cast<std::uint32_t>(v))
                                       : static_cast<unsigned long long>(v);
            out += cFormat(s, conv != 'u', "ll", conv, u);
            break;
        }
        case 'c': {
            // A text argument gives its first scalar and a number gives its value; 0, a non-scalar
            // or an empty or ill-formed text prints nothing, padding included. Precision is
            // dropped so that it cannot cut the character.
            long long cp = 0;
            if (auto t = std::get_if<std::string>(&a->value)) {
                char32_t first;
                if (!t->empty() && decodeUtf8(*t, 0, first) > 0) cp = first;
            } else {
                cp = argLongLong(*a);
            }
            std::string ch;
            if (cp != 0 && isScalar(cp)) appendUtf8(ch, static_cast<char32_t>(cp));
            Spec text = s;
            text.precision = -1;
            if (!ch.empty()) out += padText(ch, text);
            break;
        }
        default:
            // The remaining conversions (f F e E g G) format the argument read as a double.
            out += cFormat(s, true, "", conv, argDouble(*a));
            break;
        }
    }
    return out;
}

namespace {

// Appends the text with each character `escape` gives a replacement for written as that
// replacement; runs of other characters go in whole.
template <typename Escape>
void appendEscaped(std::string& out, std::string_view text, Escape escape) {
    // Unchanged runs go in with one append each. Example: "a<b" gives "a", then the replacement,
    // then "b".
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* replacement = escape(text[i]);
        if (!replacement) continue;
        out.append(text.substr(from, i - from));
        out += replacement;
        from = i + 1;
    }
    out.append(text.substr(from));
}

}  // namespace

std::string escapeXml(std::string_view text, bool quotes) {
    std::string out;
    out.reserve(text.size());
    // The apostrophe is never escaped; '"' is escaped only when `quotes` is set.
    appendEscaped(out, text, [quotes](char c) -> const char* {
        switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return quotes ? "&quot;" : nullptr;
        default: return nullptr;
        }
    });
    return out;
}

void appendXmlAttributeValue(std::string& out, std::string_view text) {
    appendEscaped(out, text, [](char c) -> const char* {
        switch (c) {
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '&': return "&amp;";
        case '"': return "&quot;";
        // Tab, LF and CR are written as references, because an XML parser normalises them to
        // spaces inside attribute values.
        case '\n': return "&#10;";
        case '\r': return "&#13;";
        case '\t': return "&#9;";
        default: return nullptr;
        }
    });
}

namespace {

bool isXmlChar(char32_t cp) {
    // Controls below 0x20 are excluded except tab, LF and CR, as are U+FFFE and U+FFFF; surrogates
    // never get here, because decodeUtf8 rejects them.
    if (cp < 0x20) return cp == '\t' || cp == '\n' || cp == '\r';
    return cp != 0xFFFE && cp != 0xFFFF;
}

}  // namespace

bool isXmlText(std::string_view text) {
    char32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        // Bytes 0x20..0x7F pass at once, DEL included; control bytes and non-ASCII bytes go
        // through decoding.
        if (b >= 0x20 && b < 0x80) {  // the common case first
            ++i;
            continue;
        }
        std::size_t len = decodeUtf8(text, i, cp);
        if (len == 0 || !isXmlChar(cp)) return false;
        i += len;
    }
    return true;
}

std::string xmlText(std::string_view text) {
    // Text that already passes is copied unchanged; otherwise each ill-formed byte and each
    // excluded character becomes U+FFFD.
    if (isXmlText(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    char32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = decodeUtf8(text, i, cp);
        if (len == 0) {
            appendUtf8(out, 0xFFFD);
            ++i;
            continue;
        }
        appendUtf8(out, isXmlChar(cp) ? cp : 0xFFFD);
        i += len;
    }
    return out;
}

void appendXmlCharacterData(std::string& out, std::string_view text) {
    std::string repaired;
    // The text is repaired first, then escaped; '>' is escaped, so "]]>" never appears, and CR
    // becomes &#13; so that line-end normalisation in a parser keeps it.
    if (!isXmlText(text)) {
        repaired = xmlText(text);
        text = repaired;
    }
    appendEscaped(out, text, [](char c) -> const char* {
        switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '\r': return "&#13;";
        default: return nullptr;
        }
    });
}

std::string xmlCharacterData(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendXmlCharacterData(out, text);
    return out;
}

std::string gText(double value) {
    // Whole quantities, the usual case, are their digits ("-0" keeps its sign, as with "%g").
    if (value == std::trunc(value) && std::fabs(value) < 1e6 && !(value == 0 && std::signbit(value)))
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    // General notation with six significant digits chooses notation as "%g" does: 1234567.0 gives
    // "1.23457e+06".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return error == std::errc() ? std::string(buffer, end) : fmt("%g", value);
}

namespace {

// The fixed notation of a value with its trailing zeros and a bare point dropped; "-0" is "0".
std::string fixedText(double value, int decimals) {
    // The widest a finite double writes in fixed notation: 309 digits, a sign, a point, decimals.
    std::string out(330 + static_cast<std::size_t>(decimals), '\0');
    auto [end, error] = std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, decimals);
    if (error != std::errc()) return fmt("%g", value);
    out.resize(static_cast<std::size_t>(end - out.data()));
    // Zeros are stripped only after a point, so "100" with 0 decimals keeps them. Examples: 2.5
    // with 2 decimals gives "2.50", then "2.5"; -0.001 with 2 gives "-0.00", then "0".
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    if (out == "-0") out = "0";
    return out;
}

}  // namespace

std::string plainText(double value) {
    // Both 0 and -0 answer "0".
    if (value == 0) return "0";  // "-0" is no figure a person or a server reads
    std::string g = gText(value);
    const std::size_t e = g.find('e');
    if (e == std::string::npos) return g;
    // "-1.23457e+15": the sign, the six digits "%g" kept (less its trailing zeros) and where the
    // point stands among them.
    const bool negative = g[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (g[i] != '.') digits += g[i];
    // Example: "1.5e-07" gives digits "15" and point -6, so "0." plus six zeros plus "15" =
    // "0.00000015"; "1.23457e+15" gives point 16, so "123457" followed by ten zeros.
    const int point = std::atoi(g.c_str() + e + 1) + 1;  // digits before the point
    std::string out = negative ? "-" : "";
    if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

std::string decimalText(double value, int decimals) {
    // Infinities and NaN are written as gText writes them; decimals are held to 0..17.
    if (!std::isfinite(value)) return gText(value);
    return fixedText(value, std::clamp(decimals, 0, 17));
}

std::string amountText(double value) {
    // The places "%g" shows, at least the fen's two: a figure "%g" writes whole stays as it was.
    const std::string shown = plainText(value);
    const std::size_t point = shown.find('.');
    // Places counted from the "%g" text; fixedText then drops trailing zeros. Examples: 12345.678
    // reads "12345.7", one place, raised to 2, giving "12345.68"; 3.0 gives "3.00", trimmed to
    // "3".
    const int places = point == std::string::npos ? 0 : static_cast<int>(shown.size() - point - 1);
    return decimalText(value, std::max(2, places));
}

}  // namespace platform
