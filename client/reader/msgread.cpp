// The read window's construction, layout, look, place and content.
#include "client/reader/msgread.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "client/messages/messagerows.h"
#include "client/messages/mainview.h"
#include "client/core/commandnames.h"
#include "client/core/settingforms.h"
#include "client/core/settingnames.h"
#include "client/core/settingsstore.h"
#include "client/core/windowplace.h"
#include "client/reader/attachmentactions.h"
#include "client/reader/linkviews.h"
#include "common/server/servertext.h"
#include "common/text/textutil.h"
#include "common/ui/windowhelpers.h"

namespace wren {

namespace {

// The first place of the window, in twips.
constexpr TwipsPlace kFirstPlace{0, 0, 8940, 5190};

// Screen readers take the read window for a window of its own (a frame);
// a plain widget would be announced as a filler.
QAccessibleInterface* ReadWindowAccessible(const QString& className, QObject* object)
{
    // Only the read window's qualified class name gets the Window role; returning nullptr leaves
    // every other object to Qt's other factories.
    if (className == QLatin1String("wren::msgREAD") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

msgREAD::msgREAD(MainView& main, ProgramHooks& hooks)
    : QWidget(main.widget(), Qt::Window)
    , main_(main)
    , hooks_(hooks)
{
    // OpenReadWindow finds this window through the hooks and reuses it instead of making a second
    // one.
    hooks_.ReadWindow = this;
    // A function-local static is initialised once per process, so the factory is installed by the
    // first window only, however many windows are later made; the comma expression installs it and
    // then yields true.
    static const bool accessibleAsWindow = (QAccessible::installFactory(ReadWindowAccessible), true);
    Q_UNUSED(accessibleAsWindow);
    setObjectName(QStringLiteral("msgREAD"));
    // A closed window is destroyed, so the next OpenReadWindow call builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    // Replaced by refreshFromMain below when the main window has a chosen row in range.
    setWindowTitle(QStringLiteral("Reading message #0 in Conference #0"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 4);
    v->setSpacing(0);
    // Each build step creates the widgets that the layout adds right after it, so a build call
    // must come before its addWidget calls or null pointers would be added.
    buildToolBar();
    v->addWidget(band1_);
    buildHeaderPanel();
    v->addWidget(headerPanel_);
    buildPanes();
    v->addWidget(tabs_);
    v->addWidget(urls_);
    // The message and header panes share the stretch; showTab keeps only one of them visible.
    v->addWidget(message_, 1);
    v->addWidget(header_, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 4, 4, 0);
    row->addStretch();
    row->addWidget(cancel_);
    v->addLayout(row);

    restorePlace();
    applyLook();
    header_->setPlainText(main_.state().CurrentHeaderBlock);
    refreshFromMain();
    ScanLinks(message_, messageText_, urls_, nullptr);
}

msgREAD::~msgREAD() = default;

void msgREAD::buildToolBar()
{
    band1_ = new QToolBar(QStringLiteral("Band1"), this);
    band1_->setObjectName(QStringLiteral("Band1"));
    band1_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The table is in Tool enum order, so index t is also the Tool value used by tools_[t] and
    // runTool(Tool(t)); a new tool needs an entry in both.
    const struct {
        const char* key;
        const char* tip;
        const char* caption;
    } tools[ToolCount] = {
        {"ABSave", "Save this message", "Save"},        {"ABPrint", "Print this message", "Print"},
        {"ABKill", "Kill this message", "Delete"},      {"ABReply", "Reply to this message", "Reply"},
        {"ABEdit", "Edit this message", "Edit"},        {"ABForward", "Forward this message", "Forward"},
        {"ABPrev", "Previous message", "Previous"},     {"ABNext", "Next message", "Next"},
        {"ABPab", "Add to personal address book", "PAB"},
    };
    for (int t = 0; t < ToolCount; ++t) {
        QAction* a = band1_->addAction(QString::fromLatin1(tools[t].caption));
        a->setObjectName(QString::fromLatin1(tools[t].key));
        a->setToolTip(QString::fromLatin1(tools[t].tip));
        // t is captured by value, so each action runs its own tool.
        connect(a, &QAction::triggered, this, [this, t] { runTool(Tool(t)); });
        tools_[t] = a;
    }
}

void msgREAD::buildHeaderPanel()
{
    headerPanel_ = new QWidget(this);
    headerPanel_->setObjectName(QStringLiteral("HeaderPanel"));
    auto* grid = new QGridLayout(headerPanel_);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    const struct {
        const char* label;
        const char* name;
        const char* button;
    } rows[4] = {{"To:", "To", "View the TO users WINS information"},
                 {"From:", "From", "View the FROM users WINS information"},
                 {"Attach:", "Attach", "Download Attachment"},
                 {"Flags:", "Flags", nullptr}};
    // The row order fixes the grid rows and the meaning of r below: 0 is To, 1 is From, 2 is
    // Attach, and Flags has no button.
    for (int r = 0; r < 4; ++r) {
        if (rows[r].button) {
            auto* b = new QToolButton(headerPanel_);
            b->setObjectName(QString::fromLatin1(rows[r].name) + QStringLiteral("Button"));
            b->setText(QStringLiteral("…"));
            b->setToolTip(QString::fromLatin1(rows[r].button));
            b->setAccessibleName(QString::fromLatin1(rows[r].button));
            b->setAutoRaise(true);
            grid->addWidget(b, r, 0);
            // The Attach button pops the attachment menu up at the mouse; the To and From buttons
            // call showUser with true only for row 0.
            if (r == 2)
                connect(b, &QToolButton::clicked, this, [this] {
                    focusPane();
                    attachMenu_->exec(QCursor::pos());
                });
            else
                connect(b, &QToolButton::clicked, this, [this, r] { showUser(r == 0); });
        }
        auto* caption = new QLabel(QString::fromLatin1(rows[r].label), headerPanel_);
        QFont f = caption->font();
        f.setBold(true);
        caption->setFont(f);
        grid->addWidget(caption, r, 1);
        auto* value = new QLabel(headerPanel_);
        value->setObjectName(QStringLiteral("Read") + QString::fromLatin1(rows[r].name));
        NameValueLabel(value, QString::fromLatin1(rows[r].name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        grid->addWidget(value, r, 2);
        // setField and fieldText find the value labels by these row names.
        fields_.insert(QString::fromLatin1(rows[r].name), value);
    }
    auto* date = new QLabel(headerPanel_);
    date->setObjectName(QStringLiteral("ReadDate"));
    NameValueLabel(date, QStringLiteral("Date"));
    // Date takes column 3 of the To row, right-aligned, rather than a row of its own.
    grid->addWidget(date, 0, 3, Qt::AlignRight | Qt::AlignTop);
    fields_.insert(QStringLiteral("Date"), date);
    // Column 2 takes the spare width, so long values widen rather than squeeze the captions.
    grid->setColumnStretch(2, 1);

    attachMenu_ = new QMenu(QStringLiteral("Attachments"), this);
    attachMenu_->setObjectName(CommandName::mnuAttach);
    attachMenu_->setAccessibleName(attachMenu_->title());
    QAction* open = attachMenu_->addAction(QStringLiteral("Open Attachment"));
    open->setObjectName(CommandName::mnu_OpenAttach);
    connect(open, &QAction::triggered, this, [this] {
        // Uses the numbers and attachment name that copyPreview stored when the menu is triggered,
        // not the label that shows ShownName.
        OpenAttachment(this, main_.server(), {msgConf_, msgId_, attachName_}, main_.workDir());
    });
    QAction* save = attachMenu_->addAction(QStringLiteral("Save Attachment"));
    save->setObjectName(CommandName::mnu_SaveAttach);
    connect(save, &QAction::triggered, this, [this] {
        SaveAttachment(this, main_.server(), {msgConf_, msgId_, attachName_},
                       main_.state().Settings.DownloadDir, SaveFrom::ReadWindow);
    });
}

void msgREAD::buildPanes()
{
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("TabStrip1"));
    tabs_->addTab(QStringLiteral("Message"));
    tabs_->addTab(QStringLiteral("Header"));
    tabs_->setExpanding(false);
    // showTab gets the new index: 0 is Message and 1 is Header.
    connect(tabs_, &QTabBar::currentChanged, this, &msgREAD::showTab);

    urls_ = new QListWidget(this);
    urls_->setObjectName(QStringLiteral("URLList"));
    urls_->setAccessibleName(QStringLiteral("Links"));
    urls_->setMaximumHeight(80);
    QPalette up = urls_->palette();
    // The list takes the button colour as its background, which sets it apart from the text panes.
    up.setColor(QPalette::Base, up.color(QPalette::Button));
    urls_->setPalette(up);
    // Hidden until a scan finds links.
    urls_->hide();
    connect(urls_, &QListWidget::itemDoubleClicked, this, [this] { OpenSelectedLink(urls_, main_.widget()); });

    const auto pane = [this](const char* name, const char* what) {
        auto* t = new QTextEdit(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setAccessibleName(QString::fromLatin1(what));
        t->setReadOnly(true);
        t->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        t->setAcceptRichText(false);
        return t;
    };
    message_ = pane("rtbMessage", "Message text");
    header_ = pane("rtbHeader", "Message header");
    // Hidden at the start, matching the Message tab that is current.
    header_->hide();

    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    // Cancel and Escape both go through close, so closeEvent saves the place and WA_DeleteOnClose
    // destroys the window.
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
}

void msgREAD::applyLook()
{
    const SettingsValues& s = main_.state().Settings;
    QFont font = message_->font();
    // An empty font name or a size of zero or less leaves the pane's own family or size.
    if (!s.MsgFontName.isEmpty())
        font.setFamily(s.MsgFontName);
    if (s.MsgFontSize > 0)
        font.setPointSize(s.MsgFontSize);
    // Only the value 1 turns bold or italic on; any other value gives normal.
    font.setBold(s.MsgFontBold == 1);
    font.setItalic(s.MsgFontItalic == 1);
    for (QTextEdit* t : {message_, header_}) {
        t->setFont(font);
        QPalette p = t->palette();
        p.setColor(QPalette::Base, s.MsgBackColor);
        p.setColor(QPalette::Text, s.MsgTextColor);
        t->setPalette(p);
    }
    // The list follows the message font's family and size but not its weight or slant.
    QFont listFont = urls_->font();
    listFont.setFamily(font.family());
    listFont.setPointSize(font.pointSize());
    urls_->setFont(listFont);
}

void msgREAD::restorePlace()
{
    // The stored place is read through the logical DPI, falling back to kFirstPlace, which is
    // given in twips.
    const QRect wanted = StoredPlaceOrFirst(SettingName::ReadWindow, kFirstPlace, LogicalDpi(*this));
    QScreen* screen = ScreenFor(wanted);
    // When ScreenFor finds a screen, the place goes through FitWindow with that screen's available
    // area and the minimum size hint; otherwise it is used as stored.
    setGeometry(screen ? FitWindow(wanted, minimumSizeHint(), screen->availableGeometry()) : wanted);
}

void msgREAD::savePlace()
{
    KeepPlace(SettingName::ReadWindow, geometry(), isMinimized(), LogicalDpi(*this));
}

void msgREAD::closeEvent(QCloseEvent* event)
{
    // Saved before the base handler, while the geometry is still the window's own.
    savePlace();
    QWidget::closeEvent(event);
}

bool msgREAD::event(QEvent* event)
{
    // The flag is cleared first, so the rescan and the Previous and Next mirror run on the first
    // activation only.
    if (event->type() == QEvent::WindowActivate && firstActivation_) {
        firstActivation_ = false;
        ScanLinks(message_, messageText_, urls_, nullptr);
        mirrorPrevNext();
    }
    return QWidget::event(event);
}

void msgREAD::showTab(int tab)
{
    // Any index other than 0 or 1 would hide both panes; the bar has only these two tabs.
    message_->setVisible(tab == 0);
    header_->setVisible(tab == 1);
}

void msgREAD::focusPane()
{
    (tabs_->currentIndex() == 1 ? header_ : message_)->setFocus();
}

void msgREAD::setField(const QString& name, const QString& value)
{
    // fields_.value returns nullptr for an unknown name, which is then ignored.
    if (QLabel* l = fields_.value(name))
        ShowValue(l, value);
}

QString msgREAD::fieldText(const QString& name) const
{
    const QLabel* l = fields_.value(name);
    // An unknown name gives an empty string.
    return l ? l->text() : QString();
}

void msgREAD::copyPreview(bool scanLinks)
{
    const MainState& st = main_.state();
    msgId_ = st.CurrentMsgId;
    msgConf_ = st.CurrentMsgConf;
    // The plain text kept here is what saving and the link scan read, apart from the formatted
    // copy inserted below.
    messageText_ = main_.previewPlainText();
    attachName_ = st.Preview.PreviewAttachment;
    message_->clear();
    // The pane is cleared first, so the preview's formatted document is copied in as a fragment
    // rather than added after the old text.
    QTextCursor(message_->document()).insertFragment(QTextDocumentFragment(main_.previewDocument()));
    message_->moveCursor(QTextCursor::Start);
    setField(QStringLiteral("To"), st.Preview.PreviewTo);
    setField(QStringLiteral("From"), st.Preview.PreviewFrom);
    setField(QStringLiteral("Attach"), ShownName(attachName_));
    setField(QStringLiteral("Flags"), st.Preview.PreviewFlags);
    // An empty header block shows "(No Header Available)" instead of a blank tab.
    header_->setPlainText(st.CurrentHeaderBlock.isEmpty() ? QStringLiteral("(No Header Available)")
                                                          : st.CurrentHeaderBlock);
    if (scanLinks)
        ScanLinks(message_, messageText_, urls_, nullptr);
}

void msgREAD::refreshFromMain()
{
    const int row = main_.chosenRow();
    // Outside the valid rows the caption and Date keep their old text, but the message numbers are
    // still copied below.
    if (row >= 0 && row < main_.rowCount()) {
        const MessageRow& item = main_.row(row);
        wcsrv::TConfDesc desc;
        // When vbGetConfDesc fails the name is empty, and the caption ends with "Conference: ".
        const QString confName = main_.server().vbGetConfDesc(item.conference, desc)
                                     ? TrimBlanks(FieldText(desc.Name, main_.pages()))
                                     : QString();
        setWindowTitle(QStringLiteral("Reading message #") + QString::number(item.number) +
                       QStringLiteral(" in Conference: ") + confName);
        // Date cell then number, for example a date followed by " (#42)" for message 42.
        setField(QStringLiteral("Date"), CellText(item, ColDateTime) +
                                             QStringLiteral(" (#") + QString::number(item.number) + QLatin1Char(')'));
    }
    msgId_ = main_.state().CurrentMsgId;
    msgConf_ = main_.state().CurrentMsgConf;
    mirrorPrevNext();
}

void msgREAD::mirrorPrevNext()
{
    // Each read-window tool takes the enabled state of the main window's tool of the same role.
    for (auto [mine, theirs] : {std::pair{ABPrev, MainTool::ABPrev}, std::pair{ABNext, MainTool::ABNext}})
        tools_[mine]->setEnabled(main_.toolEnabled(theirs));
}

msgREAD* OpenReadWindow(MainView& main, ProgramHooks& hooks)
{
    msgREAD* w = hooks.ReadWindow.data();
    // A window is built only when the hooks hold none.
    const bool created = !w;
    if (created)
        w = new msgREAD(main, hooks);
    // A new window scans the text it is given at once (its first activation
    // would, but a window may open without becoming active).
    w->copyPreview(created);
    w->show();
    w->raise();
    // Activating the window may bring its first activation, which rescans the links and mirrors
    // Previous and Next.
    w->activateWindow();
    return w;
}

}  // namespace wren
