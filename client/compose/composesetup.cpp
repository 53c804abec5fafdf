/*
 * Builds the values a compose window opens with: a new message, or a reply, forward or edit of the
 * message shown in the main state. A reply set-up reads the shown message's work copy through
 * ReadMessageBody, trims it and re-wraps replies through PrepareBody, then wraps it in the quote
 * style StyleOf picks from the settings. In a netmail conference, the shown message's header is
 * read first so that To and From can carry FidoNet addresses. The result is plain data; the caller
 * opens a window only when Ready is set.
 */
#include "client/compose/composesetup.h"

#include <QFile>
#include <QLocale>

#include "client/browser/headerfilter.h"
#include "client/messages/messagerows.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"

namespace wren {

namespace {

const QString kBeginQuote = QStringLiteral("+------------Begin Quote----------+");
const QString kEndQuote = QStringLiteral("+-------------End Quote-----------+");

enum class QuoteStyle { Wildcat, Wren, Exchange, None };

QuoteStyle StyleOf(const SettingsValues& s)
{
    // Order of precedence: no-quote or quoting off wins, then Exchange, then Wren. With both the
    // Exchange and Wren settings on, Exchange is used.
    if (s.NoQuote || !s.QuotingOn)
        return QuoteStyle::None;
    if (s.QuoteExchangeStyle)
        return QuoteStyle::Exchange;
    if (s.QuoteWrenStyle)
        return QuoteStyle::Wren;
    return QuoteStyle::Wildcat;
}

// "-----Jan 05, 1999 14:30-----" and the To, From, Subject and date lines of
// an Exchange-style quote, ending with an empty line.
QString ExchangeBlock(const PreviewFields& p, const QString& listDateText, const QDateTime& now)
{
    // The C locale keeps month names in English whatever the system language, giving for example
    // "Jan 05, 1999".
    const QLocale english = QLocale::c();
    return QStringLiteral("-----") + english.toString(now.date(), QStringLiteral("MMM dd, yyyy")) +
           QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm")) + QStringLiteral("-----") + kCrLf +
           QStringLiteral("     To: ") + TrimBlanks(p.PreviewTo) + kCrLf + QStringLiteral("     From: ") +
           TrimBlanks(p.PreviewFrom) + kCrLf + QStringLiteral("     Subject: ") + p.PreviewSubject + kCrLf +
           QStringLiteral("     MSG Date: ") + listDateText + kCrLf + kCrLf;
}

QString BeginEndQuote(const QString& body)
{
    return kBeginQuote + kCrLf + body + kCrLf + kEndQuote + kCrLf;
}

QString ReplyText(QuoteStyle style, const QString& body, const MainState& state, const QString& listDateText,
                  const QDateTime& now, QWidget* parent)
{
    const PreviewFields& p = state.Preview;
    switch (style) {
    case QuoteStyle::Wildcat:
        // A Wildcat reply is only the quoted body and a line end, with no heading line.
        return QuoteWildcat(body, parent) + kCrLf;
    case QuoteStyle::Wren:
        // Gives for example "ME Replied to SENDER on, 01/05/99" followed by the begin and end
        // quote block.
        return TrimBlanks(state.MyName).toUpper() + QStringLiteral(" Replied to ") + TrimBlanks(p.PreviewFrom) +
               QStringLiteral(" on, ") + now.date().toString(QStringLiteral("MM/dd/yy")) + kCrLf +
               BeginEndQuote(body);
    case QuoteStyle::Exchange:
        // The three leading line ends leave empty lines above the block; the set-up's Caret of 1
        // puts the caret among them.
        return kCrLf + kCrLf + kCrLf + ExchangeBlock(p, listDateText, now) + body;
    case QuoteStyle::None:
        break;
    }
    return {};
}

QString ForwardText(QuoteStyle style, const QString& body, const MainState& state, const QString& listDateText,
                    const QDateTime& now, QWidget* parent)
{
    const QString banner = kCrLf + kCrLf + QStringLiteral("**This message was originally sent from ") +
                           TrimBlanks(state.Preview.PreviewFrom) + kCrLf +
                           QStringLiteral("and was forwarded to you by ") + TrimBlanks(state.MyName) +
                           QStringLiteral("**") + kCrLf + kCrLf;
    const QString rule = QStringLiteral("-----");
    switch (style) {
    case QuoteStyle::Wildcat:
        return banner + rule + kCrLf + QuoteWildcat(body, parent) + kCrLf;
    case QuoteStyle::Wren:
        return banner + rule + kCrLf + BeginEndQuote(body);
    case QuoteStyle::Exchange:
        return kCrLf + kCrLf + kCrLf + banner + ExchangeBlock(state.Preview, listDateText, now) + body;
    case QuoteStyle::None:
        break;
    }
    // Unlike a reply, a forward with quoting off still gets the banner and the rule, with the body
    // unquoted.
    return banner + rule + kCrLf + body;
}

// "NAME (1:2/3.4)" for a netmail conference, else the name alone.
QString WithAddress(const QString& name, bool netmail, const wcsrv::TFidoAddress& address)
{
    // A FidoNet address is added only in a netmail conference; other conferences show the name
    // alone.
    return netmail ? name + QLatin1Char(' ') + FidoAddressText(address) : name;
}

}  // namespace

QString ReadMessageBody(const QString& path, const CodePages& pages)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QByteArray kept;
    kept.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            // A CR LF pair is dropped as a whole and a lone CR is dropped too; only lone LFs stay.
            // So "a\r\nb\nc" gives "ab\nc".
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        kept.append(bytes[i]);
    }
    // Converted from the base's code page after the line ends are filtered.
    return OemToAnsiText(kept, pages);
}

