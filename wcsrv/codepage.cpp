// Byte tables of the supported single-byte code pages (upper halves; the
// lower half is ASCII in all of them) and the conversions built on them.
#include "wcsrv/codepage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace wcsrv {
namespace {

using Half = std::array<char16_t, 128>;

// Shared by 437 and 866: shades, box drawing and blocks at 0xB0..0xDF.
#define WC_BOX_DRAWING                                                                                 \
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,    \
        0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, \
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, \
        0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580

// Each Half is indexed by byte minus 0x80, so entry 0 is byte 0x80 and entry 127 is byte 0xFF;
// WC_BOX_DRAWING supplies the 48 entries 0x30..0x5F. An initializer with fewer than 128 values
// would silently leave the remaining bytes mapped to U+0000.
constexpr Half kCp437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, WC_BOX_DRAWING,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E,
    0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219,
    0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr Half kCp866 = {
    // 0x80..0xAF: А..Я, а..п
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, WC_BOX_DRAWING,
    // 0xE0..0xEF: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C,
    0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116,
    0x00A4, 0x25A0, 0x00A0,
};

// Bytes 1251 leaves undefined (0x98) map to the C1 control of the same number.
constexpr Half kCp1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443,
    0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// 0x80..0x9F of 1252; 0xA0..0xFF are Latin-1. The five bytes 1252 leaves
// undefined map to the same-numbered C1 controls, so every byte round trips.
constexpr std::array<char16_t, 32> kCp1252Low = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Entries 0..31 (bytes 0x80..0x9F) come from kCp1252Low; every later entry is the byte's own
// number, so byte 0xA0 gives U+00A0.
constexpr Half MakeCp1252() {
    Half h{};
    for (int i = 0; i < 32; ++i) h[i] = kCp1252Low[i];
    for (int i = 32; i < 128; ++i) h[i] = static_cast<char16_t>(0x80 + i);
    return h;
}
// Every upper byte maps to the code point of the same number: byte 0xE9 gives U+00E9.
constexpr Half MakeLatin1() {
    Half h{};
    for (int i = 0; i < 128; ++i) h[i] = static_cast<char16_t>(0x80 + i);
    return h;
}
constexpr Half kCp1252 = MakeCp1252();
constexpr Half kLatin1 = MakeLatin1();

// Only these five numbers are supported; IsSupportedCodePage rests on this switch, so 65001, which
// CodePageFromChrs can return, is not a supported single-byte page.
const Half* UpperHalf(int codePage) {
    switch (codePage) {
    case 437: return &kCp437;
    case 866: return &kCp866;
    case 1251: return &kCp1251;
    case 1252: return &kCp1252;
    case 28591: return &kLatin1;
    default: return nullptr;
    }
}

// (character, byte) pairs of an upper half, sorted for lookup.
using Reverse = std::array<std::pair<char16_t, unsigned char>, 128>;
// Pairs are sorted by character, then byte, so if two bytes held the same character, lookup would
// find the lower byte.
Reverse MakeReverse(const Half& h) {
    Reverse r{};
    for (int i = 0; i < 128; ++i) r[i] = {h[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(r.begin(), r.end());
    return r;
}
// The tables are built once, on the first call.
const Reverse* ReverseTable(int codePage) {
    static const Reverse r437 = MakeReverse(kCp437), r866 = MakeReverse(kCp866), r1251 = MakeReverse(kCp1251),
                         r1252 = MakeReverse(kCp1252), rLatin1 = MakeReverse(kLatin1);
    switch (codePage) {
    case 437: return &r437;
    case 866: return &r866;
    case 1251: return &r1251;
    case 1252: return &r1252;
    case 28591: return &rLatin1;
    default: return nullptr;
    }
}

// The full case folding of the characters the supported code pages hold;
// every other one is left as it is. Letters of these pages fold in a few
// ranges: Latin-1 capitals, Greek capitals (437), Cyrillic (866, 1251), and
// the odd ones of 1252 and 437.
void AppendCaseFolded(std::string& out, char32_t c) {
    // ASCII capitals add 32; Latin-1 capitals 0xC0..0xDE except 0xD7 add 0x20 (U+00C9 gives
    // U+00E9); Greek 0x391..0x3A9 except 0x3A2 and Cyrillic 0x410..0x42F also add 0x20; Cyrillic
    // 0x400..0x40F add 0x50 (U+0401 gives U+0451); four letters step by one; U+00DF becomes two
    // characters.
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    else if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) ||
             (c >= 0x410 && c <= 0x42F)) c += 0x20;
    else if (c >= 0x400 && c <= 0x40F) c += 0x50;
    else if (c == 0x152 || c == 0x160 || c == 0x17D || c == 0x490) c += 1;
    else if (c == 0x178) c = 0xFF;
    else if (c == 0xB5) c = 0x3BC;  // micro sign: Greek small mu
    else if (c == 0xDF) {
        out += "ss";
        return;
    }
    AppendUtf8(out, c);
}

// The folding of each byte of a code page, made once per page.
using FoldTable = std::array<std::string, 256>;
// Each byte's folded character as UTF-8. For page 0 every upper byte decodes to U+FFFD and is
// stored as its three UTF-8 bytes.
FoldTable MakeFoldTable(int codePage) {
    FoldTable t;
    for (int b = 0; b < 256; ++b) AppendCaseFolded(t[b], CodePageToUnicode(codePage, static_cast<unsigned char>(b)));
    return t;
}
const FoldTable& FoldTableFor(int codePage) {
    static const FoldTable f437 = MakeFoldTable(437), f866 = MakeFoldTable(866), f1251 = MakeFoldTable(1251),
                           f1252 = MakeFoldTable(1252), fLatin1 = MakeFoldTable(28591), fNone = MakeFoldTable(0);
    switch (codePage) {
    case 437: return f437;
    case 866: return f866;
    case 1251: return f1251;
    case 1252: return f1252;
    case 28591: return fLatin1;
    default: return fNone;
    }
}

}  // namespace

