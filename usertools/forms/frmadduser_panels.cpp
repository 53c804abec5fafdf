// The user editor's controls: the five panels of the tab strip, the buttons
// along the bottom and the user list beside them.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "usertools/forms/frmadduser.h"

namespace wren {

namespace {

// Builds the label for a control and gives the control an accessible name from the label text,
// with '&' removed and one trailing colon dropped. For example, "Users Name:" becomes "Users
// Name", and "Zip", which has no colon, stays as it is.
QLabel* FieldLabel(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    QString name = text;
    name.remove(u'&');
    if (name.endsWith(u':'))
        name.chop(1);
    buddy->setAccessibleName(name);
    return label;
}

}  // namespace

QLineEdit* frmAddUser::addBox(QGridLayout* grid, int row, int column, const QString& label, const char* name,
                              int limit)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    // A limit of 0 or less leaves the box without a length limit of its own.
    if (limit > 0)
        box->setMaxLength(limit);
    grid->addWidget(FieldLabel(label, box), row, column);
    grid->addWidget(box, row, column + 1);
    // Registered by object name; TextBoxes and the other lookups by name depend on this key.
    boxes_.insert(box->objectName(), box);
    return box;
}

QComboBox* frmAddUser::addList(QGridLayout* grid, int row, int column, const QString& label, const char* name,
                               const QStringList& entries)
{
    auto* list = new QComboBox;
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(entries);
    // No entry is current until showValues picks one, so values() reads -1 for a list never set.
    list->setCurrentIndex(-1);
    grid->addWidget(FieldLabel(label, list), row, column);
    grid->addWidget(list, row, column + 1);
    lists_.insert(list->objectName(), list);
    return list;
}

QPushButton* frmAddUser::addButton(const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so a focused button does not take Enter; Close is made the single default
    // in buildPanels.
    b->setAutoDefault(false);
    return b;
}

