#include "client/compose/sending.h"

#include <QFileInfo>

#include <algorithm>
#include <string>
#include <string_view>

#include "client/messages/messagerows.h"
#include "client/browser/readmarks.h"
#include "client/compose/composesetup.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"

namespace wren {

namespace {

const QString kNotFoundTo = QStringLiteral("Name in the To field was not found.  Would you like to send it anyway?");
const QString kNotFoundFrom = QStringLiteral("Name in the From field was not found.  Would you like to send it anyway?");
const QString kNotFoundCc = QStringLiteral("Name in the CC field was not found.  Would you like to send it anyway?");

template <std::size_t N>
void SetField(wcsrv::FixedText<N>& field, const QString& text, const CodePages& pages)
{
    const QByteArray oem = AnsiToOemText(text, pages);
    field.set(std::string_view(oem.constData(), std::size_t(oem.size())));
}

// A user block holding only a name: no user of this base.
void SetNameOnly(wcsrv::TUserInfo& block, const QString& name, const CodePages& pages)
{
    block = wcsrv::TUserInfo{};
    SetField(block.Name, TrimBlanks(name), pages);
}

// The integer at the start of text, as far as it goes ("56.0)" gives 56).
int LeadingNumber(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end].isDigit())
        ++end;
    return text.first(end).toInt();
}

// The questions of one message: for the To (or CC) name and for the From name.
struct NameQuestion {
    QString text;
    QString title;
};

NameQuestion RecipientQuestion(ComposeKind kind, int copy, const QString& recipient)
{
    if (IsReplyWindow(kind))
        return {kNotFoundTo + kCrLf + QStringLiteral("To: ") + TrimBlanks(recipient), QStringLiteral("Error [To:]")};
    if (copy == 0)
        return {kNotFoundTo, QStringLiteral("Error [To:]")};
    return {kNotFoundCc, QStringLiteral("Error [To:] ") + TrimBlanks(recipient)};
}

NameQuestion SenderQuestion(ComposeKind kind, int copy, const QString& from)
{
    if (IsReplyWindow(kind))
        return {kNotFoundFrom + kCrLf + QStringLiteral("To: ") + TrimBlanks(from), QStringLiteral("Error [From:]")};
    if (copy == 0)
        return {kNotFoundFrom, QStringLiteral("Error [From:]")};
    return {kNotFoundFrom, QStringLiteral("Error [From:] ") + TrimBlanks(from)};
}

// Fills a user block from the server's record of name; a name not found is
// asked about (when asking is on) and kept as the name alone. False when the
// answer was No.
bool LookUpBlock(wcsrv::Server& server, const CodePages& pages, const QString& name, bool ask,
                 const NameQuestion& question, wcsrv::TUserInfo& block, QWidget* parent)
{
    wcsrv::TUser user;
    if (LookUpUser(server, name, pages, user)) {
        block = wcsrv::TUserInfo{};
        block.Id = user.Id;
        block.Name = user.Name;
        return true;
    }
    if (ask && !AskYesNo(question.text, question.title, parent))
        return false;
    SetNameOnly(block, name, pages);
    return true;
}

// A netmail name is kept up to the blank before its address.
void CutAtAddress(wcsrv::TUserInfo& block, const QString& name, const CodePages& pages)
{
    const qsizetype at = name.indexOf(QLatin1String(" ("));
    if (at >= 0)
        SetField(block.Name, name.left(at + 1), pages);
}

// The text stored for the To recipient (CC copies add the CC notice).
QString StoredText(const ComposedMessage& m, const SendSettings& s, const QString& typed)
{
    const QString fileName = m.AttachPath.isEmpty() ? QString() : QFileInfo(m.AttachPath).fileName();
    const QString note = fileName.isEmpty() ? QString() : AttachmentNote(fileName, QFileInfo(m.AttachPath).size());
    QString text;
    if (m.Kind == ComposeKind::Edit) {
        text = typed;
    } else if (s.QuoteExchangeStyle) {
        text = typed + note;
    } else {
        const bool ccBlock = !m.CC.isEmpty() && m.CC.size() <= 3 && !m.BlindCopies;
        text = typed + kCrLf + kCrLf + (m.Signature ? s.SignatureText : QString()) +
               (ccBlock ? CcBlock(m.CC) : QString()) + note + kCrLf + TagLineBlock(m.TagLine) +
               ProgramLine(s.Version, m.Kind == ComposeKind::New && m.Signature);
    }
    return TrimBlanks(text);
}

