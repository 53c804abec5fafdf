// The three pages of the preferences dialog. Every control of a stored value
// is made through bound(), which names it by its setting name.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "client/messages/mainview.h"
#include "client/core/settingnames.h"
#include "client/folders/recordfile.h"
#include "client/preferences/colourswatch.h"
#include "client/preferences/wrenprefs.h"

namespace wren {
namespace N = SettingName;

namespace {

// A box the user cannot type into; the pages pair such boxes with a browse button beside them.
QLineEdit* readOnlyBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    return box;
}

// The label shares its buddy's parent, so the buddy must already have one. The buddy link lets the
// label's mnemonic move focus to the control.
QLabel* buddyLabel(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// The setting name becomes the object name, which ties the control to its PreferenceFields row and
// lets control(name) find it later. An empty tip leaves the tool tip untouched.
template <class Control>
Control* WrenPrefs::bound(QLatin1StringView settingName, Control* control, const QString& tip)
{
    control->setObjectName(settingName);
    if (!tip.isEmpty())
        control->setToolTip(tip);
    return control;
}

QPushButton* WrenPrefs::addBrowseButton(QLatin1StringView settingName)
{
    auto* button = new QPushButton(QStringLiteral("..."), this);
    // The button is named "Browse" plus the setting name, e.g. "BrowseDLDirectory".
    button->setObjectName(QStringLiteral("Browse") + settingName);
    // Wide enough for four dots plus 16 pixels of margin.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    // The target must be bound, with its accessible name set, before this call for "Choose <name>"
    // to read well; a missing target falls back to the raw setting name.
    QWidget* target = control(settingName);
    button->setAccessibleName(QStringLiteral("Choose ") + (target ? target->accessibleName() : QString(settingName)));
    return button;
}

QWidget* WrenPrefs::buildGeneralPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    auto* mailFrame = new QGroupBox(QStringLiteral("\"Mail to me\" / \"Mail from me\""), page);
    // The sysop name is bound as a trimmed Text field.
    auto* sysop = bound(N::SysopName, new QLineEdit(mailFrame), QStringLiteral("Configured users name"));
    sysop->setAccessibleName(QStringLiteral("BBS Sysop Name"));
    auto* mailRow = new QHBoxLayout(mailFrame);
    mailRow->addWidget(buddyLabel(QStringLiteral("BBS Sysop Name:"), sysop));
    mailRow->addWidget(sysop, 1);
    layout->addWidget(mailFrame);

    layout->addWidget(bound(N::MSGHeader, new QCheckBox(QStringLiteral("Do NOT show message headers"), page),
                            QStringLiteral("Remove internet Email headers")));
    layout->addWidget(bound(N::MSGSnoop, new QCheckBox(QStringLiteral("Snoop mode? (Do not mark as read)"), page),
                            QStringLiteral("Do not mark viewed messages as read")));
    // The background check box stays bound under its setting name while hidden, so the BackGround
    // row in the field table still has a control.
    auto* background = bound(N::BackGround, new QCheckBox(QStringLiteral("DO NOT display background graphic"), page));
    background->hide();

    auto* grid = new QGridLayout;
    // The two folder rows share one shape: a label in column 0, a read-only box in column 1 and a
    // browse button in column 2.
    const struct {
        QLatin1StringView name;
        const char* label;
        const char* tip;
    } dirs[] = {{N::DLDirectory, "DL Directory", "WrenMSG default attachment download directory"},
                {N::ULDirectory, "UL Directory", "WrenMSG default attachment upload directory"}};
    int row = 0;
    for (const auto& d : dirs) {
        auto* box = bound(d.name, readOnlyBox(page), QString::fromLatin1(d.tip));
        box->setAccessibleName(QString::fromLatin1(d.label));
        grid->addWidget(buddyLabel(QString::fromLatin1(d.label), box), row, 0);
        grid->addWidget(box, row, 1);
        QPushButton* browse = addBrowseButton(d.name);
        // The name is copied so the lambda captures a view of the setting-name constant, not an
        // element of the local dirs array, which is gone once the function returns.
        const QLatin1StringView name = d.name;
        connect(browse, &QPushButton::clicked, this, [this, name] { browseDirectory(name); });
        grid->addWidget(browse, row, 2);
        ++row;
    }
    // Dictionary is a Number field, so the order of these two entries fixes what each stored index
    // means.
    auto* dictionary = bound(N::Dictionary, new QComboBox(page), QStringLiteral("Current language dictionary"));
    dictionary->addItems({QStringLiteral("English (American)"), QStringLiteral("English (British)")});
    grid->addWidget(buddyLabel(QStringLiteral("Dictionary:"), dictionary), row, 0);
    grid->addWidget(dictionary, row++, 1);

    // Entries in the order of LocalCodePageChoices, after the base's own.
    auto* codePage = bound(N::LocalCodePage, new QComboBox(page),
                           QStringLiteral("The code page names and subjects are kept in, in your personal folders "
                                          "and address book"));
    codePage->setAccessibleName(QStringLiteral("Local files' code page"));
    // Entry 0 names the base's own page, found as the ansi page paired with the main view's oem
    // page.
    codePage->addItem(QStringLiteral("As the message base: ") +
                      LocalCodePageName(CodePages::forOem(main_.pages().oem).ansi));
    // The entries must follow LocalCodePageChoices order, because CodePageChoiceIndex maps entry i
    // + 1 to LocalCodePageChoices[i].
    for (int choice : LocalCodePageChoices)
        codePage->addItem(LocalCodePageName(choice));
    grid->addWidget(buddyLabel(QStringLiteral("Local files' code page:"), codePage), row, 0);
    grid->addWidget(codePage, row++, 1);

    // The sent and deleted mail boxes are not made through bound() and have no row in the field
    // table; they are kept as members and saved as special conferences.
    sentMail_ = new QComboBox(page);
    sentMail_->setObjectName(QStringLiteral("SentMail"));
    sentMail_->setToolTip(QStringLiteral("Conference for a copy of all sent mail"));
    grid->addWidget(buddyLabel(QStringLiteral("Sent mail:"), sentMail_), row, 0);
    grid->addWidget(sentMail_, row++, 1);
    deletedMail_ = new QComboBox(page);
    deletedMail_->setObjectName(QStringLiteral("DeletedMail"));
    deletedMail_->setToolTip(QStringLiteral("Conference for a copy of all deleted mail"));
    grid->addWidget(buddyLabel(QStringLiteral("Deleted mail:"), deletedMail_), row, 0);
    grid->addWidget(deletedMail_, row++, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    // Clicking runs registerMailto, which sets the mailto: handler at once instead of waiting for
    // Save.
    mailto_ = new QPushButton(QStringLiteral("Set WrenMSG as Default &Mailto: program"), page);
    mailto_->setToolTip(QStringLiteral("All mailto: links will open up WrenMSG"));
    connect(mailto_, &QPushButton::clicked, this, &WrenPrefs::registerMailto);
    layout->addWidget(mailto_, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

QWidget* WrenPrefs::buildPreferencesPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    const struct {
        QLatin1StringView name;
        const char* caption;
        const char* tip;
    } checks[] = {
        {N::SaveSettings, "Save Settings on Exit", "Save screen postions on exit"},
        {N::PackOnExit, "Pack folders on exit?", "Do you want your Personal folders compacted on exit?"},
        {N::CloseOriginal, "Close original on reply?",
         "Do you want the full message view to close when replying/forwarding?"},
        {N::ShowNewCounts, "Show new message counts", "Show how many new messages wait in each conference"},
    };
    // Each check box is a OneZero field, stored as "1" or "0".
    for (const auto& c : checks)
        layout->addWidget(
            bound(c.name, new QCheckBox(QString::fromLatin1(c.caption), page), QString::fromLatin1(c.tip)));

    auto* quoting = new QGroupBox(QStringLiteral("Quoting Options"), page);
    auto* options = new QVBoxLayout(quoting);
    const struct {
        QLatin1StringView name;
        const char* caption;
        const char* tip;
    } styles[] = {
        {N::WINS, "Wildcat Default", "Wildcat quoting option"},
        {N::WrenMSG, "WrenMSG Default", "WrenMSG qouting"},
        {N::Explorer, "Exchange Default", "MS Exchange quoting"},
        {N::NOQuote, "No Quoting", "Do not quote text"},
    };
    // Radio buttons sharing one group box are auto-exclusive in Qt, so only one style can be
    // checked, yet each style is stored as its own TrueFalse setting.
    for (const auto& s : styles)
        options->addWidget(
            bound(s.name, new QRadioButton(QString::fromLatin1(s.caption), quoting), QString::fromLatin1(s.tip)));
    layout->addWidget(quoting);

    auto* signature = bound(N::TagLine, new QPlainTextEdit(page), QStringLiteral("You signature line here"));
    signature->setAccessibleName(QStringLiteral("Signature"));
    // Tab moves focus out of the signature box instead of inserting a tab character.
    signature->setTabChangesFocus(true);
    layout->addWidget(buddyLabel(QStringLiteral("Signature:"), signature));
    // Stretch factor 1 gives the signature the page's spare height.
    layout->addWidget(signature, 1);
    return page;
}

void WrenPrefs::addColourRow(QGridLayout* grid, int row, const QString& label, QLatin1StringView setting)
{
    // The grid must already be installed on its frame, as buildFontFrame does, because the swatch
    // and button are parented to that frame.
    QWidget* frame = grid->parentWidget();
    // chopped(1) drops the label's trailing colon for the swatch's own text, so "Reply Color:"
    // becomes "Reply Color".
    auto* swatch = bound(setting, new ColourSwatch(label.chopped(1), frame));
    QLabel* text = buddyLabel(label, swatch);
    QPushButton* browse = addBrowseButton(setting);
    connect(browse, &QPushButton::clicked, this, [this, setting] { chooseColour(setting); });
    grid->addWidget(text, row, 0);
    grid->addWidget(swatch, row, 1);
    grid->addWidget(browse, row, 2);
}

// Returns the frame, and through grid its layout, so the caller can add colour rows in columns 0
// to 2 beside the font controls in columns 3 to 5.
QGroupBox* WrenPrefs::buildFontFrame(const QString& title, QLatin1StringView font, QLatin1StringView size,
                                     QLatin1StringView italic, QLatin1StringView bold, QGridLayout*& grid)
{
    auto* frame = new QGroupBox(title, this);
    grid = new QGridLayout(frame);
    auto* name = bound(font, readOnlyBox(frame));
    name->setAccessibleName(title + QStringLiteral(" font"));
    name->setMinimumWidth(150);
    auto* points = bound(size, readOnlyBox(frame));
    points->setAccessibleName(title + QStringLiteral(" size"));
    points->setMaximumWidth(50);
    QPushButton* browse = addBrowseButton(font);
    connect(browse, &QPushButton::clicked, this, [this, font] { chooseFont(font); });
    grid->addWidget(buddyLabel(QStringLiteral("Font:"), name), 0, 3);
    grid->addWidget(name, 0, 4);
    grid->addWidget(browse, 0, 5);
    grid->addWidget(buddyLabel(QStringLiteral("Size:"), points), 1, 3);
    grid->addWidget(points, 1, 4, Qt::AlignLeft);
    auto* styles = new QHBoxLayout;
    styles->addWidget(bound(italic, new QCheckBox(QStringLiteral("Italics"), frame)));
    styles->addWidget(bound(bold, new QCheckBox(QStringLiteral("Bold"), frame)));
    styles->addStretch();
    grid->addLayout(styles, 2, 4, 1, 2);
    // The 12-pixel minimum on the empty column 2 keeps the colour rows apart from the font labels.
    grid->setColumnMinimumWidth(2, 12);
    grid->setColumnStretch(4, 1);
    return frame;
}

QWidget* WrenPrefs::buildFontsPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // Each buildFontFrame call reassigns grid, so each group of addColourRow calls must come right
    // after its own frame's call.
    QGridLayout* grid = nullptr;

    QGroupBox* editor = buildFontFrame(QStringLiteral("Message Editor"), N::MSGFont, N::MSGFontSize,
                                       N::MSGFontItalic, N::MSGFontBold, grid);
    addColourRow(grid, 0, QStringLiteral("Reply Color:"), N::MSGReplyColor);
    addColourRow(grid, 1, QStringLiteral("Entered Color:"), N::MSGEnterColor);
    addColourRow(grid, 2, QStringLiteral("Back Color:"), N::MSGBackground);
    layout->addWidget(editor);

    QGroupBox* lister = buildFontFrame(QStringLiteral("Message Lister"), N::ListFont, N::ListFontSize,
                                       N::ListFontItalic, N::ListFontBold, grid);
    addColourRow(grid, 0, QStringLiteral("List Text:"), N::ListTextColor);
    addColourRow(grid, 1, QStringLiteral("List Back:"), N::ListBackColor);
    layout->addWidget(lister);

    QGroupBox* tree = buildFontFrame(QStringLiteral("Conference Lister"), N::TVFont, N::TVFontSize, N::TVFontItalic,
                                     N::TVFontBold, grid);
    // The tree's colour rows are not shown; their swatches keep the values.
    addColourRow(grid, 0, QStringLiteral("Conf List Text:"), N::TVTextColor);
    addColourRow(grid, 1, QStringLiteral("Conf List Back:"), N::TVBackColor);
    // Hides the label, swatch and button in both tree colour rows. These cells were just filled,
    // so itemAtPosition returns an item; the swatches keep the values that get saved.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            grid->itemAtPosition(row, column)->widget()->hide();
    layout->addWidget(tree);

    sample_ = new QLabel(QStringLiteral("WrenMSG sample text for Font type and size!"), page);
    sample_->setObjectName(QStringLiteral("Sample"));
    sample_->setAutoFillBackground(true);
    sample_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumHeight(44);
    layout->addWidget(sample_);
    // Only the editor font's bold and italic boxes refresh the sample. Both exist by now because
    // the editor frame is built above.
    for (QLatin1StringView style : {N::MSGFontBold, N::MSGFontItalic})
        connect(qobject_cast<QCheckBox*>(control(style)), &QCheckBox::toggled, this, &WrenPrefs::updateSample);
    layout->addStretch();
    return page;
}

}  // namespace wren
