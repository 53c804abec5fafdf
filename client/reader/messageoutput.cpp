/*
 * Wraps the print and save routines of messagetext in their dialogs. PrintMessage prints only when
 * the print dialog is accepted. SaveMessageAsText refuses a blank text, asks for a file name, adds
 * an extension when the name has none, writes under a busy cursor, and reports the result.
 */
#include "client/reader/messageoutput.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>

#include "client/core/programdirs.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

void PrintMessage(QWidget* owner, const PrintedMessage& message)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RenderMessage(printer, message);
}

void SaveMessageAsText(QWidget* owner, const QString& text, const QString& to, const QString& from,
                       const QString& downloadDir, int ansiCodePage)
{
    // A text made only of blanks counts as empty, so no file dialog opens.
    if (TrimBlanks(text).isEmpty()) {
        InfoBox(QStringLiteral("There isn't a message to save!"), QStringLiteral("Message Empty"), owner);
        return;
    }
    // An empty setting falls back to DownloadFolder.
    const QString folder = downloadDir.isEmpty() ? DownloadFolder() : downloadDir;
    const QString proposed = QDir(folder).filePath(QStringLiteral("*.TXT"));
    QString file = prompts().saveFileName(QStringLiteral("Save Message"), proposed, QStringLiteral("Text Files (*.TXT)"), owner);
    if (file.isEmpty())
        return;
    // Only the part after the last "/" is checked, so a dot in a folder name does not count:
    // "a.b/notes" becomes "a.b/notes.TXT".
    if (!file.section(u'/', -1).contains(u'.'))
        file += QStringLiteral(".TXT");
    QString error;
    bool saved = false;
    {
        // The inner scope ends the busy cursor before either result box appears.
        BusyCursor busy;
        saved = WriteMessageFile(file, to, from, text, &error, ansiCodePage);
    }
    if (saved)
        InfoBox(QStringLiteral("Your message has been saved"), QStringLiteral("Succeess"), owner);
    else
        prompts().detailedInfoBox(QStringLiteral("Your message could not be saved"), QStringLiteral("Save Failed"),
                                  file + QStringLiteral(": ") + error, owner);
}

}  // namespace wren
