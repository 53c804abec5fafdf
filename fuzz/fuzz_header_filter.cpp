// A message text from the server, through the preview's header filter and
// the receipt scan, as the preview reads it (OEM bytes made windows text).
#include <cstdio>
#include <cstdlib>

#include "client/browser/headerfilter.h"
#include "common/server/servertext.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "header filter check failed: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = wren::OemToAnsiText(QByteArrayView(data, static_cast<qsizetype>(size)));
    const wren::HeaderCut cut = wren::StripHeaderBlock(text);
    const QString& header = cut.headerBlock;
    const QString& body = cut.body;
    const QString& receipt = cut.receiptAddress;
    // What is cut off and what is shown make up the text, nothing lost or added.
    if (header == QLatin1String(wren::NoHeaderAvailable)) Check(body == text, "nothing cut, yet the body differs");
    else Check(header + body == text, "header and body do not make up the text");
    Check(!receipt.contains(u'\r') && !receipt.contains(u'\n'), "a line end in the receipt address");

    const QString scanned = wren::FindReceiptAddress(text);
    Check(!scanned.contains(u'\r') && !scanned.contains(u'\n'), "a line end in the scanned receipt address");
    return 0;
}
