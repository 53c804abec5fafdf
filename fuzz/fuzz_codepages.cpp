// The code-page converters over any bytes: the library's (code page to
// code page, to and from UTF-8) and the client's (OEM to and from the
// windows' text).
#include <cstdio>
#include <cstdlib>

#include "common/server/servertext.h"
#include "wcsrv/codepage.h"

namespace {

void Check(bool ok, const char* what, int codePage) {
    if (ok) return;
    std::fprintf(stderr, "code page check failed (%d): %s\n", codePage, what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int cp : {437, 866, 1251, 1252, 28591}) {
        // Every byte of a code page is one character and back.
        const std::string utf8 = wcsrv::CodePageToUtf8(bytes, cp);
        std::size_t unmapped = 0;
        Check(wcsrv::Utf8ToCodePage(utf8, cp, &unmapped) == bytes && unmapped == 0, "no round trip", cp);
        for (int to : {437, 866}) {
            std::size_t lost = 0;
            const std::string converted = wcsrv::ConvertCodePage(bytes, cp, to, &lost);
            Check(converted.size() == bytes.size() && lost <= bytes.size(), "length changed", cp);
        }
        // Input that is no UTF-8 at all must be taken apart safely too.
        std::size_t odd = 0;
        const std::string fromAny = wcsrv::Utf8ToCodePage(bytes, cp, &odd);
        Check(fromAny.size() <= bytes.size() && odd <= fromAny.size(), "more out than in", cp);
    }
    const wren::CodePages pages[] = {wren::CodePages::forOem(437), wren::CodePages::forOem(866)};
    for (const wren::CodePages& p : pages) {
        const QByteArrayView oem(data, static_cast<qsizetype>(size));
        const QString text = wren::OemToAnsiText(oem, p);
        Check(text.size() == oem.size(), "OEM to windows text changed the length", p.oem);
        Check(wren::AnsiToOemText(text, p) == oem, "OEM bytes do not come back", p.oem);
        Check(wren::AnsiBytesToText(oem, p).size() == oem.size(), "ANSI bytes to text changed the length", p.ansi);
    }
    return 0;
}
