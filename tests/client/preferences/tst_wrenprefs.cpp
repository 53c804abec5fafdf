// The preferences dialog driven offscreen over the main window: Save applies
// the fonts, colours, caption and special conferences at once and writes the
// values; the font, colour and folder dialogs answer through the scripted
// prompts; Cancel writes nothing; Help opens the preferences topic; the
// mailto button reports what happened.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "client/browser/wrenmessage.h"
#include "client/compose/runmaintool.h"
#include "client/core/commandnames.h"
#include "client/core/settingnames.h"
#include "client/help/contextids.h"
#include "client/help/helpwindow.h"
#include "client/browser/messagelistmodel.h"
#include "client/preferences/colourswatch.h"
#include "client/preferences/twitlistpage.h"
#include "client/preferences/wrenprefs.h"
#include "tests/support/mainwindowharness.h"

using namespace wren;
using namespace wren::test;
namespace N = wren::SettingName;

namespace {

// The destructor closes any help window, so one test's help window does not outlive its harness
// into the next test.
struct Harness : MainWindowHarness {
    ProgramHooks hooks;
    ~Harness() { CloseHelp(); }

    // open returns false if the window cannot be made; otherwise it returns the result of load.
    // The preferences and the main commands are installed before load runs.
    bool open()
    {
        if (!makeWindow())
            return false;
        InstallPreferences(*window);
        InstallMainCommands(*window, hooks);  // the toolbar's dispatcher, as the program installs it
        return window->load();
    }
    // stored reads a setting back as text through a fresh settings object from env. It shows what
    // was written to the file, not what the window holds.
    QString stored(QLatin1StringView name) const { return env.openSettings()->value(name).toString(); }
};

// Control finds a dialog control by its setting name and casts it to the expected widget type. A
// missing control or a wrong type stops the run through qFatal.
template <class T>
T* Control(WrenPrefs& d, QLatin1StringView name)
{
    auto* c = qobject_cast<T*>(d.control(name));
    if (!c)
        qFatal("no control %s", name.data());
    return c;
}

// Shows the dialog as its modal opening would, so its pages are laid out.
bool Show(WrenPrefs& d)
{
    d.show();
    // This is false if the window is not exposed within QTest's default wait. Callers turn that
    // into a test failure with QVERIFY.
    return QTest::qWaitForWindowExposed(&d);
}

void Click(QAbstractButton* button)
{
    // The click lands 4 pixels in from the left edge at half height, which is inside the button
    // however wide its text makes it.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

void Choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    // If the text is missing, a failure naming that text is recorded and the combo box is left
    // unchanged.
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
}

}  // namespace

// Every test builds its own Harness and window, so settings and windows are not shared between
// tests.
class TestWrenPrefs : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheSettingsInForce();
    void saveAppliesAtOnceAndWrites();
    void specialConferencesAndQuoting();
    void fontColourAndFolderDialogs();
    void cancelWritesNothing();
    void changeOptionsOpensTheDialogModal();
    void helpOpensThePreferencesTopic();
    void mailtoButtonSaysWhatHappened();
    void twitListPageEditsAndSaves();
};

