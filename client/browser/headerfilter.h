// Cutting the transport lines (FidoNet control lines, Internet mail headers)
// off the top of a message text, and finding a "Return-receipt-to:" address.
// Both work on texts whose lines end in LF: an Internet header block ends only
// at a line that is a lone LF.
#pragma once

#include <QString>

namespace wren {

// The text shown in place of a header block when nothing was cut.
inline constexpr char NoHeaderAvailable[] = "(No Header Available)";

// Returns the body of text: everything after the last recognised header line
// (or after the blank line ending an Internet header block). headerBlock gets
// the lines cut off, or "(No Header Available)" when nothing was cut.
// receiptAddress is set only when a "Return-receipt-to:" line is cut.
QString StripHeaderBlock(const QString& text, QString& headerBlock, QString& receiptAddress);

// Walks the header lines of text like StripHeaderBlock but cuts nothing; sets
// receiptAddress when it meets a "Return-receipt-to:" line, leaves it alone
// otherwise.
void FindReceiptAddress(const QString& text, QString& receiptAddress);

// The address of a "Return-receipt-to:" line: what follows the line's first
// ":", without the line end (CR, LF) and trimmed.
QString ReceiptAddressOfLine(QStringView line);

}  // namespace wren