// out is cleared first; a byte may become several bytes, such as 0xDF under 1252 becoming "ss".
void CaseFoldToUtf8(std::string_view bytes, int codePage, std::string& out) {
    const FoldTable& table = FoldTableFor(codePage);
    out.clear();
    for (char ch : bytes) out += table[static_cast<unsigned char>(ch)];
}

std::string CaseFoldedUtf8(std::string_view bytes, int codePage) {
    std::string out;
    CaseFoldToUtf8(bytes, codePage, out);
    return out;
}

// One to four bytes by magnitude: U+0451 is below 0x800 and becomes 0xD1 0x91.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// s[i] must exist. On a bad lead or continuation byte i moves one byte, so callers can resume at
// the next byte; a well-formed but invalid value moves i past the whole sequence and still returns
// false.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& c) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Lead byte patterns 0xxxxxxx, 110xxxxx, 1110xxxx, 11110xxx give lengths 1 to 4; continuation
    // bytes and 0xF8..0xFF give 0.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return false;
    }
    c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    // The smallest value each length may encode: C0 80 decodes to 0, below 0x80, and is rejected
    // as overlong.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    i += len;
    // Overlong forms, surrogates and values past Unicode are not characters.
    return c >= kMin[len] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

bool IsSupportedCodePage(int codePage) { return UpperHalf(codePage) != nullptr; }
bool IsSupportedOemCodePage(int codePage) { return codePage == 437 || codePage == 866; }

// 866 pairs with 1251; every other number, 437 included, with 1252.
int AnsiCodePageFor(int oemCodePage) { return oemCodePage == 866 ? 1251 : 1252; }

// Bytes below 0x80 pass through for any page, even an unsupported one; an unsupported page's upper
// bytes give U+FFFD.
char32_t CodePageToUnicode(int codePage, unsigned char b) {
    if (b < 0x80) return b;
    const Half* h = UpperHalf(codePage);
    return h ? (*h)[b - 0x80] : char32_t(0xFFFD);
}

// Characters above 0xFFFF are rejected before narrowing to char16_t, which would otherwise alias a
// lower character; -1 means no byte.
int UnicodeToCodePage(int codePage, char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    const Reverse* r = ReverseTable(codePage);
    if (!r || c > 0xFFFF) return -1;
    auto it = std::lower_bound(r->begin(), r->end(), std::pair<char16_t, unsigned char>(char16_t(c), 0));
    return (it != r->end() && it->first == c) ? it->second : -1;
}

// Each failed decode or unmappable character writes one '?' and counts one, so "a\xFFb" gives
// "a?b" with one unmapped; a broken multi-byte sequence can yield several '?'.
std::string Utf8ToCodePage(std::string_view utf8, int codePage, std::size_t* unmapped) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t missing = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const int b = DecodeUtf8(utf8, i, c) ? UnicodeToCodePage(codePage, c) : -1;
        if (b < 0) ++missing;
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    if (unmapped) *unmapped = missing;
    return out;
}

std::string CodePageToUtf8(std::string_view bytes, int codePage) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) AppendUtf8(out, CodePageToUnicode(codePage, static_cast<unsigned char>(ch)));
    return out;
}

std::string ConvertCodePage(std::string_view bytes, int from, int to, std::size_t* unmapped) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t missing = 0;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // The same supported page copies bytes unchanged; otherwise bytes go through Unicode, and
        // an unsupported source's upper bytes become U+FFFD, which no table holds, so they turn
        // into '?'.
        const int t = (from == to && IsSupportedCodePage(from)) ? b : UnicodeToCodePage(to, CodePageToUnicode(from, b));
        if (t < 0) ++missing;
        out += t < 0 ? '?' : static_cast<char>(t);
    }
    if (unmapped) *unmapped = missing;
    return out;
}

// Takes the first word after leading blanks, upper-cases its ASCII letters and looks it up: "cp866
// 2" gives 866; an unknown name gives 0.
int CodePageFromChrs(std::string_view chrs) {
    while (!chrs.empty() && (chrs.front() == ' ' || chrs.front() == '\t')) chrs.remove_prefix(1);
    std::string name(chrs.substr(0, chrs.find_first_of(" \t\r\n")));
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    static const std::pair<const char*, int> kNames[] = {
        {"CP437", 437},     {"IBMPC", 437},     {"PC-8", 437},         {"CP866", 866},
        {"+7_FIDO", 866},   {"+7", 866},        {"CP1251", 1251},      {"CP1252", 1252},
        {"LATIN-1", 28591}, {"ISO-8859-1", 28591}, {"UTF-8", 65001},
    };
    for (const auto& [n, cp] : kNames)
        if (name == n) return cp;
    return 0;
}

}  // namespace wcsrv
