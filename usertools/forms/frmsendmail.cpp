/*
 * Builds the message-composing window: To and From boxes, each with a "..." button inside it that
 * opens the user list, a Subject box, the body editor, a send button and a Message menu. send()
 * gathers the fields into a LibraryMessage for SendLibraryMessage and closes the window only when
 * that reports Sent. Every close path goes through done(), which saves size and place in twips;
 * restorePlace() reads them back in the next constructor. An event filter on the three line edits
 * keeps each "..." button placed and selects all the text on focus.
 */
#include "usertools/forms/frmsendmail.h"

#include <QAction>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"
#include "usertools/forms/frmmailusers.h"
#include "usertools/forms/sendmail.h"
#include "usertools/forms/windowplace.h"

namespace wren {

namespace {

// placeListButton finds the embedded button by this object name, so addNameBox must set the same
// name.
const char ListButtonName[] = "ListButton";

// The send button's picture: a letter.
QIcon LetterIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 90), 1.5));
    p.setBrush(QColor(255, 250, 220));
    const QRectF body(3, 7, 26, 18);
    p.drawRect(body);
    // The flap is two lines from the body's top corners down to (16, 17), the horizontal centre.
    p.drawPolyline(QPolygonF{body.topLeft(), QPointF(16, 17), body.topRight()});
    return QIcon(pixmap);
}

QFont Arial(qreal points)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    return f;
}

}  // namespace

// Built with no parent, so it is a top-level window, and owner is used only for centring.
// WA_DeleteOnClose means callers must not keep it on the stack or use the pointer after it closes.
frmSendMail::frmSendMail(std::shared_ptr<wcsrv::Server> server, QWidget* owner)
    : QDialog(nullptr, Qt::Window), server_(std::move(server))
{
    setObjectName(QStringLiteral("frmSendMail"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Send a message"));
    setSizeGripEnabled(true);

    // The grid becomes the dialog's layout before buildMenu() runs. buildMenu reaches it through
    // layout(), which would return null otherwise.
    auto* grid = new QGridLayout(this);
    buildMenu();
    to_ = addNameBox(QStringLiteral("To"), QStringLiteral("To"));
    from_ = addNameBox(QStringLiteral("From"), QStringLiteral("From"));
    subject_ = new QLineEdit;
    subject_->setObjectName(QStringLiteral("Subject"));
    subject_->setAccessibleName(QStringLiteral("Subject"));
    subject_->setFont(Arial(8.25));
    subject_->installEventFilter(this);

    auto* sendButton = new QToolButton;
    sendButton->setObjectName(QStringLiteral("cmdSend"));
    sendButton->setIcon(LetterIcon());
    sendButton->setIconSize(QSize(32, 32));
    sendButton->setToolTip(QStringLiteral("Send this message"));
    sendButton->setAccessibleName(QStringLiteral("Send this message"));
    sendButton->setAutoRaise(true);
    connect(sendButton, &QToolButton::clicked, this, &frmSendMail::send);

    message_ = new QPlainTextEdit;
    message_->setObjectName(QStringLiteral("Message"));
    message_->setAccessibleName(QStringLiteral("Message text"));
    message_->setFont(Arial(9));
    message_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Esc closes through the dialog; the Cancel button itself stays out of sight.
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    cancel->hide();
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    const std::pair<const char*, QLineEdit*> rows[] = {{"To:", to_}, {"From:", from_}, {"Subject:", subject_}};
    for (int r = 0; r < 3; ++r) {
        auto* label = new QLabel(QString::fromLatin1(rows[r].first));
        label->setBuddy(rows[r].second);
        grid->addWidget(label, r, 0);
    }
    grid->addWidget(to_, 0, 1);
    grid->addWidget(from_, 1, 1);
    // The send button spans the To and From rows. Subject spans columns 1 and 2 below it, and the
    // message fills row 3, the one that stretches.
    grid->addWidget(sendButton, 0, 2, 2, 1, Qt::AlignCenter);
    grid->addWidget(subject_, 2, 1, 1, 2);
    grid->addWidget(message_, 3, 0, 1, 3);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    resize(TwipsToPixelsFor(this, 6600), TwipsToPixelsFor(this, 4800));
    CentreOnWindow(this, owner);
    restorePlace();
    // The From box is new and empty here, so it gets the upper-cased sysop name. That name is
    // empty without a server or a readable record.
    if (TrimBlanks(from_->text()).isEmpty())
        from_->setText(SysopName(server_.get()));
}

frmSendMail::~frmSendMail() = default;

QLineEdit* frmSendMail::addNameBox(const QString& name, const QString& accessible)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setAccessibleName(accessible);
    box->setFont(Arial(8.25));
    box->installEventFilter(this);
    // The button is a child of the box, so it moves with the box and can be found by name from it.
    // The lambda then sends the picked name back to that same box.
    auto* list = new QToolButton(box);
    list->setObjectName(QString::fromLatin1(ListButtonName));
    list->setText(QStringLiteral("..."));
    list->setToolTip(QStringLiteral("List Users"));
    list->setAccessibleName(QStringLiteral("List users for %1").arg(accessible));
    list->setCursor(Qt::ArrowCursor);
    list->setFocusPolicy(Qt::NoFocus);
    connect(list, &QToolButton::clicked, this, [this, box] { pickUser(box); });
    return box;
}

// The "..." button sits inside the right end of its box.
void frmSendMail::placeListButton(QLineEdit* box)
{
    auto* list = box->findChild<QToolButton*>(QString::fromLatin1(ListButtonName));
    if (!list)
        return;
    // Example: a box 200 wide and 24 high gives a button 20 high and at least 20 wide at x = 178,
    // y = 2. A right text margin of 22 keeps the text from running under the button.
    const int height = box->height() - 4;
    const int width = std::max(height, list->sizeHint().width());
    list->setGeometry(box->width() - width - 2, 2, width, height);
    box->setTextMargins(0, 0, width + 2, 0);
}

void frmSendMail::buildMenu()
{
    auto* bar = new QMenuBar(this);
    QMenu* menu = bar->addMenu(QStringLiteral("&Message"));
    menu->setObjectName(QStringLiteral("mnuMessage"));
    auto add = [this, menu](const QString& caption, const char* name, const QKeySequence& key) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        return a;
    };
    connect(add(QStringLiteral("&Send"), "mnuSend", QKeySequence(Qt::CTRL | Qt::Key_S)), &QAction::triggered, this,
            &frmSendMail::send);
    connect(add(QStringLiteral("&Exit"), "mnuExit", QKeySequence(Qt::CTRL | Qt::Key_X)), &QAction::triggered, this,
            &QWidget::close);
    menu->addSeparator();
    connect(add(QStringLiteral("&Import"), "mnuImport", QKeySequence(Qt::CTRL | Qt::Key_I)), &QAction::triggered,
            this, &frmSendMail::importFile);
    menu->addSeparator();
    QMenu* flags = menu->addMenu(QStringLiteral("&Flags"));
    flags->setObjectName(QStringLiteral("mnuFlags"));
    // Private is shown checked and disabled because SendLibraryMessage always marks the message
    // private. Only Return Receipt is read, by send().
    QAction* priv = flags->addAction(QStringLiteral("Private"));
    priv->setObjectName(QStringLiteral("mnuPrivate"));
    priv->setCheckable(true);
    priv->setChecked(true);
    priv->setEnabled(false);
    receipt_ = flags->addAction(QStringLiteral("Return Receipt"));
    receipt_->setObjectName(QStringLiteral("mnuReturnReceipt"));
    receipt_->setCheckable(true);
    static_cast<QGridLayout*>(layout())->setMenuBar(bar);
}

