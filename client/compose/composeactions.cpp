// The compose windows' commands (send, spell, attach, name list, the CC and
// picker buttons, the WINS buttons) and their events (closing, the editor's
// typing colour, selecting a field's text on entry).
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>

#include "client/messages/messagerows.h"
#include "client/messages/mainview.h"
#include "client/startup/startupstate.h"
#include "client/compose/composehooks.h"
#include "client/compose/composewindow.h"
#include "client/core/programdirs.h"
#include "client/spelling/checkspelling.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

namespace {

// The document's text, one character per position: a paragraph or line
// break is one "\n".
QString EditorText(const QTextEdit* editor)
{
    // toRawText keeps each paragraph and line break as one separator character, so string index i
    // matches document position i. Mapping them to "\n" keeps that one-to-one match, which
    // applyRewrap relies on.
    QString text = editor->document()->toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    return text;
}

}  // namespace

QString ComposeWindow::typedText() const
{
    QString text = EditorText(editor_);
    // Message text uses CR LF line ends, so "a\nb" is sent as "a\r\nb".
    text.replace(u'\n', kCrLf);
    return text;
}

// Gathers the current state of every control into one message. CC names are taken in the list's
// order.
ComposedMessage ComposeWindow::composed() const
{
    ComposedMessage m;
    m.Kind = kind_;
    m.To = toText_->text();
    m.From = fromText_->text();
    for (int i = 0; i < ccNames_->count(); ++i)
        m.CC.append(ccNames_->itemText(i));
    m.BlindCopies = bccCheck_->isChecked();
    m.Subject = subjectText_->text();
    m.Text = typedText();
    m.AttachPath = attachPath_;
    m.Private = pvtCheck_->isChecked();
    m.ReceiptRequested = rrCheck_->isChecked();
    m.Signature = check1_->isChecked();
    m.TagLine = tagLines_->currentText();
    m.TargetConf = targetConf_;
    m.SourceHeader = sourceHeader_;
    return m;
}

QString ComposeWindow::conferenceName(int conference) const
{
    MainView* w = main();
    wcsrv::TConfDesc desc;
    // An empty name when there is no main view or the description cannot be read.
    if (!w || !w->server().vbGetConfDesc(conference, desc))
        return {};
    return FieldText(desc.Name, w->pages());
}

void ComposeWindow::send()
{
    MainView* w = main();
    if (!w)
        return;
    const SettingsValues& s = w->state().Settings;
    SendSettings settings;
    settings.SignatureText = s.SignatureText;
    settings.QuoteExchangeStyle = s.QuoteExchangeStyle;
    settings.SentConfNumber = s.SentConfNumber;
    settings.Version = w->version();
    settings.Pages = w->pages();
    // Whatever the outcome, the To text and the re-wrapped body are written back, so the window
    // shows what the send produced.
    const SendResult r = SendComposedMessage(composed(), w->server(), settings, this);
    toText_->setText(r.ToText);
    applyRewrap(r.TypedText);
    // The list is refreshed whenever something was stored, even when the send did not finish.
    if (!r.Stored.empty())
        refreshMainList();
    if (r.Outcome != SendOutcome::Sent)
        return;
    afterSent();
    // Set before close() so that closeEvent does not ask the not-sent question.
    sentFlag_ = true;
    close();
}

// Puts the line breaks sending added into the editor where they were made,
// so the colours of the text stay where they are.
void ComposeWindow::applyRewrap(const QString& wrapped)
{
    QString shown = wrapped;
    shown.replace(kCrLf, QStringLiteral("\n"));
    const QString current = EditorText(editor_);
    // A length change means sending altered more than line breaks; nothing is applied and the
    // editor keeps its text.
    if (shown.size() != current.size())
        return;
    QTextCursor cursor(editor_->document());
    // One edit block makes all replacements a single undo step.
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Acts only where sending put a break on another character. In "hello world" wrapped to
        // "hello\nworld", the space at 5 is selected and replaced by one break, so lengths stay
        // equal and later positions stay aligned. The formatting of every other character is
        // untouched.
        if (shown[i] == current[i] || shown[i] != u'\n')
            continue;
        cursor.setPosition(int(i));
        cursor.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
        cursor.insertText(QStringLiteral("\n"));
    }
    cursor.endEditBlock();
}

void ComposeWindow::refreshMainList()
{
    MainView* w = main();
    // Mailto mode has no message list to update.
    if (!w || w->startup().Options.MailtoMode)
        return;
    // A special view is not reloaded, but what was sent still counts.
    if (IsSpecialView(w->selectedNodeKind())) {
        // New counts only, without reloading the list.
        w->refreshNewCounts();
        return;
    }
    w->refreshKeepingSelection();
}

