/*
 * Turns conference descriptions, settings and text into plain values that the compose windows
 * apply, and keeps no state of its own. The conference rules come from a description's receipt,
 * attachment and mode fields. The forward variant reuses the reply-window rules and then widens
 * the receipt test. Name-list text is first split into items by ParseNameList and then divided
 * between To and CC by SortNameList. The conference list is built from the server's enumeration,
 * and the two text parsers read a number back from a list item or a tree node.
 */
#include "client/compose/composerules.h"

#include <algorithm>

#include "client/messages/messagerows.h"
#include "common/text/textutil.h"

namespace wren {

ConferenceRules RulesForConference(const wcsrv::TConfDesc& desc, ComposeKind kind)
{
    ConferenceRules r;
    // Only a positive receipt setting enables the box here; RulesForForwardChoice also accepts a
    // negative one.
    r.ReceiptEnabled = desc.ReturnReceipt > 0;
    r.AttachmentShown = desc.Attachments >= 1;
    // Mode 0 keeps the defaults (box enabled, unticked); netmail and internet mail tick the box
    // and lock it; any mode not listed locks it unticked.
    switch (desc.Mode) {
    case 0:
        break;
    case 2:
        r.PrivateChecked = true;
        r.PrivateEnabled = IsReplyWindow(kind);
        break;
    case wcsrv::ConfModeFidoNetmail:
    case wcsrv::ConfModeInternetMail:
        r.PrivateChecked = true;
        r.PrivateEnabled = false;
        break;
    default:
        r.PrivateEnabled = false;
        break;
    }
    return r;
}

ConferenceRules RulesForForwardChoice(const wcsrv::TConfDesc& desc)
{
    ConferenceRules r = RulesForConference(desc, ComposeKind::Forward);
    r.ReceiptEnabled = desc.ReturnReceipt != 0;
    return r;
}

QStringList TagLineItems(const QStringList& tagLines)
{
    QStringList lines;
    for (const QString& line : tagLines)
        lines.append(TrimBlanks(line));
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // The placeholder is added after sorting, so it is always item 0 whatever the tag lines hold.
    lines.prepend(NoTagLine);
    return lines;
}

int ChooseTagLine(int itemCount, double r)
{
    if (itemCount < 2)
        return 0;
    const int tagLines = itemCount - 1;
    // With itemCount 4 there are 3 tag lines: r = 0 gives int(1) = 1, and r = 0.99 gives int(3.97)
    // = 3. The clamp keeps an r outside [0, 1) inside 1..3.
    return std::clamp(int(tagLines * r + 1), 1, tagLines);
}

QStringList ParseNameList(const QString& text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only called with at < n, so the index stays in range.
    auto atLineEnd = [&](qsizetype at) { return text[at] == u'\n' || text[at] == u'\r'; };
    while (i < n) {
        while (i < n && text[i] == u' ')
            ++i;
        QString item;
        if (i < n && text[i] == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            // Without a closing quote, everything after the opening quote up to the end of the
            // text is the item.
            const qsizetype end = close < 0 ? n : close;
            item = text.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            // Whatever follows the closing quote up to the separator is dropped.
            while (i < n && text[i] != u',' && !atLineEnd(i))
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != u',' && !atLineEnd(i))
                ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);
        // A CR LF pair counts as one separator, but a lone CR or LF ends an item each time, so
        // "a\n\nb" gives "a", "" and "b".
        if (i < n) {
            const bool crlf = text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n';
            i += crlf ? 2 : 1;
        }
    }
    return items;
}

NameListRecipients SortNameList(const QStringList& items, bool toIsEmpty)
{
    NameListRecipients out;
    for (qsizetype k = 0; k < items.size(); ++k) {
        const QString& item = items[k];
        if (TrimBlanks(item).isEmpty())
            continue;
        // Only item 0 can become To. If item 0 is blank it is skipped and To stays empty; the next
        // item still goes to CC. Items other than To are appended to CC untrimmed.
        if (k == 0 && toIsEmpty)
            out.To = TrimBlanks(item);
        else
            out.CC.append(item);
    }
    return out;
}

std::vector<ConferenceItem> ConferenceItems(wcsrv::Server& server, const CodePages& pages)
{
    std::vector<ConferenceItem> items;
    for (int32_t c = server.GetFirstConference(0, 0); c >= 0; c = server.GetNextConference(0, 0, c)) {
        wcsrv::TConfDesc desc;
        if (server.vbGetConfDesc(c, desc))
            items.push_back({c, QString::number(c) + QStringLiteral(". ") + FieldText(desc.Name, pages)});
    }
    return items;
}

int ConferenceOfItemText(const QString& text)
{
    const qsizetype point = text.indexOf(u'.');
    // "12. General" gives 12. Text without a dot is read whole, and toInt gives 0 for anything
    // that is not a number.
    return TrimBlanks(point < 0 ? text : text.left(point)).toInt();
}

int ConferenceOfNodeText(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1String(". "));
    // Needs ". " and not just ".", so "v1.2 x" gives 0 here.
    return at < 0 ? 0 : TrimBlanks(text.left(at)).toInt();
}

std::optional<QString> NewMessageRefusal(int conference, const SettingsValues& settings)
{
    auto refusal = [](const char* name) {
        return QStringLiteral("You can not add a new message in the configured \"%1\" conference")
            .arg(QLatin1String(name));
    };
    // A configured number of 0 never refuses, so conference 0 is refused by neither test.
    if (settings.KillConfNumber != 0 && conference == settings.KillConfNumber)
        return refusal("DELETED MAIL");
    if (settings.SentConfNumber != 0 && conference == settings.SentConfNumber)
        return refusal("SENT MAIL");
    return std::nullopt;
}

HandedRecipients TakeHandover(const RecipientHandover& handover)
{
    constexpr int kMaxCC = 100;
    constexpr int kMaxLength = 75;
    HandedRecipients out;
    out.To = TrimBlanks(handover.To).left(kMaxLength);
    for (const QString& cc : handover.CC) {
        const QString name = TrimBlanks(cc);
        // Stops at the first empty or NUL-led name, or once 100 are taken; every name after that
        // is dropped, even a valid one.
        if (name.isEmpty() || name.startsWith(QChar(0)) || out.CC.size() == kMaxCC)
            break;
        out.CC.append(name.left(kMaxLength));
    }
    return out;
}

}  // namespace wren