void TestWrenPrefs::opensWithTheSettingsInForce()
{
    Harness h;
    QVERIFY(h.open());
    WrenPrefs d(*h.window);
    QVERIFY(Show(d));
    QCOMPARE(d.windowTitle(), QStringLiteral("WrenMSG Preferences"));
    // The tab text is compared exactly as the dialog sets it.
    QCOMPARE(d.tabs()->tabText(WrenPrefs::PreferencesTab), QStringLiteral("Prefernces"));
    QCOMPARE(Control<QLineEdit>(d, N::SysopName)->text(), QStringLiteral("SYSOP"));
    QCOMPARE(Control<QLineEdit>(d, N::SysopName)->toolTip(), QStringLiteral("Configured users name"));
    // First run: snoop on, Wildcat quoting, green on black MS Sans Serif 9 bold.
    QVERIFY(Control<QCheckBox>(d, N::MSGSnoop)->isChecked());
    QVERIFY(Control<QRadioButton>(d, N::WINS)->isChecked());
    QCOMPARE(Control<ColourSwatch>(d, N::MSGReplyColor)->color(), QColor(0, 255, 0));
    QCOMPARE(Control<QLineEdit>(d, N::MSGFont)->text(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(Control<QLineEdit>(d, N::MSGFontSize)->text(), QStringLiteral("9"));
    QVERIFY(Control<QCheckBox>(d, N::MSGFontBold)->isChecked());
    QCOMPARE(Control<QLineEdit>(d, N::ListFont)->text(), QStringLiteral("Arial"));
    // No tree font stored yet.
    QCOMPARE(Control<QLineEdit>(d, N::TVFont)->text(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(Control<QLineEdit>(d, N::TVFontSize)->text(), QStringLiteral("8"));
    // The BackGround check box and the tree background swatch exist as controls but are not shown.
    QVERIFY(!Control<QCheckBox>(d, N::BackGround)->isVisibleTo(&d));
    QVERIFY(!Control<ColourSwatch>(d, N::TVBackColor)->isVisibleTo(&d));

    // Sent and deleted mail: "(None)" and every conference but 0.
    QStringList entries;
    // This collects every entry of the sent mail combo box. It starts with "(None)", followed by
    // each fixture conference except 0.
    for (int i = 0; i < d.sentMail()->count(); ++i)
        entries << d.sentMail()->itemText(i);
    QCOMPARE(entries, (QStringList{"(None)", "1. General", "2. Netmail", "3. Internet Mail", "10. Sent Mail",
                                   "11. Deleted Mail"}));
    QCOMPARE(d.sentMail()->currentText(), QStringLiteral("(None)"));
    QCOMPARE(d.deletedMail()->currentText(), QStringLiteral("(None)"));

    // The sample label previews the message font and colours: the reply colour as its text colour
    // on a black background, in bold.
    const QLabel* sample = d.sample();
    QCOMPARE(sample->text(), QStringLiteral("WrenMSG sample text for Font type and size!"));
    QCOMPARE(sample->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QCOMPARE(sample->palette().color(QPalette::Window), QColor(Qt::black));
    QVERIFY(sample->font().bold());
}

void TestWrenPrefs::saveAppliesAtOnceAndWrites()
{
    Harness h;
    QVERIFY(h.open());
    WrenMessage& w = *h.window;
    // Before saving, the title reports snoop on, which is the first-run default.
    QCOMPARE(w.windowTitle(), QStringLiteral("WrenMessage - Message Client (Snoop ON)"));
    WrenPrefs d(w);
    QVERIFY(Show(d));

    d.tabs()->setCurrentIndex(WrenPrefs::FontsTab);
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSize(14);
    serif.setBold(true);
    // The next font dialog answers with this queued font. The browse button then fills in the
    // name, size and Bold fields from it.
    h.boxes().queueFont(serif);
    Click(d.browseButton(N::ListFont));
    QCOMPARE(Control<QLineEdit>(d, N::ListFont)->text(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(Control<QLineEdit>(d, N::ListFontSize)->text(), QStringLiteral("14"));
    QVERIFY(Control<QCheckBox>(d, N::ListFontBold)->isChecked());
    // Each colour browse uses the next queued colour in order: blue for the list background, then
    // yellow for the message background.
    h.boxes().queueColor(QColor(0, 0, 255));
    Click(d.browseButton(N::ListBackColor));
    h.boxes().queueColor(QColor(255, 255, 0));
    Click(d.browseButton(N::MSGBackground));

    d.tabs()->setCurrentIndex(WrenPrefs::GeneralTab);
    // This click turns snoop off, since it starts ticked.
    Click(Control<QCheckBox>(d, N::MSGSnoop));  // off
    Control<QLineEdit>(d, N::SysopName)->setText(QStringLiteral(" John Doe "));
    Click(d.saveButton());
    // Save accepts the dialog.
    QCOMPARE(d.result(), int(QDialog::Accepted));

    // Applied at once.
    QCOMPARE(w.list()->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(w.list()->font().pointSize(), 14);
    QVERIFY(w.list()->font().bold());
    QCOMPARE(w.list()->palette().color(QPalette::Base), QColor(0, 0, 255));
    QCOMPARE(w.previewText()->palette().color(QPalette::Base), QColor(255, 255, 0));
    // The expected family comes from a QFont built from the same name, so the result does not
    // depend on which fonts are installed.
    QCOMPARE(w.tree()->font().family(), QFont(QStringLiteral("MS Sans Serif")).family());
    QCOMPARE(w.windowTitle(), QStringLiteral("WrenMessage - Message Client (Snoop OFF)"));
    QVERIFY(!w.snoopBox()->isChecked());
    QVERIFY(!w.menuItem(CommandName::mnu_MarkRead)->isEnabled());
    QVERIFY(!w.state().Settings.SnoopMode);
    QCOMPARE(w.state().MyName, QStringLiteral("John Doe"));

    // Written.
    QCOMPARE(h.stored(N::ListFont), QStringLiteral("DejaVu Serif"));
    QCOMPARE(h.stored(N::ListFontSize), QStringLiteral("14"));
    QCOMPARE(h.stored(N::ListFontBold), QStringLiteral("1"));
    // Blue (0,0,255) is stored as 255*65536 = 16711680, and yellow (255,255,0) as 255 + 255*256 =
    // 65535.
    QCOMPARE(h.stored(N::ListBackColor), QStringLiteral("16711680"));
    QCOMPARE(h.stored(N::MSGBackground), QStringLiteral("65535"));
    QCOMPARE(h.stored(N::MSGSnoop), QStringLiteral("0"));
    QCOMPARE(h.stored(N::SysopName), QStringLiteral("John Doe"));
    // The tree font is written as the defaults the dialog showed, even though it was never chosen.
    QCOMPARE(h.stored(N::TVFont), QStringLiteral("MS Sans Serif"));
    QCOMPARE(h.stored(N::TVFontSize), QStringLiteral("8"));
    // No message box appeared at any point during the browsing or the save.
    QCOMPARE(h.boxes().boxes().size(), 0);

    // The next opening shows what was saved.
    WrenPrefs again(w);
    QVERIFY(Show(again));
    QCOMPARE(Control<QLineEdit>(again, N::ListFont)->text(), QStringLiteral("DejaVu Serif"));
    QVERIFY(!Control<QCheckBox>(again, N::MSGSnoop)->isChecked());
}

void TestWrenPrefs::specialConferencesAndQuoting()
{
    Harness h;
    QVERIFY(h.open());
    WrenMessage& w = *h.window;
    // The icon of node A10 is kept before any change, so its cache key can be compared after the
    // save.
    const QIcon plain = w.node(QStringLiteral("A10"))->icon(0);
    {
        WrenPrefs d(w);
        QVERIFY(Show(d));
        Choose(d.sentMail(), QStringLiteral("10. Sent Mail"));
        // The quote options are exclusive, so choosing NOQuote unticks WINS, which is then stored
        // as "False".
        Click(Control<QRadioButton>(d, N::NOQuote));
        Click(d.saveButton());
    }
    QCOMPARE(h.stored(N::SentNumber), QStringLiteral("10"));
    QCOMPARE(h.stored(N::SentName), QStringLiteral("Sent Mail"));
    QCOMPARE(h.stored(N::KillNumber), QStringLiteral("0"));
    QCOMPARE(h.stored(N::KillName), QString());
    QCOMPARE(h.stored(N::WINS), QStringLiteral("False"));
    QCOMPARE(h.stored(N::NOQuote), QStringLiteral("True"));
    // PackOnExit was never touched, yet it is written, because Save writes every value.
    QCOMPARE(h.stored(N::PackOnExit), QStringLiteral("0"));
    QCOMPARE(w.state().Settings.SentConfNumber, 10);
    QVERIFY(!w.state().Settings.QuotingOn);
    // The one special conference takes its picture at once.
    QVERIFY(w.node(QStringLiteral("A10"))->icon(0).cacheKey() != plain.cacheKey());

    {
        WrenPrefs d(w);
        QVERIFY(Show(d));
        QCOMPARE(d.sentMail()->currentText(), QStringLiteral("10. Sent Mail"));
        QVERIFY(Control<QRadioButton>(d, N::NOQuote)->isChecked());
        // Moving sent mail back to "(None)" writes "0" and an empty name, and clears the state's
        // conference number and name.
        Choose(d.sentMail(), QStringLiteral("(None)"));
        Choose(d.deletedMail(), QStringLiteral("11. Deleted Mail"));
        Click(d.saveButton());
    }
    QCOMPARE(h.stored(N::SentNumber), QStringLiteral("0"));
    QCOMPARE(h.stored(N::SentName), QString());
    QCOMPARE(h.stored(N::KillNumber), QStringLiteral("11"));
    QCOMPARE(h.stored(N::KillName), QStringLiteral("Deleted Mail"));
    QCOMPARE(w.state().Settings.SentConfNumber, 0);
    QVERIFY(w.state().Settings.SentConfName.isEmpty());
}

void TestWrenPrefs::fontColourAndFolderDialogs()
{
    Harness h;
    QVERIFY(h.open());
    WrenPrefs d(*h.window);
    QVERIFY(Show(d));

    // The editor's font dialog cancelled: it says so; the others say nothing.
    h.boxes().queueFont(std::nullopt);
    Click(d.browseButton(N::MSGFont));
    QCOMPARE(h.boxes().last().text, QStringLiteral("Error accessing the FONTS"));
    QCOMPARE(h.boxes().last().title, QStringLiteral("Font Select"));
    h.boxes().queueFont(std::nullopt);
    Click(d.browseButton(N::TVFont));
    // The count is still 1, so cancelling the tree font dialog showed nothing and left the field
    // as it was.
    QCOMPARE(h.boxes().boxes().size(), 1);
    QCOMPARE(Control<QLineEdit>(d, N::TVFont)->text(), QStringLiteral("MS Sans Serif"));

    QFont italic(QStringLiteral("DejaVu Sans"));
    italic.setPointSize(11);
    italic.setItalic(true);
    // An italic font that is not bold clears the Bold tick and shows italic at size 11 in the
    // sample.
    h.boxes().queueFont(italic);
    Click(d.browseButton(N::MSGFont));
    QVERIFY(!Control<QCheckBox>(d, N::MSGFontBold)->isChecked());
    QVERIFY(d.sample()->font().italic());
    QVERIFY(!d.sample()->font().bold());
    QCOMPARE(d.sample()->font().pointSize(), 11);
    Click(Control<QCheckBox>(d, N::MSGFontBold));  // ticking Bold shows at once
    QVERIFY(d.sample()->font().bold());

    h.boxes().queueColor(QColor(200, 0, 0));
    // The chosen reply colour goes to the swatch and to the sample's text colour.
    Click(d.browseButton(N::MSGReplyColor));
    QCOMPARE(Control<ColourSwatch>(d, N::MSGReplyColor)->color(), QColor(200, 0, 0));
    QCOMPARE(d.sample()->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    // A cancelled colour dialog leaves the enter colour at white.
    h.boxes().queueColor(std::nullopt);
    Click(d.browseButton(N::MSGEnterColor));
    QCOMPARE(Control<ColourSwatch>(d, N::MSGEnterColor)->color(), QColor(Qt::white));

    auto* dl = Control<QLineEdit>(d, N::DLDirectory);
    const QString before = dl->text();
    // An empty folder answer counts as cancel and leaves the field unchanged.
    h.boxes().queueDirectory(QString());
    Click(d.browseButton(N::DLDirectory));
    QCOMPARE(dl->text(), before);
    // The chosen folder is trimmed. The download and upload prompts are told apart by their
    // captions.
    h.boxes().queueDirectory(QStringLiteral(" /srv/downloads "));
    Click(d.browseButton(N::DLDirectory));
    QCOMPARE(dl->text(), QStringLiteral("/srv/downloads"));
    QCOMPARE(h.boxes().dialogs(RecordedPrompt::Kind::Directory).last().text, QStringLiteral("Download Directory"));
    h.boxes().queueDirectory(QStringLiteral("/srv/uploads"));
    Click(d.browseButton(N::ULDirectory));
    QCOMPARE(h.boxes().dialogs(RecordedPrompt::Kind::Directory).last().text, QStringLiteral("Upload Directory"));

    // Reply colour (200,0,0) is stored as 200. The preview's italic shows that the message font
    // was applied at once.
    Click(d.saveButton());
    QCOMPARE(h.stored(N::MSGFont), QStringLiteral("DejaVu Sans"));
    QCOMPARE(h.stored(N::MSGFontItalic), QStringLiteral("1"));
    QCOMPARE(h.stored(N::MSGReplyColor), QStringLiteral("200"));
    QCOMPARE(h.stored(N::DLDirectory), QStringLiteral("/srv/downloads"));
    QCOMPARE(h.stored(N::ULDirectory), QStringLiteral("/srv/uploads"));
    QCOMPARE(h.window->state().Settings.UploadDir, QStringLiteral("/srv/uploads"));
    QVERIFY(h.window->previewText()->font().italic());
}

void TestWrenPrefs::cancelWritesNothing()
{
    Harness h;
    QVERIFY(h.open());
    // The settings file is read byte for byte before the dialog opens, so Cancel can be shown to
    // leave it untouched.
    const QString settings = h.env.settingsFile();
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    WrenPrefs d(*h.window);

    QVERIFY(Show(d));
    Control<QLineEdit>(d, N::SysopName)->setText(QStringLiteral("Somebody Else"));
    Click(Control<QCheckBox>(d, N::MSGSnoop));
    // Cancel rejects the dialog. The state below still holds the old name and snoop setting.
    Click(d.cancelButton());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(h.window->state().MyName, QStringLiteral("SYSOP"));
    QVERIFY(h.window->state().Settings.SnoopMode);
}

void TestWrenPrefs::changeOptionsOpensTheDialogModal()
{
    Harness h;
    QVERIFY(h.open());
    // The QPointer becomes null once the dialog is deleted, which proves it was discarded after
    // closing.
    QPointer<WrenPrefs> seen;
    bool modal = false;
    // The check after runMainTool depends on this zero-delay timer firing while the dialog's modal
    // loop is still running. The timer finds the dialog, records whether it is modal and parented
    // to the main window, and cancels it so the call can return.
    QTimer::singleShot(0, this, [&] {
        seen = qobject_cast<WrenPrefs*>(QApplication::activeModalWidget());
        if (seen) {
            modal = seen->isModal() && seen->parentWidget() == h.window.get();
            Click(seen->cancelButton());
        }
    });
    // The toolbar's Options tool runs "Change Options".
    h.window->runMainTool(WrenMessage::ABOptions);
    QVERIFY(modal);
    QVERIFY(!seen);  // discarded when closed
}

void TestWrenPrefs::helpOpensThePreferencesTopic()
{
    Harness h;
    QVERIFY(h.open());
    WrenPrefs d(*h.window);
    QVERIFY(Show(d));
    // The help button must open preferences.html at the "preferences" fragment.
    QCOMPARE(d.helpButton()->toolTip(), QStringLiteral("Help on WrenMSG options"));
    Click(d.helpButton());
    HelpWindow* help = CurrentHelpWindow();
    QVERIFY(help);
    QCOMPARE(help->source().fileName(), QStringLiteral("preferences.html"));
    QCOMPARE(help->source().fragment(), QStringLiteral("preferences"));

    // F1 in the dialog opens the same topic.
    CloseHelp();
    QVERIFY(!CurrentHelpWindow());
    QTest::keyClick(&d, Qt::Key_F1);
    QVERIFY(CurrentHelpWindow());
    QCOMPARE(CurrentHelpWindow()->source().fragment(), QStringLiteral("preferences"));

    // The topic counts the dialog's tabs right and has a section for each.
    QFile page(CurrentHelpWindow()->source().toLocalFile());
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll()).simplified();
    // counts is indexed by the number of tabs, and the next line keeps that index in range. For
    // example, four tabs must give "Its four tabs".
    const char* const counts[] = {"", "one", "two", "three", "four", "five", "six"};
    QVERIFY(d.tabs()->count() < 7);
    QVERIFY2(text.contains(QStringLiteral("Its %1 tabs").arg(QLatin1String(counts[d.tabs()->count()]))),
             qPrintable(text.left(400)));
    // Each tab title, with its '&' removed and escaped for the regex, must appear as an h2 with an
    // id. An optional "The" before it and " tab" after it are allowed, so "Twit List" matches "The
    // Twit List tab".
    for (int t = 0; t < d.tabs()->count(); ++t)
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("<h2 id=\"[^\"]*\">(The )?%1( tab)?</h2>")
                                                      .arg(QRegularExpression::escape(d.tabs()->tabText(t).remove(u'&'))))),
                 qPrintable(d.tabs()->tabText(t)));
}

void TestWrenPrefs::mailtoButtonSaysWhatHappened()
{
    Harness h;
    QVERIFY(h.open());
    WrenPrefs d(*h.window);
    QVERIFY(Show(d));
    d.setProgramPath(QStringLiteral("/opt/Wren MSG/wrenmsg"));
    // The stub runner reports success. The mailto button then shows the "Updated!" box and writes
    // a desktop file under the data home.
    d.setCommandRunner([](const QString&, const QStringList&) { return CommandResult{true, 0, {}}; });
    Click(d.mailtoButton());
    QCOMPARE(h.boxes().last().text, QStringLiteral("You changes have been saved to the registry!"));
    QCOMPARE(h.boxes().last().title, QStringLiteral("Updated!"));
    QVERIFY(QFile::exists(h.env.dataHome() + QStringLiteral("/applications/wrenmsg.desktop")));

    // A default CommandResult counts as failure. It gives a "Not updated" box naming xdg-mime, and
    // the success message stays at one from the first click.
    d.setCommandRunner([](const QString&, const QStringList&) { return CommandResult{}; });
    Click(d.mailtoButton());
    QCOMPARE(h.boxes().last().title, QStringLiteral("Not updated"));
    QVERIFY(h.boxes().last().text.contains(QLatin1String("xdg-mime")));
    QCOMPARE(h.boxes().count(QStringLiteral("You changes have been saved to the registry!")), 1);
}

void TestWrenPrefs::twitListPageEditsAndSaves()
{
    Harness h;
    PostOptions at;
    // Two posts are made to General, and a twit list hiding Troll is written before the window
    // loads. The list therefore shows one row.
    h.base->post(FixtureBase::General, "Troll", "ALL", "Flame", "x", at);
    h.base->post(FixtureBase::General, "Ann", "ALL", "Hello", "x", at);
    QVERIFY(WriteTwitList({{TwitField::Author, QStringLiteral("Troll"), TwitAction::Hide}}));
    QVERIFY(h.open());
    // Selecting and clicking A1 loads its messages into the list model.
    h.window->selectNode(QStringLiteral("A1"));
    h.window->nodeClick(h.window->node(QStringLiteral("A1")));
    QCOMPARE(h.window->model()->rowCount(), 1);

    WrenPrefs d(*h.window);
    QVERIFY(Show(d));
    QCOMPARE(d.tabs()->tabText(WrenPrefs::TwitTab), QStringLiteral("Twit List"));
    TwitListPage& page = *d.twitPage();
    QTableWidget& table = *page.table();
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.item(0, TwitListPage::ColText)->text(), QStringLiteral("Troll"));
    // The field and action choices are combo boxes placed as cell widgets.
    auto choice = [&](int row, int column) { return qobject_cast<QComboBox*>(table.cellWidget(row, column)); };
    QCOMPARE(choice(0, TwitListPage::ColAction)->currentText(), QStringLiteral("Hide"));

    // Troll is now only dimmed; a subject entry shows headers only; an entry
    // left blank and a repeat of Troll are dropped; one added row is removed.
    choice(0, TwitListPage::ColAction)->setCurrentIndex(int(TwitAction::Dim));
    // add clicks Add, then fills the new last row of the table.
    auto add = [&](TwitField field, const QString& text, TwitAction action) {
        QTest::mouseClick(page.addButton(), Qt::LeftButton);
        const int row = table.rowCount() - 1;
        table.item(row, TwitListPage::ColText)->setText(text);
        choice(row, TwitListPage::ColField)->setCurrentIndex(int(field));
        choice(row, TwitListPage::ColAction)->setCurrentIndex(int(action));
    };
    // After these four adds, the rows are Troll, Flame, a blank entry, "TROLL " and Ann, at
    // indexes 0 to 4.
    add(TwitField::Subject, QStringLiteral("Flame"), TwitAction::HeaderOnly);
    add(TwitField::Author, QStringLiteral("  "), TwitAction::Hide);
    add(TwitField::Author, QStringLiteral("TROLL "), TwitAction::Hide);
    add(TwitField::Author, QStringLiteral("Ann"), TwitAction::Hide);
    table.clearSelection();
    // Remove is enabled only while a row is selected.
    QVERIFY(!page.removeButton()->isEnabled());
    // Row 4, Ann's entry, is removed, which leaves four rows.
    table.selectRow(4);
    QVERIFY(page.removeButton()->isEnabled());
    QTest::mouseClick(page.removeButton(), Qt::LeftButton);
    QCOMPARE(table.rowCount(), 4);

    // Only Troll (now Dim) and the Flame subject entry are saved. The blank entry and "TROLL ",
    // which differs only by case and a space, are dropped.
    QTest::mouseClick(d.saveButton(), Qt::LeftButton);
    const TwitList expected = {{TwitField::Author, QStringLiteral("Troll"), TwitAction::Dim},
                               {TwitField::Subject, QStringLiteral("Flame"), TwitAction::HeaderOnly}};
    QVERIFY(ReadTwitList() == expected);
    // Applied to the list at once: Troll's message is back, marked.
    QVERIFY(h.window->model()->twitList() == expected);
    // With Troll only dimmed, both messages show, and row 0 carries the HeaderOnly mark.
    QCOMPARE(h.window->model()->rowCount(), 2);
    QCOMPARE(h.window->model()->twitMark(0), TwitMark::HeaderOnly);
}

// The dialogs and windows are widgets, so a full QApplication is created.
QTEST_MAIN(TestWrenPrefs)
#include "tst_wrenprefs.moc"