// One message to store: its header and its text in the base's code page.
struct PlannedMessage {
    wcsrv::TMsgHeader header;
    QByteArray text;
};

bool Store(wcsrv::Server& server, wcsrv::TMsgHeader& header, const QByteArray& text)
{
    return server.vbAddMessage(header, std::string_view(text.constData(), std::size_t(text.size())));
}

// Uploads the attachment of a stored message; a box when it fails.
void UploadAttachment(wcsrv::Server& server, const QString& path, const wcsrv::TMsgHeader& stored, QWidget* parent)
{
    const CopyResult copy = CopyServerFile(server, path, AttachmentPath(stored.Conference, stored.Id));
    if (copy)
        return;
    if (const QString closeError = CopyCloseErrorText(copy); !closeError.isEmpty())
        InfoBox(closeError, QString(), parent);
    InfoBox(QStringLiteral("Error saving the attachment"), QStringLiteral("Error Attaching file"), parent);
}

// The first kludge line of text named name ("\1MSGID:"), its value trimmed;
// empty when there is none or it is too long or odd to be one.
std::string KludgeValue(const std::string& text, std::string_view name)
{
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = std::string_view(text).substr(pos, end - pos);
        if (line.starts_with(name)) {
            std::string_view v = line.substr(name.size());
            while (!v.empty() && v.front() == ' ')
                v.remove_prefix(1);
            while (!v.empty() && v.back() == ' ')
                v.remove_suffix(1);
            const bool plain = std::none_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
            return plain && v.size() <= 128 ? std::string(v) : std::string();
        }
        pos = end + 1;
    }
    return {};
}

// The transport line that keeps a reply in its thread on a FidoNet network:
// "\1REPLY: " and the MSGID of the message answered (as it came in, or as
// an export sent it). An edit keeps the REPLY line of the message it
// replaces. Empty when there is nothing to point to.
QByteArray ThreadKludge(wcsrv::Server& server, ComposeKind kind, const wcsrv::TMsgHeader& source)
{
    if (kind != ComposeKind::Reply && kind != ComposeKind::Edit)
        return {};
    std::string text;
    if (!server.vbGetText(wcsrv::MessageTextPath(source.Conference, source.Id), text))
        return {};
    std::string msgid = KludgeValue(text, kind == ComposeKind::Edit ? "\1REPLY:" : "\1MSGID:");
    wcsrv::TScanMark mark;
    if (msgid.empty() && kind == ComposeKind::Reply && server.GetScanMark(source.Id, mark))
        msgid = mark.MsgId;
    if (msgid.empty())
        return {};
    return QByteArray("\x01REPLY: ") + QByteArray::fromStdString(msgid) + QByteArray("\r\n");
}

}  // namespace

QString ProgramLine(const VersionNumber& version, bool twoBlanks)
{
    return QStringLiteral("---WrenStats Module (WrenMSG v%1.%2 Build %3)")
               .arg(version.Major)
               .arg(version.Minor)
               .arg(version.Revision) +
           (twoBlanks ? QStringLiteral("  ") : QString()) + kCrLf;
}

QString CcBlock(const QStringList& cc)
{
    QString block = kCrLf;
    for (const QString& name : cc)
        block += kCrLf + QStringLiteral("CC:") + name;
    return block + kCrLf;
}

QString AttachmentNote(const QString& fileName, qint64 size)
{
    return kCrLf + kCrLf + QStringLiteral("File attached: ") + TrimBlanks(fileName).toUpper() +
           QStringLiteral(" (%1 bytes)").arg(size) + kCrLf;
}

