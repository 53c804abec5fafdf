/*
 * Holds the send form's logic that has no window of its own. It converts message and file text
 * between line-ending styles and code pages, and turns a LibraryMessage into a private message in
 * conference 0. SendLibraryMessage checks To and From and resolves each name through LookUp unless
 * To holds "@". It then writes the body with the tag line added and reports each outcome in a box.
 */
#include "usertools/forms/sendmail.h"

#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "usertools/api/winstools.h"
#include "usertools/forms/userform.h"

namespace wren {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Looks a name up; an unknown name is sent as given when the user agrees.
// False when the user declines.
bool LookUp(wcsrv::Server* server, const QString& name, const CodePages& pages, const QString& question,
            const QString& title, QWidget* parent, wcsrv::TUserInfo& info)
{
    // A known name takes the server's stored Id and Name. An unknown name, or any name when there
    // is no server, gets Id 0 and the typed text, and the user's answer decides what happens.
    wcsrv::TUser user;
    if (server && ReadUser(*server, name, pages, user)) {
        info.Id = user.Id;
        info.Name = user.Name;
        return true;
    }
    info.Id = 0;
    SetField(info.Name, name, pages);
    return AskYesNo(question, title, parent);
}

}  // namespace

QString LibraryTagLine()
{
    return QStringLiteral("---WrenStats Tools Library (v.%1.%2 Build %3)")
        .arg(WSToolsVersion::Major)
        .arg(WSToolsVersion::Minor, 2, 10, QLatin1Char('0'))
        .arg(WSToolsVersion::Revision);
}

QString LibraryMessageText(const QString& body)
{
    QString text = body;
    // Existing CR LF pairs become LF first so they are not doubled when every LF then becomes CR
    // LF.
    text.replace(CrLf, QStringLiteral("\n")).replace(u'\n', CrLf);
    text = RewrapText(text) + CrLf + CrLf + LibraryTagLine() + CrLf;
    return TrimBlanks(text);
}

QString ImportedMessageText(QByteArrayView fileBytes, const CodePages& pages)
{
    QString text = AnsiBytesToText(fileBytes, pages);
    // CR LF and lone CR both become LF. One trailing LF is dropped so the split gives no extra
    // empty line. Example: "a\r\nb\r\n" becomes "a\nb", then "a\r\nb\r\n".
    text.replace(CrLf, QStringLiteral("\n")).replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    QString out;
    for (const QString& line : text.split(u'\n'))
        out += line + CrLf;
    return out;
}

CodePages ServerPages(wcsrv::Server* server)
{
    return server ? CodePages::forOem(server->GetServerCodePage()) : CodePages{};
}

QString SysopName(wcsrv::Server* server)
{
    wcsrv::TMakewild mw;
    if (!server || !server->GetMakewild(mw))
        return {};
    return FieldText(mw.SysopName, ServerPages(server)).toUpper();
}

SendOutcome SendLibraryMessage(wcsrv::Server* server, const LibraryMessage& m, QWidget* parent)
{
    const QString to = TrimBlanks(m.To);
    const QString from = TrimBlanks(m.From);
    if (to.isEmpty() || from.isEmpty()) {
        InfoBox(QStringLiteral("You must fill out the To: and From: fields"), QStringLiteral("Incomplete Message"),
                parent);
        return SendOutcome::Incomplete;
    }
    const CodePages pages = ServerPages(server);
    wcsrv::TConfDesc mailConference;
    if (server)
        server->vbGetConfDesc(0, mailConference);

    wcsrv::TMsgHeader header;
    if (to.contains(u'@')) {
        SetField(header.To.Name, to, pages);
        SetField(header.From.Name, from, pages);
    } else {
        // If the To name is declined, the function returns before From is looked up.
        if (!LookUp(server, to, pages,
                    QStringLiteral("Name in the To field was not found.  Would you like to send it anyway?"),
                    QStringLiteral("Error [To:]"), parent, header.To))
            return SendOutcome::Declined;
        if (!LookUp(server, from, pages,
                    QStringLiteral("Name in the From field was not found.  Would you like to send it anyway?"),
                    QStringLiteral("Error [From:]"), parent, header.From))
            return SendOutcome::Declined;
    }
    header.Conference = 0;
    SetField(header.Subject, TrimBlanks(m.Subject), pages);
    header.Private = 1;
    header.ReceiptRequested = m.ReturnReceipt ? 1 : 0;

    const QByteArray text = AnsiToOemText(LibraryMessageText(m.Body), pages);
    // With no server this falls through to the error box and returns Failed.
    if (server && server->vbAddMessage(header, std::string_view(text.constData(), std::size_t(text.size())))) {
        InfoBox(QStringLiteral("Your message has been sent"), QStringLiteral("Success"), parent);
        return SendOutcome::Sent;
    }
    InfoBox(QStringLiteral("Error occured sending your message\nTo: ") + FieldText(header.To.Name, pages),
            QStringLiteral("Error"), parent);
    return SendOutcome::Failed;
}

}  // namespace wren
