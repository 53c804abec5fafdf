#include "client/browser/headerfilter.h"

#include <initializer_list>

#include "common/text/textutil.h"

namespace wren {
namespace {

// What a header line is, by the first test it passes (tests in this order).
enum class LineClass { Path, Control, Receipt, Split, Received, Kludge, Priority, Mailer, RfcHeader, Other };

bool containsAny(QStringView line, std::initializer_list<const char16_t*> needles)
{
    for (const char16_t* n : needles) {
        if (line.contains(QStringView(n)))
            return true;
    }
    return false;
}

bool isControlLine(QStringView line)
{
    return line.contains(QChar(1)) && !line.contains(u"\x01" "EOT");
}

// The line classes the header filter knows. The receipt scanner knows fewer:
// no control class and a shorter kludge list.
LineClass classify(QStringView line, bool forScanner)
{
    if (line.contains(u"->"))
        return LineClass::Path;
    if (!forScanner && isControlLine(line))
        return LineClass::Control;
    if (line.contains(u"Return-receipt-to:"))
        return LineClass::Receipt;
    if (containsAny(line, {u"GID GIGO", u"SPLIT:"}))
        return LineClass::Split;
    if (line.contains(u"Received:"))
        return LineClass::Received;
    if (forScanner ? containsAny(line, {u"MSGID:", u"CHRS:", u"REPLY:", u"TID:", u"PID:"})
                   : containsAny(line, {u"MSGID:", u"CHRS:", u"TZUTC:", u"EID:", u"REPLY:", u"TID:", u"PID:"}))
        return LineClass::Kludge;
    if (containsAny(line, {u"X-MSMail", u"X-Priority"}))
        return LineClass::Priority;
    if (line.contains(u"X-Mailer"))
        return LineClass::Mailer;
    if (containsAny(line, {u"MIME-", u"Content-Type", u"Content-Transfer", u"Sender:", u"Reply-To:", u"Errors-To:",
                           u"Message-Id:", u"Organization:"}))
        return LineClass::RfcHeader;
    return LineClass::Other;
}

// Whether a recognised line opens (true) or closes (false) an Internet header
// block, whose end is then a lone LF.
bool opensRfcBlock(LineClass c)
{
    switch (c) {
    case LineClass::Receipt:
    case LineClass::Received:
    case LineClass::Priority:
    case LineClass::Mailer:
    case LineClass::RfcHeader:
        return true;
    default:
        return false;
    }
}

}  // namespace

QString ReceiptAddressOfLine(QStringView line)
{
    const qsizetype colon = line.indexOf(u':');
    QStringView rest = colon < 0 ? QStringView() : line.mid(colon + 1);
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] == u'\r' || rest[i] == u'\n') {
            rest = rest.left(i);
            break;
        }
    }
    return TrimBlanks(rest);
}

HeaderCut StripHeaderBlock(const QString& text)
{
    HeaderCut result;
    const qsizetype size = text.size();
    // Lines starting past the first blank (LF LF) line are never looked at.
    const qsizetype blank = text.indexOf(u"\n\n");
    const qsizetype lastStart = blank < 0 ? size : blank + 1;

    bool cutFound = false;
    qsizetype cut = 0;  // index where the body starts
    bool rfcBlock = false;
    qsizetype pos = 0;

    if (text.contains(u'\n')) {
        while (pos <= lastStart) {
            const qsizetype lf = text.indexOf(u'\n', pos);
            const qsizetype len = lf < 0 ? 0 : lf - pos + 1;
            const QStringView line = QStringView(text).mid(pos, len);
            const LineClass c = classify(line, false);

            if (c == LineClass::Path) {
                pos += len;
                continue;  // a path line always has len > 0
            }
            if (c == LineClass::Other) {
                if (len == 0)
                    break;
                if (rfcBlock && line == u"\n") {
                    cut = pos + len;
                    cutFound = true;
                    break;
                }
                pos += len;
                continue;
            }
            if (c == LineClass::Receipt)
                result.receiptAddress = ReceiptAddressOfLine(line);
            rfcBlock = opensRfcBlock(c);
            // The mailer line takes the first character of the next line with it.
            cut = pos + len + (c == LineClass::Mailer ? 1 : 0);
            cutFound = true;
            pos = cut;
        }
    }

    if (!cutFound) {
        result.headerBlock = QString::fromLatin1(NoHeaderAvailable);
        result.body = text;
    } else {
        result.headerBlock = text.left(cut);
        result.body = cut < size ? text.mid(cut) : QString();
    }
    return result;
}

QString FindReceiptAddress(const QString& text)
{
    QString receiptAddress;
    if (!text.contains(u'\n'))
        return receiptAddress;
    const qsizetype size = text.size();
    bool rfcBlock = false;
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype lf = text.indexOf(u'\n', pos);
        const bool lastLine = lf < 0;  // no LF follows: this line ends the walk
        const qsizetype len = lastLine ? size - pos : lf - pos + 1;
        const QStringView line = QStringView(text).mid(pos, len);
        const LineClass c = classify(line, true);

        if (c == LineClass::Other) {
            if (rfcBlock && line == u"\n")
                break;
        } else if (c != LineClass::Path) {
            if (c == LineClass::Receipt)
                receiptAddress = ReceiptAddressOfLine(line);
            rfcBlock = opensRfcBlock(c);
        }
        if (lastLine)
            break;
        pos += len + (c == LineClass::Mailer ? 1 : 0);
    }
    return receiptAddress;
}

}  // namespace wren