QString TagLineBlock(const QString& tagLine)
{
    if (tagLine.isEmpty() || tagLine == NoTagLine)
        return kCrLf;
    return kCrLf + QStringLiteral("...") + TrimBlanks(tagLine) + kCrLf;
}

QString CcNotice(const QString& toText)
{
    return QStringLiteral("This message was originally addressed to: ") + toText + kCrLf +
           QStringLiteral("and a carbon copy was sent to you.") + kCrLf + QStringLiteral("          ----------          ") +
           kCrLf;
}

wcsrv::TFidoAddress ParseFidoAddress(const QString& name)
{
    wcsrv::TFidoAddress a;
    const qsizetype open = name.indexOf(u'(');
    if (open < 0)
        return a;
    // The delimiters are looked for inside the parentheses only, so that a
    // point in the name ("J. SMITH (1:2/3.4)") is not taken for the point's.
    const qsizetype close = name.indexOf(u')', open);
    const QStringView inside = QStringView(name).mid(open + 1, close < 0 ? -1 : close - open - 1);
    auto after = [&](QChar delimiter) {
        const qsizetype at = inside.indexOf(delimiter);
        return at < 0 ? 0 : LeadingNumber(inside.mid(at + 1));
    };
    a.Zone = uint16_t(LeadingNumber(inside));
    a.Net = uint16_t(after(u':'));
    a.Node = uint16_t(after(u'/'));
    a.Point = uint16_t(after(u'.'));
    return a;
}

