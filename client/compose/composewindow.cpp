// The compose windows' construction, their load (tag lines, stored place,
// editor look) and the set-up they are opened with. The commands and the
// window's events are in composeactions.cpp.
#include "client/compose/composewindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/messages/mainview.h"
#include "client/startup/startupstate.h"
#include "client/compose/composehooks.h"
#include "client/core/commandnames.h"
#include "client/core/settingforms.h"
#include "client/core/settingsstore.h"
#include "client/core/windowplace.h"
#include "common/ui/accessiblecombo.h"
#include "common/ui/windowhelpers.h"

namespace wren {

namespace {

// First-run place of a compose window, in twips.
constexpr TwipsPlace kFirstPlace{0, 0, 8940, 5190};

// Lines of text the editor shows at the least.
constexpr int kEditorMinimumLines = 8;

// Captions are right-aligned and vertically centred, so each one sits flush against its field in
// the next grid column.
QLabel* FieldCaption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

// The panel, tools and status bar are built before the editor. buildStatusBar's updateKeyStates
// therefore runs while editor_ is still null, and that leaves the INS panel enabled. Tag lines and
// place come last, because restorePlace sizes the window from minimumSizeHint, which needs the
// finished panel and the editor's minimum height.
ComposeWindow::ComposeWindow(MainView& main, const ComposeHooks& hooks, ComposeKind kind,
                             const SettingName::WindowPlacement& placement)
    : kind_(kind), view_(&main), main_(main.widget()), hooks_(hooks), placement_(placement)
{
    // Qt deletes the window itself once a close is accepted, so no pointer to it may be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(main.widget()->windowIcon());
    NameComboBoxesByCaption();
    buildPanel();
    buildToolBar();
    buildStatusBar();

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(panel_);
    // The editor is added after the panel, so it sits below it; its stretch of 1 gives it all
    // extra height.
    editor_ = new QTextEdit(central);
    editor_->setObjectName(QStringLiteral("RichTextBox1"));
    editor_->setAccessibleName(QStringLiteral("Message text"));
    editor_->setAcceptRichText(true);
    // Routes the editor's key and mouse events through this window's eventFilter.
    editor_->installEventFilter(this);
    v->addWidget(editor_, 1);
    setCentralWidget(central);

    // Esc closes the window, as its Cancel button would.
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // close() goes through closeEvent, so Esc gets the same handling as closing the frame.
    connect(cancel, &QShortcut::activated, this, &QWidget::close);

    // Base colours the background and Text the palette's text. setTextColor sets the current
    // character format, so new typing uses MsgEnterColor even in an empty document.
    const SettingsValues& s = main.state().Settings;
    QPalette pal = editor_->palette();
    pal.setColor(QPalette::Base, s.MsgBackColor);
    pal.setColor(QPalette::Text, s.MsgEnterColor);
    editor_->setPalette(pal);
    editor_->setFont(MessageFont(s));
    editor_->setTextColor(s.MsgEnterColor);
    // Room for a few lines of text below the header panel, so that the
    // first-run size (which the window grows to fit) is not all panel.
    editor_->setMinimumHeight(editor_->fontMetrics().lineSpacing() * kEditorMinimumLines +
                              2 * editor_->frameWidth() + 2 * int(editor_->document()->documentMargin()));

    loadTagLines();
    restorePlace();
}

ComposeWindow::~ComposeWindow() = default;

// main_ is a QPointer to the main widget and becomes null when that widget is destroyed. view_ is
// a plain pointer, so it is handed out only while main_ is still live.
MainView* ComposeWindow::main() const
{
    return main_ ? view_ : nullptr;
}

// Null once the main window is gone; callers fall back, for example to black in applySetup.
const SettingsValues* ComposeWindow::settings() const
{
    return main() ? &main()->state().Settings : nullptr;
}

// Grid columns: 0 holds the buttons, 1 the captions, 2 the fields, and only column 2 stretches.
// Rows 0 to 6 run To, From, CC, Subject, Attachment, options, Taglines.
void ComposeWindow::buildPanel()
{
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Picture1"));
    panel_->setAutoFillBackground(true);
    TintPanel(panel_, Qt::white);
    grid_ = new QGridLayout(panel_);
    grid_->setContentsMargins(4, 4, 6, 4);
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(3);
    grid_->setColumnStretch(2, 1);

    // The buttons stand in a column left of the fields.
    auto buttons = [this](int row, std::initializer_list<std::tuple<const char*, const char*, QStyle::StandardPixmap>> list) {
        auto* box = new QHBoxLayout;
        box->setSpacing(1);
        box->addStretch();
        for (const auto& [name, tip, pixmap] : list) {
            auto* b = new QToolButton(panel_);
            b->setObjectName(QString::fromLatin1(name));
            b->setToolTip(QString::fromLatin1(tip));
            b->setAccessibleName(QString::fromLatin1(tip));
            b->setIcon(style()->standardIcon(pixmap));
            b->setAutoRaise(true);
            box->addWidget(b);
        }
        grid_->addLayout(box, row, 0);
    };
    // chopped(1) drops the last character, so "Subject:" gives the accessible name "Subject";
    // every caption passed here ends in a colon. The label is returned for callers that keep it.
    auto field = [this](int row, const QString& caption, QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        auto* label = FieldCaption(caption, panel_);
        label->setBuddy(w);
        w->setAccessibleName(caption.chopped(1));
        grid_->addWidget(label, row, 1);
        grid_->addWidget(w, row, 2);
        return label;
    };

    buttons(0, {{"SSCommand2_0", "View the TO users WINS information", QStyle::SP_MessageBoxInformation},
                {"Image1_0", "Select recipients for the To and CC fields", QStyle::SP_FileDialogContentsView}});
    toText_ = new QLineEdit(panel_);
    field(0, QStringLiteral("To:"), toText_, "toText");
    buttons(1, {{"SSCommand2_1", "View the FROM users WINS information", QStyle::SP_MessageBoxInformation}});
    fromText_ = new QLineEdit(panel_);
    field(1, QStringLiteral("From:"), fromText_, "fromText");
    buttons(2, {{"SSCommand2_2", "Load a name list", QStyle::SP_DirOpenIcon},
                {"Image1_3", "Select recipients for the To and CC fields", QStyle::SP_FileDialogContentsView},
                {"Image1_1", "Remove a CC", QStyle::SP_DialogDiscardButton}});
    ccNames_ = new QComboBox(panel_);
    field(2, QStringLiteral("CC:"), ccNames_, "CCNames");
    subjectText_ = new QLineEdit(panel_);
    field(3, QStringLiteral("Subject:"), subjectText_, "subjectText");
    buttons(4, {{"Image1_2", "Attach a file to this message", QStyle::SP_FileIcon}});
    myAttach_ = new QLabel(panel_);
    // Framed like the text fields around it (a sunken panel loses its light
    // edges on the white panel).
    myAttach_->setStyleSheet(QStringLiteral("QLabel { border: 1px solid palette(mid); padding: 0 2px; }"));
    QFont bold = myAttach_->font();
    bold.setBold(true);
    myAttach_->setFont(bold);
    attachCaption_ = field(4, QStringLiteral("Attachment:"), myAttach_, "myAttach");
    // A screen reader hears what the field is and the file it holds.
    NameValueLabel(myAttach_, QStringLiteral("Attachment"));
    // Gives the label the height of a line edit, so the attachment row keeps its height while it
    // holds no file name.
    myAttach_->setMinimumHeight(toText_->sizeHint().height());
    // field() does not name the caption, so it is named here; MSGReply renames it again.
    attachCaption_->setObjectName(QStringLiteral("Label4_0"));

    optionRow_ = new QHBoxLayout;
    optionRow_->setSpacing(12);
    pvtCheck_ = new QCheckBox(QStringLiteral("Private"), panel_);
    pvtCheck_->setObjectName(QStringLiteral("pvtCheck"));
    rrCheck_ = new QCheckBox(QStringLiteral("Return Receipt"), panel_);
    rrCheck_->setObjectName(QStringLiteral("rrCheck"));
    // Starts disabled; only applyRules and MSGReply's conference choice enable it.
    rrCheck_->setEnabled(false);
    check1_ = new QCheckBox(QStringLiteral("Signature?"), panel_);
    check1_->setObjectName(QStringLiteral("Check1"));
    check1_->setChecked(true);
    for (QCheckBox* b : {pvtCheck_, rrCheck_, check1_})
        optionRow_->addWidget(b);
    optionRow_->addStretch();
    // Row 5 spans columns 1 and 2 and leaves column 0 free; MSGReply puts its EDITING label there.
    grid_->addLayout(optionRow_, 5, 1, 1, 2);

    tagLines_ = new QComboBox(panel_);
    field(6, QStringLiteral("Taglines:"), tagLines_, "Combo1");

    // Parented to the window, not the panel, and in no layout, so it never shows; it is still
    // reachable through blindCopyBox.
    bccCheck_ = new QCheckBox(QStringLiteral("BCC"), this);
    bccCheck_->setObjectName(QStringLiteral("BCCCheck"));
    bccCheck_->hide();

    for (QLineEdit* e : {toText_, fromText_, subjectText_})
        e->installEventFilter(this);
    // Enter in To opens the picker only when the hook exists, matching the picker buttons' enabled
    // state.
    connect(toText_, &QLineEdit::returnPressed, this, [this] {
        if (hooks_.PickRecipients)
            pickRecipients();
    });
    const bool picker = bool(hooks_.PickRecipients);
    const bool wins = bool(hooks_.ShowWinsUser);
    // The buttons are connected whatever the hooks are; the disabled state set below keeps clicks
    // from reaching pickRecipients or showWinsUser without a hook.
    connect(button(QStringLiteral("Image1_0")), &QToolButton::clicked, this, &ComposeWindow::pickRecipients);
    connect(button(QStringLiteral("Image1_3")), &QToolButton::clicked, this, &ComposeWindow::pickRecipients);
    connect(button(QStringLiteral("Image1_1")), &QToolButton::clicked, this, &ComposeWindow::removeCC);
    connect(button(QStringLiteral("Image1_2")), &QToolButton::clicked, this, &ComposeWindow::attachFile);
    connect(button(QStringLiteral("SSCommand2_2")), &QToolButton::clicked, this, &ComposeWindow::loadNameList);
    connect(button(QStringLiteral("SSCommand2_0")), &QToolButton::clicked, this, [this] { showWinsUser(true); });
    connect(button(QStringLiteral("SSCommand2_1")), &QToolButton::clicked, this, [this] { showWinsUser(false); });
    for (const char* name : {"Image1_0", "Image1_3"})
        button(QString::fromLatin1(name))->setEnabled(picker);
    for (const char* name : {"SSCommand2_0", "SSCommand2_1"})
        button(QString::fromLatin1(name))->setEnabled(wins);
}

// spellTool_ is kept so that addOwnTool can insert a subclass's tool just before Spell, between
// Send and Spell.
void ComposeWindow::buildToolBar()
{
    band_ = new QToolBar(QStringLiteral("MnuBand1"), this);
    band_->setObjectName(QStringLiteral("MnuBand1"));
    band_->setMovable(false);
    band_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* sendTool = new QAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("&Send"), this);
    sendTool->setObjectName(CommandName::ABSend);
    sendTool->setToolTip(QStringLiteral("Send this message"));
    sendTool->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    connect(sendTool, &QAction::triggered, this, &ComposeWindow::send);
    band_->addAction(sendTool);
    spellTool_ = new QAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("S&pell"), this);
    spellTool_->setObjectName(CommandName::ABSpell);
    spellTool_->setToolTip(QStringLiteral("Spell checker"));
    spellTool_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    connect(spellTool_, &QAction::triggered, this, &ComposeWindow::checkSpelling);
    band_->addAction(spellTool_);
    addToolBar(Qt::TopToolBarArea, band_);
}