QWidget* frmAddUser::buildInformation()
{
    auto* panel = new QWidget;
    auto* g = new QGridLayout(panel);
    addBox(g, 0, 0, QStringLiteral("Users Name:"), "UsersName", 72)->setReadOnly(true);
    // Adding the already placed box again moves it into a span over columns 1 to 3, the width of
    // the paired rows below.
    g->addWidget(boxes_.value(QStringLiteral("UsersName")), 0, 1, 1, 3);
    const struct {
        const char* label;
        const char* name;
        int limit;
    } wide[] = {{"From Field:", "FromField", 32}, {"Real Name:", "RealName", 72}, {"Company:", "Company", 32},
                {"Address (1):", "Address1", 32}, {"Address (2):", "Address2", 32}, {"City:", "City", 32},
                {"Country:", "Country", 32}};
    int row = 1;
    for (const auto& w : wide) {
        // The paired rows are slotted into the run of wide rows. Tracing the loop: From Field is
        // on row 1 and Real Name on row 2. Phone and Data Number take row 3, which puts Company on
        // row 4. Address (1), Address (2) and City follow on rows 5 to 7. State and Zip take row
        // 8, which leaves Country on row 9.
        if (row == 3) {
            addBox(g, row, 0, QStringLiteral("Phone Number:"), "PhoneNumber", 16);
            addBox(g, row, 2, QStringLiteral("Data Number:"), "DataNumber", 16);
            ++row;
        } else if (row == 8) {
            addBox(g, row, 0, QStringLiteral("State:"), "State", 16);
            addBox(g, row, 2, QStringLiteral("Zip"), "Zip", 12);
            ++row;
        }
        QLineEdit* box = addBox(g, row, 0, QString::fromLatin1(w.label), w.name, w.limit);
        g->addWidget(box, row, 1, 1, 3);
        ++row;
    }
    // Row 10 after the loop holds the Sex list and, beside it, the Birthday and Age boxes.
    addList(g, row, 0, QStringLiteral("Sex:"), "Sex", UserListEntries(UserList::Sex));
    // Birthday is built by hand because it shares one cell with Age; it still needs its entry in
    // boxes_ for TextBoxes.
    auto* birthday = new QLineEdit;
    birthday->setObjectName(QStringLiteral("Birthday"));
    boxes_.insert(birthday->objectName(), birthday);
    g->addWidget(FieldLabel(QStringLiteral("Birthday:"), birthday), row, 2);
    auto* age = new QLineEdit;
    age->setObjectName(QStringLiteral("Age"));
    age->setAccessibleName(QStringLiteral("Age"));
    age->setReadOnly(true);
    // Age is only four digits wide plus a small margin, and is read-only because it is only shown,
    // not typed.
    age->setMaximumWidth(age->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    boxes_.insert(age->objectName(), age);
    auto* birthRow = new QHBoxLayout;
    birthRow->addWidget(birthday, 1);
    birthRow->addWidget(age);
    g->addLayout(birthRow, row, 3);
    g->setRowStretch(row + 1, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return panel;
}

QWidget* frmAddUser::buildSecurity()
{
    auto* panel = new QWidget;
    auto* g = new QGridLayout(panel);
    for (int k = 0; k < 10; ++k) {
        const QByteArray name = "AccessLevel" + QByteArray::number(k + 1);
        // Lists 1 to 5 fill column 0 and lists 6 to 10 column 2, rows 0 to 4 (k % 5). Each starts
        // with just the no-access entry selected, which load later extends with the profile names.
        addList(g, k % 5, k < 5 ? 0 : 2, QStringLiteral("Access Level %1:").arg(k + 1), name.constData(),
                {QString::fromLatin1(NoAccessEntry)})
            ->setCurrentIndex(0);
    }
    QLineEdit* password = addBox(g, 5, 0, QStringLiteral("Password:"), "Password", 32);
    password->setEchoMode(QLineEdit::Password);
    addList(g, 5, 2, QStringLiteral("Multiple Logins:"), "MultipleLogins", UserListEntries(UserList::MultipleLogins));
    lockedOut_ = new QCheckBox(QStringLiteral("Locked Out?"));
    lockedOut_->setObjectName(QStringLiteral("LockedOut"));
    neverDelete_ = new QCheckBox(QStringLiteral("Never Delete?"));
    neverDelete_->setObjectName(QStringLiteral("NeverDelete"));
    g->addWidget(lockedOut_, 6, 1);
    g->addWidget(neverDelete_, 6, 3);
    g->setRowStretch(7, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return panel;
}

QWidget* frmAddUser::buildPreferences()
{
    auto* panel = new QWidget;
    auto* g = new QGridLayout(panel);
    const struct {
        const char* label;
        const char* name;
        UserList list;
    } left[] = {{"Editor:", "Editor", UserList::Editor},
                {"HelpLevel:", "HelpLevel", UserList::HelpLevel},
                {"Terminal Type:", "TerminalType", UserList::TerminalType},
                {"File Display:", "FileDisplay", UserList::FileDisplay},
                {"Msg Display:", "MsgDisplay", UserList::MsgDisplay},
                {"Packet Type:", "PacketType", UserList::PacketType}},
      right[] = {{"Hot Keys:", "HotKeys", UserList::HotKeys},
                 {"Quote on Reply:", "QuoteOnReply", UserList::QuoteOnReply},
                 {"Sorted:", "Sorted", UserList::Sorted},
                 {"Paging Available:", "PagingAvailable", UserList::PagingAvailable},
                 {"Erase More:", "EraseMore", UserList::EraseMore}};
    int row = 0;
    // Protocol is inserted before the third list, so Terminal Type to Packet Type land on rows 3
    // to 6 and Lines Per Page on row 7. Protocol has no place in ListNames and is read on its own.
    for (const auto& l : left) {
        if (row == 2)
            addList(g, row++, 0, QStringLiteral("Protocol:"), "Protocol", ProtocolEntries());
        addList(g, row++, 0, QString::fromLatin1(l.label), l.name, UserListEntries(l.list));
    }
    addBox(g, row, 0, QStringLiteral("Lines Per Page:"), "LinesPerPage", 0);
    row = 0;
    for (const auto& r : right)
        addList(g, row++, 2, QString::fromLatin1(r.label), r.name, UserListEntries(r.list));
    addBox(g, row++, 2, QStringLiteral("Language:"), "Language", 12)->setReadOnly(true);
    QComboBox* headers =
        addList(g, row, 2, QStringLiteral("Mail Headers:"), "MailHeaders", UserListEntries(UserList::MailHeaders));
    // The Mail Headers label (row 6, column 2, the one addList placed) and its list are kept
    // together and hidden until load finds the server supports them.
    mailHeadersRow_ = {g->itemAtPosition(row, 2)->widget(), headers};
    for (QWidget* w : std::as_const(mailHeadersRow_))
        w->hide();
    g->setRowStretch(8, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return panel;
}

QWidget* frmAddUser::buildStatistics()
{
    auto* panel = new QWidget;
    auto* v = new QVBoxLayout(panel);
    auto* top = new QGridLayout;
    addBox(top, 0, 0, QStringLiteral("First Call"), "FirstCall", 0);
    addBox(top, 0, 2, QStringLiteral("Last Call"), "LastCall", 0);
    addBox(top, 1, 0, QStringLiteral("Expire Date"), "ExpireDate", 0);
    addBox(top, 1, 2, QStringLiteral("New Files"), "NewFiles", 0);
    addBox(top, 2, 0, QStringLiteral("Conference"), "Conference", 0);
    addBox(top, 2, 2, QStringLiteral("Messages"), "Messages", 0);
    v->addLayout(top);

    auto* uploads = new QGroupBox(QStringLiteral("Uploads"));
    auto* ug = new QGridLayout(uploads);
    addBox(ug, 0, 0, QStringLiteral("Upload Kbytes"), "UploadKbytes", 0);
    addBox(ug, 0, 2, QStringLiteral("Total U/L's"), "TotalUploads", 0);
    v->addWidget(uploads);

    auto* downloads = new QGroupBox(QStringLiteral("Downloads"));
    auto* dg = new QGridLayout(downloads);
    dg->addWidget(new QLabel(QStringLiteral("Today")), 0, 1, Qt::AlignHCenter);
    dg->addWidget(new QLabel(QStringLiteral("Total")), 0, 2, Qt::AlignHCenter);
    addBox(dg, 1, 0, QStringLiteral("Kbytes"), "DownloadKbToday", 0);
    addBox(dg, 2, 0, QStringLiteral("D/L's"), "DownloadsToday", 0);
    // The Total column's boxes have no label of their own (the "Total" heading covers them), so
    // they are built by hand with accessible names and registered in boxes_.
    for (const auto& [row, name, accessible] :
         {std::tuple{1, "DownloadKbTotal", "Total download Kbytes"}, std::tuple{2, "DownloadsTotal", "Total D/L's"}}) {
        auto* box = new QLineEdit;
        box->setObjectName(QString::fromLatin1(name));
        box->setAccessibleName(QString::fromLatin1(accessible));
        dg->addWidget(box, row, 2);
        boxes_.insert(box->objectName(), box);
    }
    // These replace the bare "Kbytes" and "D/L's" names that FieldLabel gave, so that Today and
    // Total can be told apart.
    boxes_.value(QStringLiteral("DownloadKbToday"))->setAccessibleName(QStringLiteral("Download Kbytes today"));
    boxes_.value(QStringLiteral("DownloadsToday"))->setAccessibleName(QStringLiteral("D/L's today"));
    v->addWidget(downloads);

    auto* bottom = new QGridLayout;
    addBox(bottom, 0, 0, QStringLiteral("Time's On"), "TimesOn", 0);
    addBox(bottom, 0, 2, QStringLiteral("Time Left"), "TimeLeft", 0);
    addBox(bottom, 1, 0, QStringLiteral("Total Minutes"), "TotalMinutes", 0);
    addBox(bottom, 1, 2, QStringLiteral("Sub balance"), "SubBalance", 0);
    addBox(bottom, 2, 0, QStringLiteral("Netmail balance"), "NetmailBalance", 0);
    v->addLayout(bottom);
    v->addStretch(1);
    return panel;
}

QWidget* frmAddUser::buildExtras()
{
    auto* panel = new QWidget;
    auto* v = new QVBoxLayout(panel);
    auto* g = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = "Comment" + QByteArray::number(i + 1);
        addBox(g, i, 0, QStringLiteral("Comment %1").arg(i + 1), name.constData(), 60);
    }
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    auto* heading = new QLabel(QStringLiteral("-=User Notes=-"));
    heading->setAlignment(Qt::AlignHCenter);
    v->addWidget(heading);
    notes_ = new QPlainTextEdit;
    notes_->setObjectName(QStringLiteral("Notes"));
    notes_->setAccessibleName(QStringLiteral("User Notes"));
    notes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The editor filters the notes box's events so that eventFilter can drop Return and Enter.
    notes_->installEventFilter(this);
    v->addWidget(notes_, 1);
    return panel;
}

void frmAddUser::buildPanels()
{
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("TabStrip1"));
    // The build functions run here, filling boxes_, lists_ and the checkbox and notes members. The
    // tabs come out in this order: Information, Security, Preferences, Statistics, Extras.
    const struct {
        QWidget* panel;
        const char* caption;
        const char* tip;
    } tabs[] = {{buildInformation(), "Information", "Users General Information"},
                {buildSecurity(), "Security", "Users Security Settings"},
                {buildPreferences(), "Preferences", "User's Customizable Settings"},
                {buildStatistics(), "Statistics", "Users BBS Statistics"},
                {buildExtras(), "Extras", "Misc User Items"}};
    for (const auto& t : tabs) {
        const int index = tabs_->addTab(t.panel, QString::fromLatin1(t.caption));
        tabs_->setTabToolTip(index, QString::fromLatin1(t.tip));
    }

    QPushButton* save = addButton(QStringLiteral("&Save"), "cmdSave");
    QPushButton* remove = addButton(QStringLiteral("&Delete"), "cmdDelete");
    mail_ = addButton(QStringLiteral("&Mail"), "cmdMail");
    QPushButton* close = addButton(QStringLiteral("&Close"), "cmdClose");
    close->setDefault(true);
    widen_ = addButton(QStringLiteral(">>"), "cmdWiden");
    widen_->setAccessibleName(QStringLiteral("Show the user list"));
    QFont bold = widen_->font();
    bold.setBold(true);
    widen_->setFont(bold);
    connect(save, &QPushButton::clicked, this, &frmAddUser::save);
    connect(remove, &QPushButton::clicked, this, &frmAddUser::deleteUser);
    connect(mail_, &QPushButton::clicked, this, &frmAddUser::openMail);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(widen_, &QPushButton::clicked, this, &frmAddUser::toggleWidth);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {save, remove, mail_, close})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(widen_);
    auto* left = new QVBoxLayout;
    left->addWidget(tabs_, 1);
    left->addLayout(buttons);

    listPanel_ = new QWidget;
    auto* right = new QVBoxLayout(listPanel_);
    right->setContentsMargins(0, 0, 0, 0);
    QPushButton* loadAll = addButton(QStringLiteral("&Load All Users"), "cmdLoadAll");
    connect(loadAll, &QPushButton::clicked, this, &frmAddUser::loadAllUsers);
    users_ = new QListWidget;
    users_->setObjectName(QStringLiteral("lstUsers"));
    users_->setAccessibleName(QStringLiteral("Users"));
    connect(users_, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1, as emitted when the list is cleared or the selection reset, loads nothing.
        if (row >= 0)
            selectUser(users_->item(row)->text());
    });
    right->addWidget(loadAll);
    right->addWidget(users_, 1);

    // The list panel sits to the right of the tabs and takes no stretch; its visibility and the
    // fixed widths are set by applyWidth.
    auto* root = new QHBoxLayout(this);
    root->addLayout(left, 1);
    root->addWidget(listPanel_);
}

}  // namespace wren
