/*
 * Table-driven checks of the platform text helpers: UTF-8 validation and scanning, GB18030 and
 * UTF-16 conversion, locale-free upper-casing, number formatting and parsing, a printf-like
 * formatter over FormatArg lists, and XML sanitising. Each test fills an array of cases and
 * compares one helper's result with the expected value. On failure it prints the input, so the
 * broken case shows. The tests share no state and need no particular order.
 */
#include "platform/foundation/Text.h"

#include <cfloat>
#include <climits>
#include <cstdio>

#include <gtest/gtest.h>

using platform::FormatArg;

namespace {

// The valid cases include the empty string and a four-byte sequence. A validator that rejects
// empty input or stops at three-byte sequences fails here.
TEST(Utf8, ValidationRejectsOverlongsSurrogatesAndOutOfRange) {
    struct Case { std::string bytes; bool valid; } cases[] = {
        {"", true}, {"plain", true}, {"宫保鸡丁", true}, {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong, three bytes
        {"\xED\xA0\x80", false},      // U+D800
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xE5\xAE", false},          // truncated
        {"\x80", false}, {"\xFF", false},
    };
    // PrintToString escapes the raw bytes, since the invalid inputs would not print readably.
    for (auto& c : cases) EXPECT_EQ(platform::isValidUTF8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
}

// scanUtf8 returns where the complete characters end from `from` on, or npos for a malformed
// sequence. A character cut short at the very end is not an error; the count just stops before it.
// For example, "ab" plus two of 红's three bytes gives 2.
TEST(Utf8, ScanningTellsACutCharacterFromABrokenOne) {
    const std::string hong = "\xe7\xba\xa2";  // 红
    struct Case { std::string text; std::size_t from; std::size_t end; } cases[] = {
        {"ab" + hong, 0, 5},
        {"ab" + hong.substr(0, 2), 0, 2},          // cut at the end: complete up to it
        {"ab" + hong.substr(0, 1), 2, 2},          // scanning on from a later point
        {"ab\xe7" "x", 0, std::string::npos},       // a broken sequence never decodes
        {"\xc0\xaf", 0, std::string::npos},        // overlong
        {"\xed\xa0\x80", 0, std::string::npos},    // surrogate
        {"", 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::scanUtf8(c.text, c.from), c.end) << c.text;
}

TEST(Gb18030, RoundTripsChineseTextAndRefusesInvalidInput) {
    // The text mixes full-width punctuation, currency signs and a character outside the BMP. The
    // round trip therefore covers more than two-byte GB18030.
    const std::string text = "台号：A12 宫保鸡丁×2 ¥38.5 €😀";
    auto gb = platform::utf8ToGb18030(text);
    ASSERT_TRUE(gb);
    EXPECT_EQ(gb->substr(0, 4), "\xCC\xA8\xBA\xC5");  // 台号
    EXPECT_EQ(platform::gb18030ToUtf8(*gb), text);
    // Empty input converts to an empty string, not to a failure.
    EXPECT_EQ(platform::gb18030ToUtf8(""), "");

    EXPECT_FALSE(platform::gb18030ToUtf8("\xCC"));          // truncated pair
    EXPECT_FALSE(platform::gb18030ToUtf8("ok\xFF\xFF"));    // not a GB18030 sequence
    EXPECT_FALSE(platform::utf8ToGb18030("bad \xC0\xAF"));  // not UTF-8
}

// ß becomes two letters, so the output can be longer than the input. Final sigma becomes Σ. The
// stray byte passes through unchanged while the letters around it still change.
TEST(Text, UpperCasingIsUnicodeAndIndependentOfTheLocale) {
    struct Case { const char* in; const char* out; } cases[] = {
        {"caip abc", "CAIP ABC"}, {"straße", "STRASSE"}, {"éàÿ ñ", "ÉÀŸ Ñ"}, {"ąłž", "ĄŁŽ"},
        {"αβγ ςά", "ΑΒΓ ΣΆ"}, {"привет ёж", "ПРИВЕТ ЁЖ"}, {"ａｂｃ", "ＡＢＣ"}, {"ạ", "Ạ"},
        {"宫保鸡丁abc", "宫保鸡丁ABC"}, {"a\xFF" "b", "A\xFF" "B"},
    };
    for (auto& c : cases) EXPECT_EQ(platform::toUpper(c.in), c.out) << c.in;
}

// Invalid UTF-8 becomes U+FFFD when going to UTF-16. A lone surrogate becomes the UTF-8 form of
// U+FFFD when coming back.
TEST(Text, Utf16ConversionReplacesWhatIsNotText) {
    EXPECT_EQ(platform::toUtf16("A中😀"), (std::u16string{u'A', u'中', 0xD83D, 0xDE00}));
    EXPECT_EQ(platform::fromUtf16(platform::toUtf16("A中😀")), "A中😀");
    EXPECT_EQ(platform::toUtf16("a\xFF"), (std::u16string{u'a', 0xFFFD}));
    EXPECT_EQ(platform::fromUtf16(std::u16string{u'x', 0xD800, u'y'}), "x\xEF\xBF\xBDy");
}

// gText must match the C library's %g byte for byte. That covers "-0" for negative zero, 999999
// staying plain while 1e6 turns to exponent form, and small values switching below 1e-4.
TEST(Text, NumbersAreWrittenAsPercentGWritesThem) {
    const double cases[] = {0, -0.0, 1, -1, 2.5, 0.1, 1.0f / 3, 123456, 999999, 1e6, 1234567, -7.25e-5,
                            1e-5, 0.0001, 3.4e38, 1e300, 100.5f, 0.25f};
    for (double v : cases) {
        // 64 bytes are ample, because %g prints at most six significant digits plus sign and
        // exponent.
        char printed[64];
        std::snprintf(printed, sizeof printed, "%g", v);
        EXPECT_EQ(platform::gText(v), printed) << printed;
    }
}

// What the servers read as a number: "%g"'s figure, or money to the fen, never with an exponent;
// and an amount as a person reads it: "%g"'s figure, plain and never short of the fen.
TEST(Text, NumbersForTheServersArePlainDecimals) {
    // plain keeps %g's six significant digits but writes out the exponent, so 1234567 becomes
    // "1234570". fen rounds to two decimals and drops trailing zeros: 0.125 gives "0.12" but 0.005
    // gives "0.01". amount keeps what %g would round away, so 12345.67f stays "12345.67".
    struct Case { double value; const char* plain; const char* fen; const char* amount; } cases[] = {
        {1e6, "1000000", "1000000", "1000000"},          {1e7, "10000000", "10000000", "10000000"},
        {1e-7, "0.0000001", "0", "0.0000001"},           {-1.5e-5, "-0.000015", "0", "-0.000015"},
        {1234567, "1234570", "1234567", "1234567"},      {999999.5, "1000000", "999999.5", "999999.5"},
        {12.5, "12.5", "12.5", "12.5"},                  {0.1f + 0.2f, "0.3", "0.3", "0.3"},
        {3.4e38f, "340000000000000000000000000000000000000", nullptr, nullptr},
        {-0.0, "0", "0", "0"},                           {0.005, "0.005", "0.01", "0.005"},
        {1000237, "1000240", "1000237", "1000237"},      {12345.67f, "12345.7", "12345.67", "12345.67"},
        {12.3f + 45.6f, "57.9", "57.9", "57.9"},         {0.125, "0.125", "0.12", "0.125"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::plainText(c.value), c.plain) << c.value;
        // A null fen marks 3.4e38, which is checked only in plain form.
        if (c.fen) {
            EXPECT_EQ(platform::decimalText(c.value, 2), c.fen) << c.value;
            EXPECT_EQ(platform::amountText(c.value), c.amount) << c.value;
        }
    }
}

// Both readers skip leading whitespace and return 0 when no number starts the text; hex, nan and
// inf read as 0. The integer stops at '.' or 'e', so "1e3x" is 1 but reads as 1000 as a double.
// Overflow clamps to LLONG_MAX/MIN or ±DBL_MAX, and underflow gives 0.
TEST(LeadingNumber, ReadsTheLeadingNumberLikeTheFilesDo) {
    struct Case { const char* text; long long integer; double real; } cases[] = {
        {"12abc", 12, 12}, {"  -3.5", -3, -3.5}, {"", 0, 0}, {"abc", 0, 0}, {"1e3x", 1, 1000},
        {"+7", 7, 7}, {"0x1A", 0, 0}, {"nan", 0, 0}, {"inf", 0, 0}, {"-infinity", 0, 0},
        {".5", 0, 0.5}, {"5.", 5, 5}, {"2e", 2, 2}, {"2e+", 2, 2}, {"-", 0, 0}, {"\t\n42", 42, 42},
        {"99999999999999999999", LLONG_MAX, 1e20}, {"-99999999999999999999", LLONG_MIN, -1e20},
        {"1e999", 1, DBL_MAX}, {"-1e999", -1, -DBL_MAX}, {"1e-999", 1, 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(platform::leadingLongLong(c.text), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(platform::leadingDouble(c.text), c.real) << c.text;
    }
    // leadingInt clamps to the int range: one past either limit gives that limit, and INT_MIN
    // itself reads exactly.
    EXPECT_EQ(platform::leadingInt("2147483648"), INT_MAX);
    EXPECT_EQ(platform::leadingInt("-2147483649"), INT_MIN);
    EXPECT_EQ(platform::leadingInt("-2147483648"), INT_MIN);
}

// Each argument converts to what its conversion asks for. A string is read for its leading number,
// so "12abc" as %d gives 12. A double for %d truncates, 3.9 to 3. Numbers for %@ print as %g, and
// an empty optional prints "(null)". A missing argument prints nothing, and unknown or incomplete
// conversions are copied as they stand.
TEST(Format, AppliesObjectiveCStyleFormatsSafely) {
    struct Case { const char* fmt; std::vector<FormatArg> args; std::string out; } cases[] = {
        {"%02x", {10}, "0a"},
        {"%08x", {0xDEADBEEFu}, "deadbeef"},
        {"%02x%02x%08x", {255, 1, 4294967294ull}, "ff01fffffffe"},
        {"%040x", {0}, std::string(40, '0')},
        {"%.2g", {3.14159}, "3.1"},
        {"%f", {1.5}, "1.500000"},
        {"%.0f|%.1fkm|%e", {2.6, 1.26, 12345.678}, "3|1.3km|1.234568e+04"},
        {"%i-48.png", {7}, "7-48.png"},
        {"%@/%@.ATD", {"/data", "12"}, "/data/12.ATD"},
        {"%@", {std::optional<std::string>()}, "(null)"},
        {"%@|%@|%@", {2.5, 3, 0.1}, "2.5|3|0.1"},
        {"%g元", {38.0}, "38元"},
        {"%d|%i|%d", {"12abc", 3.9, -5}, "12|3|-5"},
        {"%.1f", {"2.75 yuan"}, "2.8"},
        {"%@ %@!", {"a"}, "a !"},        // missing argument prints nothing
        {"%i", {1, 2}, "1"},             // surplus ignored
        {"%", {1}, "%"},
        {"%5", {1}, "%5"},
        {"%q", {1}, "%q"},
        {"%k%d", {5}, "%k5"},            // unknown conversion stands, takes no argument
        {"100%% %s", {"x"}, "100% x"},
        {"%5.1f|%-5d|%+d|% d", {3.14159, 42, 7, 7}, "  3.1|42   |+7| 7"},
        {"%*d|%-*d|%.*f", {4, 42, 3, 1, 2, 3.14159}, "  42|1  |3.14"},
        {"%lld %qd %zu %hu %ld %lu", {1, 2, 3, 4, 5, 6}, "1 2 3 4 5 6"},
        {"%X %o %u %#x", {255, 8, -1, 255}, "FF 10 4294967295 0xff"},
        {"%c%c%c", {65, "中文", 0}, "A中"},
        {"%5@|%-4s|%.1@", {"中文", "ab", "中文"}, "   中文|ab  |中"},
    };
    // Each failure names its format string.
    for (auto& c : cases) EXPECT_EQ(platform::format(c.fmt, c.args), c.out) << c.fmt;

    // fmt takes its arguments directly, not as a vector.
    EXPECT_EQ(platform::fmt("%@%d", "com.kovra.slot.", 7), "com.kovra.slot.7");
    // Widths and precisions from a word table are clamped, not trusted.
    EXPECT_EQ(platform::format("%999999999d", {1}).size(), 4096u);
    // The precision is clamped as well. Its bound is looser than the width's exact 4096, since the
    // digits before the point add to the length.
    EXPECT_LT(platform::format("%.999999999f", {1.0}).size(), 5000u);
}

}  // namespace

// xmlText replaces anything XML 1.0 cannot hold with U+FFFD. That means NUL, control characters
// other than tab, CR and LF, invalid UTF-8 byte by byte, surrogates, and U+FFFE.
TEST(XmlText, ReplacesWhatXmlCannotHoldAndKeepsSoundText) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case { std::string text, clean; } cases[] = {
        {"plain 汉字 \t\r\n", "plain 汉字 \t\r\n"},
        {std::string("a\0b", 3), "a" + fffd + "b"},
        {"\x01\x1f", fffd + fffd},
        {"\xff", fffd},
        {"\xE4\xB8", fffd + fffd},                 // a character cut short
        {"\xED\xA0\x80", fffd + fffd + fffd},      // a surrogate
        {"\xEF\xBF\xBE", fffd},                    // U+FFFE
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::xmlText(c.text), c.clean) << c.text;
        // isXmlText must be true exactly when xmlText would change nothing.
        EXPECT_EQ(platform::isXmlText(c.text), c.text == c.clean) << c.text;
    }
    // xmlCharacterData also escapes the markup characters. It writes CR as a character reference
    // so that it survives XML line-end normalisation, and the control byte still becomes U+FFFD.
    EXPECT_EQ(platform::xmlCharacterData("<a&b>\r\x02"), "&lt;a&amp;b&gt;&#13;" + fffd);
}