// Each call inserts just before Spell, so several own tools appear in the order they were added.
// It needs band_ and spellTool_, which exist once the base constructor has run.
QAction* ComposeWindow::addOwnTool(const QString& key, const QString& caption, const QString& tooltip,
                                   const QKeySequence& shortcut)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(key);
    a->setToolTip(tooltip);
    a->setShortcut(shortcut);
    band_->insertAction(spellTool_, a);
    return a;
}

void ComposeWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Five sunken panels are added right to left in the bar's permanent area; only the INS panel
    // is kept for later updates.
    for (const char* text : {"CAPS", "NUM", "INS", "SCRL", "KANA"}) {
        auto* panel = new QLabel(QString::fromLatin1(text), bar);
        panel->setObjectName(QStringLiteral("Panel") + QString::fromLatin1(text));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // The lock keys' states are not known to the program here; only the
        // editor's insert mode is.
        panel->setEnabled(false);
        bar->addPermanentWidget(panel);
        if (panel->text() == QLatin1String("INS"))
            insPanel_ = panel;
    }
    updateKeyStates();
}

// INS is lit while the editor types in insert mode, and also before the editor exists.
void ComposeWindow::updateKeyStates()
{
    if (insPanel_)
        insPanel_->setEnabled(!editor_ || !editor_->overwriteMode());
}