SendResult SendComposedMessage(const ComposedMessage& m, wcsrv::Server& server, const SendSettings& s, QWidget* parent)
{
    const bool isNew = m.Kind == ComposeKind::New;
    const bool replyWindow = IsReplyWindow(m.Kind);
    const CodePages& pages = s.Pages;
    SendResult r;
    r.ToText = isNew ? m.To.toUpper() : m.To;
    r.TypedText = m.Text;

    // A field of blanks names nobody either.
    if (TrimBlanks(r.ToText).isEmpty() || TrimBlanks(m.From).isEmpty()) {
        InfoBox(QStringLiteral("You must fill out the To: and From: fields"),
                isNew ? QStringLiteral("Incomplete Message") : QStringLiteral("Incomplete message"), parent);
        return r;
    }
    // An attachment that cannot be read would be announced but never arrive.
    if (!m.AttachPath.isEmpty() && !QFileInfo(m.AttachPath).isReadable()) {
        InfoBox(QStringLiteral("Unable to read the file to attach: ") + m.AttachPath,
                QStringLiteral("Error Attaching file"), parent);
        return r;
    }

    wcsrv::TConfDesc desc;
    server.vbGetConfDesc(m.TargetConf, desc);
    const bool ask = desc.NameCheck != 1 || desc.Mode == wcsrv::ConfModeInternetMail;
    if (isNew && desc.Mode == wcsrv::ConfModeFidoNetmail) {
        InfoBox(QStringLiteral("FIDO NetMail is not supported right now"), QStringLiteral("Unsupported"), parent);
        return r;
    }

    if (const QString wrapped = RewrapText(m.Text); !wrapped.isEmpty())
        r.TypedText = wrapped;
    const QByteArray body = AnsiToOemText(StoredText(m, s, r.TypedText), pages);
    // An edit shown with its transport lines (headers not hidden) carries them itself.
    const QByteArray kludge =
        m.Kind == ComposeKind::Edit && body.startsWith('\x01') ? QByteArray() : ThreadKludge(server, m.Kind, m.SourceHeader);
    const QByteArray text = kludge + body;
    const bool notice = !m.CC.isEmpty() && !m.BlindCopies;
    const QByteArray ccText =
        notice ? kludge + AnsiToOemText(CcNotice(isNew ? r.ToText : TrimBlanks(m.To).toUpper()), pages) + body : text;
    const QString attachName = m.AttachPath.isEmpty() ? QString() : QFileInfo(m.AttachPath).fileName();

    // Every name is looked up, and every question answered, before anything
    // is stored: a No leaves nothing half sent.
    std::vector<PlannedMessage> planned;
    const qsizetype copies = 1 + m.CC.size();
    for (qsizetype k = 0; k < copies; ++k) {
        QString recipient = k == 0 ? r.ToText : m.CC[k - 1];
        QString from = m.From;
        if (replyWindow) {
            recipient = TrimBlanks(recipient);
            from = TrimBlanks(from);
        }
        wcsrv::TMsgHeader h;
        bool lookUp = true;
        bool askThis = ask;
        const bool netOrInternet =
            desc.Mode == wcsrv::ConfModeFidoNetmail || desc.Mode == wcsrv::ConfModeInternetMail;
        if ((isNew && desc.Mode == wcsrv::ConfModeInternetMail && recipient.contains(u'@')) ||
            (replyWindow && netOrInternet)) {
            SetNameOnly(h.To, recipient, pages);
            SetNameOnly(h.From, from, pages);
            lookUp = !recipient.contains(u'@');
            askThis = desc.NameCheck != 1;
        }
        if (lookUp) {
            if (!LookUpBlock(server, pages, recipient, askThis, RecipientQuestion(m.Kind, int(k), recipient), h.To,
                             parent) ||
                !LookUpBlock(server, pages, from, askThis, SenderQuestion(m.Kind, int(k), from), h.From, parent))
                return r;
        }
        if (replyWindow) {
            CutAtAddress(h.To, recipient, pages);
            CutAtAddress(h.From, from, pages);
        }
        h.Conference = m.TargetConf;
        SetField(h.Subject, m.Subject, pages);
        SetField(h.AttachedFile, attachName, pages);
        h.Private = m.Private ? 1 : 0;
        h.ReceiptRequested = m.ReceiptRequested ? 1 : 0;
        if (replyWindow && recipient.contains(u'(')) {
            h.FidoFlags = kNetmailAttributes;
            h.ToAddr = ParseFidoAddress(recipient);
            h.FromAddr = ParseFidoAddress(from);
        }
        planned.push_back({h, k == 0 ? text : ccText});
    }

    bool firstStored = false;
    int failed = 0;
    for (std::size_t k = 0; k < planned.size(); ++k) {
        PlannedMessage& p = planned[k];
        const QString toName = FieldText(p.header.To.Name, pages);
        if (!Store(server, p.header, p.text)) {
            ++failed;
            InfoBox(isNew ? QStringLiteral("Error occured sending your message") + kCrLf + QStringLiteral("To: ") + toName
                          : QStringLiteral("Error Occurred sending your message to: ") + toName,
                    QStringLiteral("Error"), parent);
            continue;
        }
        firstStored = firstStored || k == 0;
        r.Stored.push_back(p.header);
        if (s.SentConfNumber != 0) {
            wcsrv::TMsgHeader copy = p.header;
            copy.Conference = s.SentConfNumber;
            if (Store(server, copy, p.text)) {
                if (!m.AttachPath.isEmpty())
                    UploadAttachment(server, m.AttachPath, copy, parent);
                if (MarkMessageRead(server, copy))
                    copy.Received = 1;
                r.Stored.push_back(copy);
            } else {
                InfoBox(QStringLiteral("Error saving the sent mail copy of your message to: ") + toName,
                        QStringLiteral("Error"), parent);
            }
        }
        if (!m.AttachPath.isEmpty())
            UploadAttachment(server, m.AttachPath, p.header, parent);
    }

    if (m.Kind == ComposeKind::Edit) {
        // The edited message stands in the source's place only once it is stored.
        if (firstStored) {
            r.SourceDeleted = server.vbDeleteMessage(m.SourceHeader);
            if (!r.SourceDeleted)
                InfoBox(QStringLiteral("Error deleteing OLD Message (EDIT)"), QStringLiteral("Error Editing this message"),
                        parent);
        }
    } else if (replyWindow && !r.Stored.empty()) {
        if (!server.vbIncrementReplyCount(m.SourceHeader))
            InfoBox(QStringLiteral("Error incrementing reply count"), QStringLiteral("Incrementing Error"), parent);
    }
    r.Outcome = failed ? SendOutcome::Incomplete : SendOutcome::Sent;
    return r;
}

}  // namespace wren
