/*
 * Builds a ShownMessage for one server message. The caption comes from the conference description,
 * the header fields are converted through FieldText with the given code pages, the text is copied
 * into the work folder, and the preview text gets or loses its header block according to
 * HideHeaders. Outcome reports how far loading got: it stays HeaderUnreadable when the id or
 * header cannot be read, becomes CopyFailed when the copy fails, and Shown otherwise.
 * PreviewDisplayText is a separate step that turns the stored CR LF text into what the text box
 * shows.
 */
#include "client/browser/shownmessage.h"

#include <QDir>
#include <QFileInfo>

#include "client/browser/headerfilter.h"
#include "client/messages/messagerows.h"
#include "client/core/programdirs.h"

namespace wren {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

QString PreviewFlagsText(const wcsrv::TMsgHeader& header)
{
    QString flags;
    if (header.Private > 0)
        flags += QStringLiteral("Pvt ");
    if (header.Received > 0)
        flags += QStringLiteral("Rec ");
    if (header.ReceiptRequested > 0)
        flags += QStringLiteral(" RReq");
    return flags;
}

QString PreviewDisplayText(const QString& previewText)
{
    // CR LF pairs are replaced before lone CRs; in the other order each pair would become two
    // breaks. For example, "a\r\nb\rc" becomes "a\nb\nc".
    QString shown = previewText;
    shown.replace(kCrLf, QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    shown.replace(QChar(1), QLatin1Char('@'));
    return shown;
}

ShownMessage LoadShownMessage(wcsrv::Server& server, const CodePages& pages, int conference, int number,
                              const SettingsValues& settings, const QString& workDir)
{
    ShownMessage m;
    m.Conference = conference;
    wcsrv::TConfDesc desc;
    m.CaptionBar = server.vbGetConfDesc(conference, desc)
                       ? QStringLiteral("Current Conference (") + FieldText(desc.Name, pages) + QLatin1Char(')')
                       : QStringLiteral("Current Conference (Unknown)");

    // An id of zero or less counts as not found; the early return leaves only Conference and
    // CaptionBar set, with Outcome still HeaderUnreadable.
    m.Id = server.GetMsgIdFromNumber(conference, number);
    if (m.Id <= 0 || !server.vbGetMessageById(conference, m.Id, m.Header))
        return m;

    PreviewFields& f = m.Fields;
    f.PreviewTo = FieldText(m.Header.To.Name, pages);
    f.PreviewFrom = FieldText(m.Header.From.Name, pages);
    f.PreviewConfNumber = QString::number(conference);
    f.PreviewMsgNumber = QString::number(number);
    f.PreviewSubject = FieldText(m.Header.Subject, pages);
    f.PreviewFlags = PreviewFlagsText(m.Header);
    const QString attachment = FieldText(m.Header.AttachedFile, pages);
    m.HasAttachment = !attachment.isEmpty();
    f.PreviewAttachment = m.HasAttachment ? attachment : QStringLiteral("None");
    // The copy is named after the message id, so id 1234 gives "<workDir>/1234.tmp".
    f.PreviewTempFile = QDir(workDir).filePath(QString::number(m.Id) + QStringLiteral(".tmp"));
    m.PreviewText = QStringLiteral("Subject: ") + f.PreviewSubject + kCrLf;

    const QString text = ReadMessageText(server, conference, m.Id, pages);
    // Of the program's copies, only the shown message's text is kept.
    MakeWorkDir(workDir);
    // Earlier copies are cleared before the new file's name is noted and the copy is made.
    DeleteWorkFiles(workDir);
    NoteWorkFile(workDir, QFileInfo(f.PreviewTempFile).fileName());
    m.Copy = CopyServerFile(server, MessageTextPath(conference, m.Id), f.PreviewTempFile);
    // On failure the fields and the subject line are already filled, while HeaderBlock and
    // ReceiptAddress stay empty.
    if (!m.Copy) {
        m.Outcome = ShowOutcome::CopyFailed;
        return m;
    }

    HeaderCut cut = StripHeaderBlock(text);
    m.HeaderBlock = std::move(cut.headerBlock);
    // With headers hidden the receipt address comes from the cut block; otherwise the whole text
    // is searched for it.
    if (settings.HideHeaders) {
        m.ReceiptAddress = std::move(cut.receiptAddress);
        m.PreviewText += kCrLf + cut.body;
    } else {
        m.ReceiptAddress = FindReceiptAddress(text);
        m.PreviewText += kCrLf + text;
    }
    m.Outcome = ShowOutcome::Shown;
    return m;
}

}  // namespace wren