void frmSendMail::setTo(const QString& to)
{
    to_->setText(to);
}

void frmSendMail::setFrom(const QString& from)
{
    from_->setText(from);
}

void frmSendMail::send()
{
    LibraryMessage m;
    m.To = to_->text();
    m.From = from_->text();
    m.Subject = subject_->text();
    m.Body = message_->toPlainText();
    m.ReturnReceipt = receipt_->isChecked();
    // On Incomplete, Declined or Failed the window stays open with its text; SendLibraryMessage
    // has already shown the outcome in a box.
    if (SendLibraryMessage(server_.get(), m, this) == SendOutcome::Sent)
        close();
}

void frmSendMail::importFile()
{
    const QString name =
        prompts().openFileName(QStringLiteral("Import File"), QString(), QStringLiteral("All Files (*.*)"), this);
    // A cancelled file dialog gives an empty name. A file that cannot be opened returns silently
    // and leaves the message as it was.
    if (TrimBlanks(name).isEmpty())
        return;
    QByteArray bytes;
    {
        BusyCursor busy;
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            return;
        bytes = file.readAll();
    }
    // ImportedMessageText ends its lines with CR LF, which are folded to LF for the editor. The
    // import replaces the current text rather than appending to it.
    message_->setPlainText(ImportedMessageText(bytes, ServerPages(server_.get())).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void frmSendMail::pickUser(QLineEdit* box)
{
    // exec() blocks until the list closes. The list writes the chosen name straight into box.
    frmMailUsers list(server_, box, this);
    list.exec();
}

void frmSendMail::restorePlace()
{
    const MailWindowPlace p = ReadMailWindowPlace();
    // A width of 0 means nothing was saved, so the default size and centred position are kept.
    if (p.Width == 0)
        return;
    // The size is applied even when the saved position is rejected below.
    const QRect wanted(TwipsToPixelsFor(this, p.Left), TwipsToPixelsFor(this, p.Top), TwipsToPixelsFor(this, p.Width),
                       TwipsToPixelsFor(this, p.Height));
    resize(wanted.size());
    // A place on no screen (a screen since removed) keeps the centred one.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(wanted)) {
            move(wanted.topLeft());
            return;
        }
}

// Every way of closing (Exit, Esc, the title bar, after sending) ends here.
void frmSendMail::done(int result)
{
    // Geometry that is hidden, minimised, maximised or full-screen is not saved, so the next
    // window opens at its last normal size. The fields are passed in the order width, height, top,
    // left.
    if (isVisible() && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        WriteMailWindowPlace({PixelsToTwipsFor(this, width()), PixelsToTwipsFor(this, height()),
                              PixelsToTwipsFor(this, pos().y()), PixelsToTwipsFor(this, pos().x())});
    QDialog::done(result);
}

bool frmSendMail::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::Resize)
        placeListButton(box);
    // Entering a box selects its whole text (after the click that placed the cursor).
    if (box && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

}  // namespace wren