void ComposeWindow::checkSpelling()
{
    const SettingsValues* s = settings();
    SpellingEnvironment env;
    // Dictionary 0 and the default program folder are used when no main view or settings exist.
    env.DictionaryIndex = s ? s->DictionaryIndex : 0;
    env.UserDataDir = main() ? main()->programDir() : ProgramDir();
    CheckSpelling(this, editor_, env);
}

void ComposeWindow::attachFile()
{
    const SettingsValues* s = settings();
    const QString path = prompts().openFileName(QStringLiteral("Attach File"), s ? s->UploadDir : QString(),
                                                QStringLiteral("All Files (*)"), this);
    // Cancelling removes an attachment chosen before.
    attachPath_ = path;
    // Shows only the file name, so "docs/a.zip" shows "a.zip"; an empty path clears the field.
    ShowValue(myAttach_, path.isEmpty() ? QString() : QFileInfo(path).fileName());
}

void ComposeWindow::loadNameList()
{
    const QString programDir = main() ? main()->programDir() : ProgramDir();
    const QString path = prompts().openFileName(QStringLiteral("Open group list"), GroupsDir(programDir),
                                                QStringLiteral("Text files (*.TXT *.txt)"), this);
    // A cancelled dialog or an unreadable file leaves To and CC as they were.
    if (path.isEmpty())
        return;
    BusyCursor busy;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The first item fills To only when To is blank. Every other non-blank item is added after the
    // existing CC names.
    const NameListRecipients names =
        SortNameList(ParseNameList(LocalFileText(file.readAll())), TrimBlanks(toText_->text()).isEmpty());
    // A To that already holds a name is never overwritten.
    if (!names.To.isEmpty())
        toText_->setText(names.To);
    ccNames_->addItems(names.CC);
    selectFirstCC();
}

void ComposeWindow::removeCC()
{
    if (ccNames_->count() == 0)
        return;
    ccNames_->removeItem(ccNames_->currentIndex());
    selectFirstCC();
}

void ComposeWindow::pickRecipients()
{
    const auto& pick = hooks_.PickRecipients;
    if (!pick)
        return;
    RecipientChoice current;
    current.To = TrimBlanks(toText_->text());
    for (int i = 0; i < ccNames_->count(); ++i)
        current.CC.append(ccNames_->itemText(i));
    current.BlindCopies = bccCheck_->isChecked();
    const std::optional<RecipientChoice> chosen = pick(this, current);
    // A reply window changes nothing unless a To name came back; a new-message
    // window shows the To name in its caption either way.
    if (IsReplyWindow(kind_) && (!chosen || chosen->To.isEmpty()))
        return;
    if (chosen) {
        if (!chosen->To.isEmpty())
            toText_->setText(chosen->To);
        // The picker's CC list replaces the window's; it is not merged.
        ccNames_->clear();
        ccNames_->addItems(chosen->CC);
        bccCheck_->setChecked(chosen->BlindCopies);
    }
    setWindowTitle(pickedCaption());
    selectFirstCC();
}

void ComposeWindow::showWinsUser(bool to)
{
    // The flag picks the To or the From name; without a hook nothing happens.
    if (const auto& show = hooks_.ShowWinsUser)
        show(this, (to ? toText_ : fromText_)->text());
}

void ComposeWindow::closeEvent(QCloseEvent* event)
{
    if (!sentFlag_ && !TrimBlanks(EditorText(editor_)).isEmpty() &&
        !AskYesNo(QStringLiteral("Are you sure you want to close without sending?"), QStringLiteral("Not Sent"), this)) {
        // The question comes only when the message was not sent and the editor holds non-blank
        // text; answering No keeps the window open.
        event->ignore();
        return;
    }
    // The window's place is saved on every close that goes ahead.
    savePlace();
    event->accept();
}

bool ComposeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Insert without modifiers toggles overwrite mode here and is consumed, so the editor
        // never handles it itself; updateKeyStates then shows the new mode.
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            editor_->setOverwriteMode(!editor_->overwriteMode());
            updateKeyStates();
            return true;
        }
        // What is typed never takes the colour of quoted text.
        if (const SettingsValues* s = settings(); s && !key->text().isEmpty() && key->text()[0].isPrint()) {
            QTextCursor cursor = editor_->textCursor();
            // The selection is removed first because setTextColor would otherwise recolour the
            // selected text; with no selection, only the next typed character takes the typing
            // colour.
            if (cursor.hasSelection()) {
                cursor.removeSelectedText();
                editor_->setTextCursor(cursor);
            }
            editor_->setTextColor(s->MsgEnterColor);
        }
    } else if (event->type() == QEvent::FocusIn) {
        // A zero-delay timer runs selectAll after the focusing click is handled; selecting at once
        // would be undone when the click places the caret.
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            // After the click that gave the focus has placed the caret.
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
    }
    // Every other event, and every key not consumed above, is passed on, so the editor still
    // receives the typed character.
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace wren
