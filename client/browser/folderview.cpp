/*
 * Turns a personal folder's records into message-list rows and builds the preview of one folder
 * message. ListFolderView reads a folder's listing and converts it with FolderMessageRows.
 * LoadShownFolderMessage reads a single record and splits its body with StripHeaderBlock.
 */
#include "client/browser/folderview.h"

#include "client/browser/headerfilter.h"
#include "common/text/textutil.h"

namespace wren {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

std::vector<MessageRow> FolderMessageRows(const std::vector<FolderMessageRow>& rows)
{
    std::vector<MessageRow> out;
    out.reserve(rows.size());
    // Every row shares this one text store and keeps only refs into it; it is sealed after all
    // texts are added.
    const RowTextsPtr texts(new RowTexts);
    for (const FolderMessageRow& r : rows) {
        MessageRow row;
        row.number = int32_t(r.MessageNumber);
        row.texts = texts;
        row.toRef = texts->addText(r.ToName);
        row.fromRef = texts->addText(r.FromName);
        row.subjectRef = texts->addText(r.Subject);
        // A folder row always gets the new-mail picture and the record's date; its conference,
        // size and time stamp stay at their defaults.
        row.picture = ListPic::NewMail;
        row.inFolder = true;
        row.folderDate = r.MessageDate;
        out.push_back(std::move(row));
    }
    texts->seal();
    return out;
}

FolderView ListFolderView(const QString& programDir, const QString& key)
{
    FolderView view;
    const FolderListing listing = ListFolderMessages(programDir, key);
    view.FolderFile = listing.FolderFile;
    view.Rows = FolderMessageRows(listing.Rows);
    view.Listed = !view.Rows.empty();
    view.Damage = DescribeFolderDamage(listing);
    return view;
}

ShownFolderMessage LoadShownFolderMessage(const QString& folderFile, qint64 n, const QString& folderText,
                                          const SettingsValues& settings)
{
    ShownFolderMessage m;
    m.CaptionBar = QStringLiteral("Current Conference (") + folderText + QLatin1Char(')');
    const auto record = ReadFolderMessage(folderFile, n);
    // A missing record, or one whose ToName is the deleted mark, gives Found false with only the
    // caption set.
    if (!record || record->ToName == QLatin1String(DeletedMessageMark))
        return m;
    m.Found = true;
    m.Fields.PreviewTo = record->ToName;
    m.Fields.PreviewFrom = record->FromName;
    m.Fields.PreviewSubject = record->Subject;
    m.Fields.PreviewAttachment = QStringLiteral("None");
    m.Fields.PreviewFlags = QStringLiteral("Recv");

    QString body = record->MessageText;
    // Only one trailing line end is dropped, CR LF before a lone LF or CR: "Hi\r\n\r\n" becomes
    // "Hi\r\n" before trimming.
    if (body.endsWith(kCrLf))
        body.chop(2);
    else if (body.endsWith(u'\n') || body.endsWith(u'\r'))
        body.chop(1);
    body = TrimBlanks(body);

    m.PreviewText = QStringLiteral("Subject: ") + record->Subject + kCrLf;
    // The header is cut whatever the setting, so HeaderBlock and ReceiptAddress are always filled;
    // HideHeaders only chooses what the preview shows.
    HeaderCut cut = StripHeaderBlock(body);
    m.HeaderBlock = std::move(cut.headerBlock);
    m.ReceiptAddress = std::move(cut.receiptAddress);
    if (settings.HideHeaders)
        m.PreviewText += kCrLf + cut.body;
    else
        m.PreviewText += kCrLf + body + kCrLf;
    return m;
}

}  // namespace wren
