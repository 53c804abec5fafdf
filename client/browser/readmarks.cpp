/*
 * Carries out what reading a message does on the server: answering return receipts, marking mail
 * to MyName read and moving the user's last-read pointer. It also builds the labels and receipt
 * messages these steps need. ApplyReadRules handles one opened message and MarkAsRead a selection,
 * and both reach AnswerReceipt and MarkMessageRead. Those two report a failure in a message box
 * and give the caller only false.
 */
#include "client/browser/readmarks.h"

#include "client/browser/headerfilter.h"
#include "client/messages/messagerows.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"

namespace wren {
namespace {

const QString kUpdatePointers = QStringLiteral("Update Pointers");

QString LastReadLabel(const QString& number)
{
    return QStringLiteral("Last read:  ") + number;
}

// An invalid time stands for the current time, so a default QDateTime can be passed.
QDateTime OrNow(const QDateTime& now)
{
    return now.isValid() ? now : QDateTime::currentDateTime();
}

// The return-receipt step for a message to MyName: to the sender when a
// receipt was requested and the message is unread; otherwise, for an unread
// message whose text named an address, to that address. True when one was
// posted.
bool AnswerReceipt(wcsrv::Server& server, const wcsrv::TMsgHeader& header, const QString& receiptAddress,
                   const SignatureVersion& version, const QDateTime& now)
{
    const bool received = header.Received != 0;
    // Example: ReceiptRequested 1 on an unread message sends to the original sender (empty
    // address). ReceiptRequested 0 with an address found in the text sends to that address. A
    // message already received gets no receipt.
    if (header.ReceiptRequested <= 0 || received) {
        if (!received && !receiptAddress.isEmpty())
            return SendReturnReceipt(server, header, receiptAddress, version, now);
        return false;
    }
    return SendReturnReceipt(server, header, QString(), version, now);
}

}  // namespace

QString ShowLastRead(wcsrv::Server& server, const QString& myName, int conference)
{
    wcsrv::TUser user;
    if (!LookUpUser(server, myName, ServerCodePages(server), user))
        return LastReadLabel(QStringLiteral("N/A"));
    const int32_t lastRead = server.GetUserLastRead(user.Id, conference);
    // The pointer holds a message id; the label shows it as that conference's message number.
    return LastReadLabel(QString::number(server.GetMsgNumberFromId(conference, lastRead)));
}

std::optional<QString> UpdateLastRead(wcsrv::Server& server, const QString& myName, const wcsrv::TMsgHeader& header)
{
    wcsrv::TUser user;
    if (!LookUpUser(server, myName, ServerCodePages(server), user)) {
        InfoBox(QStringLiteral("Unable to locate user"), kUpdatePointers);
        return std::nullopt;
    }
    const int32_t lastRead = server.GetUserLastRead(user.Id, header.Conference);
    // The same nullopt comes back here as for the failures below, so it does not tell a no-op from
    // an error.
    if (lastRead >= header.Id)
        return std::nullopt;
    // A pointer that cannot be read is not overwritten: it only ever moves
    // forward, and an unknown value might be ahead of this message.
    if (lastRead < 0 || !server.SetUserLastRead(user.Id, header.Conference, header.Id)) {
        InfoBox(QStringLiteral("Unable to set last read pointer"), kUpdatePointers);
        return std::nullopt;
    }
    // The new label shows the number of the message just read.
    return LastReadLabel(QString::number(server.GetMsgNumberFromId(header.Conference, header.Id)));
}

bool MarkMessageRead(wcsrv::Server& server, const wcsrv::TMsgHeader& header)
{
    if (server.vbMarkMessageRead(header))
        return true;
    InfoBox(QStringLiteral("There was an error marking this message as READ!"),
            QStringLiteral("Error (Marking as Read)"));
    return false;
}

ReturnReceipt BuildReturnReceipt(const wcsrv::TMsgHeader& answered, const QString& address, const QDateTime& now,
                                 const SignatureVersion& version, const CodePages& pages)
{
    ReturnReceipt r;
    wcsrv::TMsgHeader& h = r.header;
    h.Conference = answered.Conference;
    // The receipt has a sender with id 0 and a fixed name, is private, and refers to the answered
    // message's id.
    h.From.Id = 0;
    h.From.Name.set("WILDCAT! MAIL ROOM");
    if (address.isEmpty()) {
        // With an empty address the receipt goes to the answered message's sender as stored;
        // otherwise to a recipient with id 0 whose name is the address in OEM text.
        h.To = answered.From;
    } else {
        const QByteArray oem = AnsiToOemText(address, pages);
        h.To.Id = 0;
        h.To.Name.set(std::string_view(oem.constData(), std::size_t(oem.size())));
    }
    h.Subject.set("Return Receipt");
    h.Private = 1;
    h.Reference = answered.Id;

    // The date is month/day/two-digit year and the time is 24-hour, both taken from now.
    r.text = QStringLiteral("Your message to ") + FieldText(answered.To.Name, pages) + QStringLiteral(", regarding ") +
             FieldText(answered.Subject, pages) + QLatin1Char('\n') + QStringLiteral("was read on ") +
             now.toString(QStringLiteral("MM/dd/yy")) + QStringLiteral(" at ") +
             now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(".\r\n\r\n") +
             QStringLiteral("...WrenStats Module (WrenMSG v%1.%2 Build %3)\r\n")
                 .arg(version.Major)
                 .arg(version.Minor)
                 .arg(version.Revision);
    return r;
}

bool SendReturnReceipt(wcsrv::Server& server, const wcsrv::TMsgHeader& answered, const QString& address,
                       const SignatureVersion& version, const QDateTime& now)
{
    // The address ends with its line; only blanks go from its ends, as from
    // every stored text (a no-break space may be part of a name).
    qsizetype end = 0;
    // end stays at the address's size when it holds no line break.
    while (end < address.size() && address[end] != u'\n' && address[end] != u'\r')
        ++end;
    const QString to = TrimBlanks(QStringView(address).first(end));
    const CodePages pages = ServerCodePages(server);
    ReturnReceipt receipt = BuildReturnReceipt(answered, to, OrNow(now), version, pages);
    // The names and the subject in the text come from the base as they are
    // stored; the text goes back in the same code page, so they stay byte for
    // byte what the answered message holds.
    const QByteArray text = AnsiToOemText(receipt.text, pages);
    if (server.vbAddMessage(receipt.header, std::string_view(text.constData(), std::size_t(text.size()))))
        return true;
    InfoBox(QStringLiteral("There was an error sending the Return Receipt"), QStringLiteral("Error Sending"));
    return false;
}

ReadOutcome ApplyReadRules(wcsrv::Server& server, const QString& myName, const wcsrv::TMsgHeader& header,
                           const QString& receiptAddress, bool inboxView, const SignatureVersion& version,
                           const QDateTime& now)
{
    ReadOutcome out;
    const CodePages pages = ServerCodePages(server);
    // toMe decides both the receipt and the read mark, so mail to others is never marked read
    // here.
    const bool toMe = IsMyName(FieldText(header.To.Name, pages), myName);

    if (toMe) {
        out.receiptSent = AnswerReceipt(server, header, receiptAddress, version, now);
        if (header.Received == 0)
            out.markedRead = MarkMessageRead(server, header);
    }

    // In an inbox view the pointer moves only for conference 0. Elsewhere it moves in every other
    // conference, and in conference 0 only for mail to MyName.
    const bool movePointer = inboxView ? header.Conference == 0 : (header.Conference != 0 || toMe);
    if (movePointer)
        out.lastReadLabel = UpdateLastRead(server, myName, header);
    return out;
}

std::vector<std::size_t> MarkAsRead(wcsrv::Server& server, const QString& myName,
                                    const std::vector<SelectedMessage>& items, const SignatureVersion& version,
                                    const QDateTime& now)
{
    // Unlike ApplyReadRules, this function never moves the last-read pointer.
    std::vector<std::size_t> nowRead;
    const CodePages pages = ServerCodePages(server);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SelectedMessage& item = items[i];
        // A number that maps to no id (0 or less), or a header that cannot be read, shows a box
        // and moves on to the next item.
        const int32_t id = server.GetMsgIdFromNumber(item.conference, item.number);
        wcsrv::TMsgHeader header;
        if (id <= 0 || !server.vbGetMessageById(item.conference, id, header)) {
            InfoBox(QStringLiteral("Error accessing the selected message!"), QStringLiteral("WINS Access Error"));
            continue;
        }

        // The text is read for every message found, including those then skipped as not addressed
        // to MyName.
        const QString receiptAddress = FindReceiptAddress(ReadMessageText(server, item.conference, id, pages));

        if (!IsMyName(FieldText(header.To.Name, pages), myName))
            continue;
        AnswerReceipt(server, header, receiptAddress, version, now);
        if (header.Received == 0 && MarkMessageRead(server, header))
            nowRead.push_back(i);
    }
    return nowRead;
}

}  // namespace wren
