// Cutting the transport lines (FidoNet control lines, Internet mail headers)
// off the top of a message text, and finding a "Return-receipt-to:" address.
// Both work on texts whose lines end in LF: an Internet header block ends only
// at a line that is a lone LF.
#pragma once

#include <QString>

namespace wren {

// The text shown in place of a header block when nothing was cut.
inline constexpr char NoHeaderAvailable[] = "(No Header Available)";

// A text cut in two by StripHeaderBlock.
struct HeaderCut {
    QString body;            // everything after the last recognised header line
    QString headerBlock;     // the lines cut off, or "(No Header Available)"
    QString receiptAddress;  // of a "Return-receipt-to:" line cut off; "" when none
};

// Cuts the header block off text: the body starts after the last recognised
// header line (or after the blank line ending an Internet header block).
HeaderCut StripHeaderBlock(const QString& text);

// Walks the header lines of text like StripHeaderBlock but cuts nothing: the
// address of the "Return-receipt-to:" line it meets, "" when none.
QString FindReceiptAddress(const QString& text);

// The address of a "Return-receipt-to:" line: what follows the line's first
// ":", without the line end (CR, LF) and without blanks at either end.
QString ReceiptAddressOfLine(QStringView line);

}  // namespace wren
