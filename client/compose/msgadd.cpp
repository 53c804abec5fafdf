/*
 * Builds the new-message window on ComposeWindow, with the new-message placement settings and its
 * own Import tool between Send and Spell. takeHandover moves recipients left in the main state
 * into To and CC. importText loads a chosen file as HTML or plain text and recolours it in the
 * typing colour. In mailto mode the window hides the main window each time it is activated, and
 * closes it after its own close is accepted.
 */
#include "client/compose/msgadd.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextEdit>

#include "client/messages/mainview.h"
#include "client/startup/startupstate.h"
#include "client/core/commandnames.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"

namespace wren {

namespace {

// An imported file is taken as rich text (HTML: the rich-text form the
// editor reads) when its name or its first characters say so.
bool IsRichText(const QString& path, const QString& text)
{
    // The suffix test ignores case, so "page.HTM" counts. Otherwise the first 256 characters,
    // trimmed and lowercased, must start like an HTML document, so "  <HTML>" in notes.txt counts
    // too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return true;
    const QString start = text.left(256).trimmed().toLower();
    return start.startsWith(QLatin1String("<!doctype html")) || start.startsWith(QLatin1String("<html"));
}

}  // namespace

MSGAdd::MSGAdd(MainView& main, const ComposeHooks& hooks)
    : ComposeWindow(main, hooks, ComposeKind::New, SettingName::NewMessageWindow)
    , mailto_(main.startup().Options.MailtoMode)
{
    setObjectName(QStringLiteral("MSGAdd"));
    setWindowTitle(QStringLiteral("Creating a New Message"));
    QAction* import = addOwnTool(CommandName::ABImport, QStringLiteral("&Import"),
                                 QStringLiteral("Import a text file"), QKeySequence(Qt::ALT | Qt::Key_I));
    connect(import, &QAction::triggered, this, &MSGAdd::importText);
}

void MSGAdd::takeHandover()
{
    RecipientHandover& handover = main()->state().Handover;
    if (handover.isEmpty())
        return;
    const HandedRecipients handed = TakeHandover(handover);
    // Cleared once taken, so a later window does not receive the same recipients again.
    handover.clear();
    toText()->setText(handed.To);
    ccNames()->addItems(handed.CC);
    selectFirstCC();
}

void MSGAdd::importText()
{
    const SettingsValues* s = settings();
    const QString path = prompts().openFileName(QStringLiteral("Import Text File"), s ? s->UploadDir : QString(),
                                                QStringLiteral("All Files (*)"), this);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // LocalFileText turns the file's bytes into the text that both setHtml and setPlainText take.
    const QString text = LocalFileText(file.readAll());
    if (IsRichText(path, text))
        editor()->setHtml(text);
    else
        editor()->setPlainText(text);
    // Imported text takes the typing colour whatever colours the file carried; without settings it
    // keeps them.
    if (s)
        colourWholeText(s->MsgEnterColor);
    editor()->moveCursor(QTextCursor::End);
}

QString MSGAdd::pickedCaption() const
{
    return QStringLiteral("New MSG to: ") + TrimBlanks(toText()->text()) + QStringLiteral(" Conference: ") +
           conferenceName(targetConf());
}

void MSGAdd::closeEvent(QCloseEvent* event)
{
    // The base closeEvent may refuse the close. Only an accepted close chains to the main window,
    // and it is queued so that it runs after this event returns.
    ComposeWindow::closeEvent(event);
    // The mailto window is the program: closing it closes the hidden main
    // window, which ends the program.
    if (event->isAccepted() && mailto_ && main())
        QMetaObject::invokeMethod(main()->widget(), &QWidget::close, Qt::QueuedConnection);
}

void MSGAdd::changeEvent(QEvent* event)
{
    // Runs on every activation, so the main window stays hidden even if something showed it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && mailto_ && main())
        main()->widget()->hide();
    ComposeWindow::changeEvent(event);
}

}  // namespace wren