// findChild searches the panel's whole subtree; it returns null for a name no button has.
QToolButton* ComposeWindow::button(const QString& name) const
{
    return panel_->findChild<QToolButton*>(name);
}

// Linear search by object name; the first match wins, and null comes back when none matches.
QAction* ComposeWindow::tool(const QString& key) const
{
    for (QAction* a : band_->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

void ComposeWindow::loadTagLines()
{
    // Without a main window or loaded tags, the list holds only NoTagLine, and with one item it is
    // disabled. ChooseTagLine gets the item count and a random number in [0, 1).
    const StartupState* startup = main() ? &main()->startup() : nullptr;
    const QStringList items =
        startup && startup->Tags.Loaded ? TagLineItems(startup->Tags.Lines) : QStringList{NoTagLine};
    tagLines_->addItems(items);
    tagLines_->setCurrentIndex(ChooseTagLine(int(items.size()), QRandomGenerator::global()->generateDouble()));
    tagLines_->setEnabled(items.size() > 1);
}

void ComposeWindow::restorePlace()
{
    // kFirstPlace is in twips (1/1440 inch); 8940 by 5190 twips is about 596 by 346 pixels at 96
    // dpi, before FitWindow applies minimumSizeHint.
    const QRect place = StoredPlaceOrFirst(placement_, kFirstPlace, LogicalDpi(*this));
    // Never smaller than the panel and the tools need; on a screen, and
    // never larger than it (a stored place may lie on a screen now gone).
    QScreen* screen = ScreenFor(place);
    // With no screen for the place, an empty rectangle is passed as the bounds.
    setGeometry(FitWindow(place, minimumSizeHint(), screen ? screen->availableGeometry() : QRect()));
}

void ComposeWindow::savePlace()
{
    // Passes the same DPI source that restorePlace converts with, together with the minimized
    // state.
    KeepPlace(placement_, geometry(), isMinimized(), LogicalDpi(*this));
}

// The receipt box is only ever enabled here, never disabled, so an earlier enable survives a later
// call with ReceiptEnabled false.
void ComposeWindow::applyRules(const ConferenceRules& rules)
{
    if (rules.ReceiptEnabled)
        rrCheck_->setEnabled(true);
    attachCaption_->setVisible(rules.AttachmentShown);
    myAttach_->setVisible(rules.AttachmentShown);
    pvtCheck_->setChecked(rules.PrivateChecked);
    pvtCheck_->setEnabled(rules.PrivateEnabled);
}

void ComposeWindow::applySetup(const ComposeSetup& setup)
{
    toText_->setText(setup.To);
    fromText_->setText(setup.From);
    subjectText_->setText(setup.Subject);
    for (QLineEdit* e : {toText_, fromText_, subjectText_})
        e->setReadOnly(!setup.FieldsEditable);
    targetConf_ = setup.TargetConf;
    sourceHeader_ = setup.SourceHeader;
    setWindowTitle(setup.Caption);
    applyRules(setup.Rules);
    check1_->setVisible(setup.SignatureShown);

    const SettingsValues* s = settings();
    const QColor typing = s ? s->MsgEnterColor : QColor(Qt::black);
    QString text = setup.Text;
    // CR LF is replaced before a lone CR, so "a\r\nb\rc" becomes "a\nb\nc"; in the other order
    // each CR LF would become two line breaks.
    text.replace(kCrLf, QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    editor_->clear();
    QTextCursor cursor(editor_->document());
    QTextCharFormat format;
    // Quote colour is used only when TextIsQuote is set and settings exist; otherwise the text
    // takes the typing colour.
    format.setForeground(setup.TextIsQuote && s ? s->MsgTextColor : typing);
    cursor.insertText(text, format);
    const int length = int(text.size());
    // A negative caret means the end, and a larger one is clamped. For text of length 10, Caret 25
    // gives 10, and Caret -1 gives 10.
    cursor.setPosition(setup.Caret < 0 ? length : std::min(setup.Caret, length));
    editor_->setTextCursor(cursor);
    // Resets the current format so that typing after quoted text is not in the quote colour.
    editor_->setTextColor(typing);
}

void ComposeWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Focus is set on the first show only, so showing the window again after it was minimized
    // keeps the user's focus.
    if (firstFocusSet_)
        return;
    firstFocusSet_ = true;
    // The window takes typing at once: a new message without a recipient at
    // its To field, any other in its body, where the set-up put the caret.
    QWidget* first = editor_;
    // A To holding only blanks counts as empty.
    if (kind_ == ComposeKind::New && toText_->text().trimmed().isEmpty())
        first = toText_;
    first->setFocus(Qt::ActiveWindowFocusReason);
}

void ComposeWindow::colourWholeText(const QColor& colour)
{
    QTextCursor all(editor_->document());
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setForeground(colour);
    // mergeCharFormat changes only the foreground, keeping fonts, weights and other formatting.
    all.mergeCharFormat(format);
}

void ComposeWindow::selectFirstCC()
{
    if (ccNames_->count() > 0)
        ccNames_->setCurrentIndex(0);
}

}  // namespace wren