QString PrepareBody(const QString& text, ComposeKind kind, bool hideHeaders)
{
    QString body = hideHeaders ? StripHeaderBlock(text).body : text;
    // Only replies are re-wrapped; forwards and edits keep their line breaks.
    if (kind == ComposeKind::Reply)
        body = RewrapText(body);
    return TrimBlanks(body);
}

QString QuoteWildcat(const QString& body, QWidget* parent)
{
    qsizetype n = body.size();
    // The limit is checked once, before the loop, so the box shows once; n then bounds the loop
    // and cuts the body.
    if (n > kQuoteLimit) {
        InfoBox(QStringLiteral("Maximum quoting limit has been exceeded!") + kCrLf + QStringLiteral("Quoting only 20K"),
                QStringLiteral("Unusually large message"), parent);
        n = kQuoteLimit;
    }
    QString quote = QStringLiteral("->");
    quote.reserve(n + n / 20 + 2);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = body[i];
        const bool lineEnd = c == u'\r' || c == u'\n';
        // "->" goes before the first character of each line and never before a CR or LF. "a\r\nb"
        // gives "->a\r\n->b", and an empty line gets no mark. The first "->" is always added, even
        // to an empty body.
        if (!lineEnd && i > 0 && (body[i - 1] == u'\r' || body[i - 1] == u'\n'))
            quote += QStringLiteral("->");
        quote += c;
    }
    return quote;
}

QString FidoAddressText(const wcsrv::TFidoAddress& a)
{
    return QStringLiteral("(%1:%2/%3.%4)").arg(a.Zone).arg(a.Net).arg(a.Node).arg(a.Point);
}

ComposeSetup PrepareNewMessage(wcsrv::Server& server, const CodePages& pages, int conference, const QString& sender)
{
    ComposeSetup s;
    // A new-message set-up is always Ready.
    s.Ready = true;
    s.Kind = ComposeKind::New;
    s.From = sender;
    wcsrv::TConfDesc desc;
    server.vbGetConfDesc(conference, desc);
    s.ConferenceName = FieldText(desc.Name, pages);
    s.Rules = RulesForConference(desc, ComposeKind::New);
    s.TargetConf = conference;
    s.Caption = QStringLiteral("New Message in Conference: ") + s.ConferenceName;
    return s;
}

