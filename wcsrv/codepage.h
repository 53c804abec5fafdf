// Single-byte code pages of message bases and their windows: 437 and 866
// (OEM, DOS), 1252 and 1251 (ANSI, Windows), 28591 (ISO 8859-1). Every byte
// of a supported code page maps to one Unicode character, and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wcsrv {

bool IsSupportedCodePage(int codePage);
bool IsSupportedOemCodePage(int codePage);  // 437, 866
// The Windows code page that goes with an OEM one: 437 -> 1252, 866 -> 1251.
int AnsiCodePageFor(int oemCodePage);

// The Unicode character of byte b in the code page. Bytes 0..127 are ASCII in
// every supported code page (control characters stay control characters).
char32_t CodePageToUnicode(int codePage, unsigned char b);
// The byte of character c in the code page, or -1 when it has none.
int UnicodeToCodePage(int codePage, char32_t c);

// UTF-8 to the code page; characters without a byte become '?' and are counted
// in *unmapped when given.
std::string Utf8ToCodePage(std::string_view utf8, int codePage, std::size_t* unmapped = nullptr);
std::string CodePageToUtf8(std::string_view bytes, int codePage);
// From one code page to another, byte for byte; unmappable bytes become '?'.
std::string ConvertCodePage(std::string_view bytes, int from, int to, std::size_t* unmapped = nullptr);

// The text of bytes in a supported code page with its letter case folded by
// Unicode's full case folding (Ё and ё both give ё, ß gives "ss"), as UTF-8
// in out (replaced). Two texts are the same without regard to letter case
// when their foldings are; one holds the other when its folding does.
void CaseFoldToUtf8(std::string_view bytes, int codePage, std::string& out);
std::string CaseFoldedUtf8(std::string_view bytes, int codePage);

// One character as UTF-8, appended to out.
void AppendUtf8(std::string& out, char32_t c);
// Decodes one UTF-8 character at i; false (and one byte consumed) for a
// malformed sequence.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& c);

// The code page named by a FidoNet CHRS kludge value ("CP866 2", "IBMPC 2",
// "LATIN-1 2", "CP1251 2", "UTF-8 4"); 0 when unknown, 65001 for UTF-8.
int CodePageFromChrs(std::string_view chrs);

}  // namespace wcsrv