ComposeSetup PrepareReplyWindow(wcsrv::Server& server, const CodePages& pages, ComposeKind kind,
                                const MainState& state, const QString& listDateText, const QDateTime& now,
                                QWidget* parent)
{
    const PreviewFields& p = state.Preview;
    ComposeSetup s;
    s.Kind = kind;
    s.SourceHeader = state.CurrentHeader;
    // The conference comes from the preview's text; text that is not a number gives 0.
    const int conference = p.PreviewConfNumber.toInt();
    wcsrv::TConfDesc desc;
    server.vbGetConfDesc(conference, desc);
    s.ConferenceName = FieldText(desc.Name, pages);
    s.Rules = RulesForConference(desc, kind);

    const bool netmail = desc.Mode == wcsrv::ConfModeFidoNetmail;
    wcsrv::TMsgHeader shown;
    if (netmail) {
        const int id = server.GetMsgIdFromNumber(conference, p.PreviewMsgNumber.toInt());
        if (id <= 0 || !server.vbGetMessageById(conference, id, shown)) {
            InfoBox(QStringLiteral("Unable to pull FidoNet Net Message (Address)"), QStringLiteral("FidoError"), parent);
            // Returned with Ready false and TargetConf still 0, so the caller opens no window.
            return s;
        }
    }
    // Set only once any netmail header needed has been read.
    s.TargetConf = conference;

    const QuoteStyle style = StyleOf(state.Settings);
    const QString body = PrepareBody(ReadMessageBody(p.PreviewTempFile, pages), kind, state.Settings.HideHeaders);
    const QString me = TrimBlanks(state.MyName);
    const QString subject = TrimBlanks(p.PreviewSubject);
    // A subject already marked as an answer keeps its mark.
    const QString answerSubject =
        p.PreviewSubject.left(3).toUpper() == QLatin1String("RE:") ? subject : QStringLiteral("RE: ") + subject;
    switch (kind) {
    case ComposeKind::Edit:
        // An edit keeps the message's own To and From, each with its own address. A reply swaps
        // them: To is the sender with FromAddr, From is the user with ToAddr.
        s.To = WithAddress(TrimBlanks(p.PreviewTo).toUpper(), netmail, shown.ToAddr);
        s.From = WithAddress(TrimBlanks(p.PreviewFrom).toUpper(), netmail, shown.FromAddr);
        s.SignatureShown = false;
        s.FieldsEditable = false;
        s.Subject = subject;
        s.Text = body;
        s.Caret = 0;
        s.Caption = QStringLiteral("Editing Messge to: ") + TrimBlanks(p.PreviewTo) + QStringLiteral(" In Conference: ") +
                    s.ConferenceName;
        s.EditMode = true;
        break;
    case ComposeKind::Reply:
        s.To = WithAddress(TrimBlanks(p.PreviewFrom).toUpper(), netmail, shown.FromAddr);
        s.From = WithAddress(me.toUpper(), netmail, shown.ToAddr);
        // The RE: test is case-insensitive on the first three characters of the untrimmed subject:
        // "Re: x" is kept, while "x" becomes "RE: x".
        s.Subject = answerSubject;
        s.Text = ReplyText(style, body, state, listDateText, now, parent);
        s.TextIsQuote = true;
        s.Caption = QStringLiteral("Replying to: ") + TrimBlanks(p.PreviewFrom) + QStringLiteral(" In Conference: ") +
                    s.ConferenceName;
        break;
    case ComposeKind::Forward:
        s.From = WithAddress(me.toUpper(), netmail, shown.ToAddr);
        s.SignatureShown = false;
        s.ConferenceListShown = true;
        // The forward's conference list starts at the message's own conference.
        s.ForwardConf = conference;
        s.Subject = answerSubject;
        s.Text = ForwardText(style, body, state, listDateText, now, parent);
        s.TextIsQuote = true;
        s.Caption = QStringLiteral("Forwarding a message In Conference: ") + s.ConferenceName;
        break;
    case ComposeKind::New:
        break;
    }
    // Exchange quotes place the caret at 1, inside the empty lines above the quote. Other styles
    // use -1, the end of the text. An edit keeps the Caret of 0 it set.
    if (s.TextIsQuote)
        s.Caret = style == QuoteStyle::Exchange ? 1 : -1;
    s.Ready = true;
    return s;
}

}  // namespace wren
