// The compose windows and the dispatcher's entry points driven as a user
// drives them, offscreen, over a main window on a fixture base: the spell
// tool hands the body to the checker and takes the corrected text back; the
// drag-and-drop move's silent Kill, the read window's forwarded tools and
// the list's double-click reach the hooks other windows install.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <memory>
#include <tuple>

#include "client/browser/maincommands.h"
#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "client/core/commandnames.h"
#include "client/core/settingnames.h"
#include "client/core/settingsstore.h"
#include "client/compose/composesetup.h"
#include "client/compose/msgadd.h"
#include "client/compose/msgreply.h"
#include "client/compose/opencompose.h"
#include "client/compose/runmaintool.h"
#include "client/spelling/spellingcheckerform.h"
#include "client/spelling/spellingengine.h"
#include "common/server/servertext.h"
#include "tests/support/fixturebase.h"
#include "tests/support/mainwindowharness.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

// The one visible top-level window of this class, or null.
template <class Window>
Window* ShownWindow()
{
    Window* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(w); window && window->isVisible())
            found = window;
    return found;
}

// A fresh environment and base, scripted boxes, and the main window over
// its own server context.
struct Harness : MainWindowHarness {
    ProgramHooks hooks;
    bool open()
    {
        if (!makeWindow())
            return false;
        InstallMainCommands(*window, hooks);
        return window->load();
    }
    void click(const QString& key)
    {
        window->selectNode(key);
        window->nodeClick(window->node(key));
    }
    // The row showing the message with this subject, selected and shown.
    int show(const QString& subject)
    {
        const MessageListModel& m = *window->model();
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.row(r).subject() == subject) {
                window->selectOnly(r);
                window->itemClick(r);
                return r;
            }
        return -1;
    }
};

// The subjects of a conference's messages, in id order, and their headers.
std::vector<wcsrv::TMsgHeader> Messages(wcsrv::Server& server, int conference)
{
    std::vector<wcsrv::TMsgHeader> out;
    wcsrv::TMsgHeader h;
    for (int start = 1; server.vbMessageSearch(conference, start, 0, "", h); start = h.Id + 1)
        out.push_back(h);
    return out;
}

QStringList Subjects(wcsrv::Server& server, int conference)
{
    QStringList out;
    for (const auto& h : Messages(server, conference))
        out << QString::fromLatin1(h.Subject.str().c_str()).trimmed();
    return out;
}

}  // namespace

class TestComposeWindows : public QObject {
    Q_OBJECT
private slots:
    void spellToolCorrectsTheBody();
    void killEntryPoints();
    void dispatchedWindowsCallTheirHooks();
    void firstRunSizeShowsEveryCaption();
    void storedPlaceOffTheScreenComesBack();
    void screenReadersGetCaptionsAndValues();
    void newWindowsTakeTyping_data();
    void newWindowsTakeTyping();
};

void TestComposeWindows::spellToolCorrectsTheBody()
{
    if (!SpellingEngine::DictionaryAvailable("en_US"))
        QSKIP("The en_US Hunspell dictionary is not installed");
    Harness h;
    QVERIFY(h.open());
    MSGAdd* compose = OpenNewMessage(*h.window, h.hooks.Compose, FixtureBase::General, QStringLiteral("SYSOP"));
    QVERIFY(compose);
    QVERIFY(QTest::qWaitForWindowExposed(compose));
    compose->editor()->setPlainText(QStringLiteral("Thanks for the recipt."));
    QAction* spell = compose->tool(CommandName::ABSpell);
    QVERIFY(spell && spell->isEnabled());
    QCOMPARE(spell->text(), QStringLiteral("S&pell"));

    bool driven = false;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<SpellingCheckerForm*>(QApplication::activeModalWidget()));
        auto* form = qobject_cast<SpellingCheckerForm*>(QApplication::activeModalWidget());
        struct CloseAtEnd {
            SpellingCheckerForm* form;
            ~CloseAtEnd() { if (form->isVisible()) form->reject(); }
        } closer{form};
        // The checker stands over the compose window, on the body's slip.
        QCOMPARE(form->parentWidget(), compose);
        QTRY_VERIFY(form->engine().IsStarted());
        QCOMPARE(form->problemBox()->text(), QStringLiteral("recipt"));
        const auto items = form->suggestionsList()->findItems(QStringLiteral("receipt"), Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        form->suggestionsList()->setCurrentItem(items.first());
        QCOMPARE(form->changeToBox()->text(), QStringLiteral("receipt"));
        QTest::mouseClick(form->toolButton(SpellTool::Change), Qt::LeftButton);
        QTRY_COMPARE(form->toolButton(SpellTool::Cancel)->text(), QStringLiteral("Close"));
        QTest::mouseClick(form->toolButton(SpellTool::Cancel), Qt::LeftButton);
        driven = true;
    });
    spell->trigger();

    QVERIFY(driven);
    QCOMPARE(compose->editor()->toPlainText(), QStringLiteral("Thanks for the receipt."));
    QCOMPARE(h.prompts->last().title, QStringLiteral("Spell check complete"));
    compose->setAttribute(Qt::WA_DeleteOnClose, false);
    delete compose;
}

void TestComposeWindows::killEntryPoints()
{
    Harness h;
    PostOptions withFile;
    withFile.attachmentName = QStringLiteral("notes.txt");
    withFile.attachmentData = "attached bytes";
    h.base->post(FixtureBase::General, "ANN", "BOB", "one", "first", withFile);
    h.base->post(FixtureBase::General, "ANN", "BOB", "two", "second");
    h.base->post(FixtureBase::General, "ANN", "BOB", "three", "third");
    QVERIFY(h.open());
    WrenMessage& w = *h.window;
    w.state().Settings.KillConfNumber = FixtureBase::DeletedMail;
    h.click(QStringLiteral("A1"));
    QCOMPARE(w.model()->rowCount(), 3);

    // The drag-and-drop move's Kill asks nothing; the message goes, its copy
    // (with the attachment) is kept in the deleted-mail conference.
    QVERIFY(h.show(QStringLiteral("one")) >= 0);
    RunSilentKill(w, h.hooks);
    QCOMPARE(h.prompts->boxes().size(), 0);
    QVERIFY(!w.state().SilentKill);
    QCOMPARE(Subjects(w.server(), FixtureBase::General), (QStringList{"two", "three"}));
    const auto kept = Messages(w.server(), FixtureBase::DeletedMail);
    QCOMPARE(kept.size(), std::size_t(1));
    QCOMPARE(QString::fromLatin1(kept[0].Subject.str().c_str()).trimmed(), QStringLiteral("one"));
    QVERIFY(w.server().WcExistFile(AttachmentPath(kept[0].Conference, kept[0].Id).toStdString()));
    QCOMPARE(w.model()->rowCount(), 2);

    // A tool forwarded by the read window runs with the flag set, which is
    // put back afterwards; the plain Kill asks first (No: nothing changes).
    bool flagDuringQuestion = false;
    h.prompts->setOnPrompt([&](const RecordedPrompt&) { flagDuringQuestion = w.state().FromReadWindow; });
    QVERIFY(h.show(QStringLiteral("two")) >= 0);
    h.prompts->queueAnswer(PromptAnswer::No);
    RunMainToolFromReadWindow(w, h.hooks, ABKill);
    QVERIFY(flagDuringQuestion);
    QVERIFY(!w.state().FromReadWindow);
    QCOMPARE(h.prompts->last().text, QStringLiteral("Are you sure you want to delete these message(s)?"));
    QCOMPARE(Subjects(w.server(), FixtureBase::General), (QStringList{"two", "three"}));

    // The list's double-click opens the read window through its hook.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    int opened = 0;
    h.hooks.MainTools.OpenReadWindow = [&](MainView&) { ++opened; };
    QTreeView* list = w.list();
    const QRect rect = list->visualRect(w.model()->index(0, 0));
    // (a view takes a double-click only on the entry the press was on)
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    h.hooks.MainTools.OpenReadWindow = nullptr;
    QCOMPARE(opened, 1);
}

void TestComposeWindows::dispatchedWindowsCallTheirHooks()
{
    // GIVEN the program's hooks with a picker, a user editor and a contact window
    Harness h;
    h.base->post(FixtureBase::General, "JOHN DOE", "SYSOP", "Lunch", "Hello there");
    QVERIFY(h.open());
    QStringList calls;
    h.hooks.Compose.PickRecipients = [&](QWidget*, const RecipientChoice& current) -> std::optional<RecipientChoice> {
        calls << QStringLiteral("pick ") + current.To;
        return RecipientChoice{QStringLiteral("ANN"), {QStringLiteral("BOB")}, false};
    };
    h.hooks.Compose.ShowWinsUser = [&](QWidget*, const QString& name) { calls << QStringLiteral("user ") + name; };
    h.hooks.Compose.NewContact = [&](QWidget*, const QString& email) { calls << QStringLiteral("contact ") + email; };
    h.click(QStringLiteral("A1"));
    QVERIFY(h.show(QStringLiteral("Lunch")) >= 0);

    // WHEN New and Reply run through the dispatcher and their buttons are used
    h.window->runMainTool(WrenMessage::ABNew);
    std::unique_ptr<MSGAdd> add(ShownWindow<MSGAdd>());
    QVERIFY(add);
    add->button(QStringLiteral("Image1_0"))->click();
    add->button(QStringLiteral("SSCommand2_0"))->click();
    h.window->runMainTool(WrenMessage::ABReply);
    std::unique_ptr<MSGReply> reply(ShownWindow<MSGReply>());
    QVERIFY(reply);
    reply->tool(CommandName::ABPAB)->trigger();

    // THEN each window called the hooks it was given
    QCOMPARE(calls, (QStringList{"pick ", "user ANN", "contact JOHN DOE"}));
    QCOMPARE(add->toText()->text(), QStringLiteral("ANN"));
    QCOMPARE(add->ccNames()->itemText(0), QStringLiteral("BOB"));
}

void TestComposeWindows::firstRunSizeShowsEveryCaption()
{
    Harness h;
    h.base->post(FixtureBase::General, "JOHN DOE", "SYSOP", "Lunch", "Hello there");
    QVERIFY(h.open());
    h.click(QStringLiteral("A1"));
    QVERIFY(h.show(QStringLiteral("Lunch")) >= 0);
    std::vector<ComposeWindow*> windows{OpenNewMessage(*h.window, h.hooks.Compose, FixtureBase::General, QStringLiteral("SYSOP")),
                                        OpenReplyWindow(*h.window, h.hooks.Compose, ComposeKind::Reply, QString()),
                                        OpenReplyWindow(*h.window, h.hooks.Compose, ComposeKind::Forward, QString())};
    for (ComposeWindow* w : windows) {
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QString name = w->windowTitle();
        // No caption or option box is cut short.
        for (QWidget* caption : w->findChildren<QWidget*>()) {
            if (!caption->isVisible() || !(qobject_cast<QLabel*>(caption) || qobject_cast<QCheckBox*>(caption)))
                continue;
            QVERIFY2(caption->width() >= caption->sizeHint().width(), qPrintable(name + ": " + caption->objectName()));
        }
        // The attachment field stands as tall as the text fields; the editor
        // shows several lines below the panel.
        QVERIFY2(qAbs(w->attachmentName()->height() - w->toText()->height()) <= 1, qPrintable(name));
        const int lines = w->editor()->viewport()->height() / w->editor()->fontMetrics().lineSpacing();
        QVERIFY2(lines >= 8, qPrintable(name + QStringLiteral(": %1 lines").arg(lines)));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
    }
}

void TestComposeWindows::storedPlaceOffTheScreenComesBack()
{
    Harness h;
    QVERIFY(h.open());
    // Stored on a screen that is gone: far right and below, and too large.
    const SettingName::WindowPlacement& p = SettingName::NewMessageWindow;
    WriteSettings(kSettingsHive, kSettingsKey,
                  {{p.Left, QStringLiteral("300000")}, {p.Top, QStringLiteral("200000")},
                   {p.Width, QStringLiteral("90000")}, {p.Height, QStringLiteral("5190")}});
    MSGAdd* compose = OpenNewMessage(*h.window, h.hooks.Compose, FixtureBase::General, QStringLiteral("SYSOP"));
    QVERIFY(compose);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(available.contains(compose->geometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(compose->x())
                            .arg(compose->y())
                            .arg(compose->width())
                            .arg(compose->height())));
    compose->setAttribute(Qt::WA_DeleteOnClose, false);
    delete compose;
}

namespace {

// What a screen reader says labels a widget: the names of the widgets it is
// labelled by (the captions whose buddy it is).
QStringList LabelledBy(QWidget* w)
{
    QStringList names;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    for (const auto& [other, relation] : iface->relations(QAccessible::Label))
        names << other->text(QAccessible::Name);
    return names;
}

}  // namespace

// The fields of a compose window as a screen reader finds them: the lists by
// their captions, the attachment field by what it is and what it holds.
void TestComposeWindows::screenReadersGetCaptionsAndValues()
{
    Harness h;
    h.base->post(FixtureBase::General, "JOHN DOE", "SYSOP", "Lunch", "Hello");
    QVERIFY(h.open());
    MSGAdd* compose = OpenNewMessage(*h.window, h.hooks.Compose, FixtureBase::General, QStringLiteral("SYSOP"));
    QVERIFY(compose);
    QVERIFY(QTest::qWaitForWindowExposed(compose));
    QCOMPARE(LabelledBy(compose->ccNames()), QStringList{"CC:"});
    QCOMPARE(LabelledBy(compose->tagLineList()), QStringList{"Taglines:"});
    // A list is named by its caption, its value is the entry shown.
    compose->ccNames()->addItem(QStringLiteral("ann@x.org"));
    for (const auto& [list, name, value] : {std::tuple<QComboBox*, const char*, const char*>{compose->ccNames(), "CC", "ann@x.org"},
                                            {compose->tagLineList(), "Taglines", "(None)"}}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Name), QLatin1String(name));
        QCOMPARE(iface->text(QAccessible::Value), QLatin1String(value));
        QVERIFY(iface->actionInterface() && iface->actionInterface()->actionNames().contains(
                                                QAccessibleActionInterface::showMenuAction()));
    }

    const QString file = h.env.path(QStringLiteral("notes.txt"));
    h.boxes().queueFileName(file);
    QTest::mouseClick(compose->button(QStringLiteral("Image1_2")), Qt::LeftButton);
    QAccessibleInterface* attachment = QAccessible::queryAccessibleInterface(compose->attachmentName());
    QCOMPARE(attachment->text(QAccessible::Name), QStringLiteral("Attachment"));
    QCOMPARE(attachment->text(QAccessible::Description), QStringLiteral("notes.txt"));
    h.boxes().queueFileName(QString());
    QTest::mouseClick(compose->button(QStringLiteral("Image1_2")), Qt::LeftButton);
    QCOMPARE(attachment->text(QAccessible::Description), QString());
    compose->setAttribute(Qt::WA_DeleteOnClose, false);
    delete compose;

    // A forward's conference list too.
    h.click(QStringLiteral("A1"));
    QVERIFY(h.show(QStringLiteral("Lunch")) >= 0);
    MSGReply* forward = OpenReplyWindow(*h.window, h.hooks.Compose, ComposeKind::Forward, QStringLiteral("12/12/26 10:30"));
    QVERIFY(forward);
    QVERIFY(QTest::qWaitForWindowExposed(forward));
    for (QComboBox* list : forward->findChildren<QComboBox*>())
        if (list->isVisible())
            QVERIFY2(!LabelledBy(list).isEmpty(), qPrintable(list->objectName()));
    QCOMPARE(LabelledBy(forward->tagLineList()), QStringList{"Taglines:"});
    forward->setAttribute(Qt::WA_DeleteOnClose, false);
    delete forward;
}

// A new window takes typing at once: the body has the focus with the caret
// where the set-up put it (above the quote in the Exchange style), or, for a
// new message without a recipient, the To field.
void TestComposeWindows::newWindowsTakeTyping_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("exchange");
    QTest::newRow("new message") << int(ComposeKind::New) << false;
    QTest::newRow("reply, Exchange style") << int(ComposeKind::Reply) << true;
    QTest::newRow("reply, WrenMSG style") << int(ComposeKind::Reply) << false;
    QTest::newRow("forward") << int(ComposeKind::Forward) << true;
    QTest::newRow("edit") << int(ComposeKind::Edit) << false;
}

void TestComposeWindows::newWindowsTakeTyping()
{
    QFETCH(int, kind);
    QFETCH(bool, exchange);
    Harness h;
    h.base->post(FixtureBase::General, "JOHN DOE", "SYSOP", "Lunch", "Hello there\nSecond line");
    QVERIFY(h.open());
    SettingsValues& s = h.window->state().Settings;
    s.QuoteExchangeStyle = exchange;
    s.QuoteWrenStyle = !exchange;
    s.QuoteWildcatStyle = false;
    s.NoQuote = false;
    s.QuotingOn = true;
    h.click(QStringLiteral("A1"));
    QVERIFY(h.show(QStringLiteral("Lunch")) >= 0);

    ComposeWindow* window = nullptr;
    int caret = -1;
    if (ComposeKind(kind) == ComposeKind::New) {
        window = OpenNewMessage(*h.window, h.hooks.Compose, FixtureBase::General, QStringLiteral("SYSOP"));
    } else {
        const QString date = CellText(h.window->model()->row(0), ColDateTime);
        caret = PrepareReplyWindow(h.window->server(), h.window->pages(), ComposeKind(kind), h.window->state(), date,
                                   h.window->now())
                    .Caret;
        window = OpenReplyWindow(*h.window, h.hooks.Compose, ComposeKind(kind), date);
    }
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTextEdit* editor = window->editor();
    const QString before = editor->toPlainText();
    if (ComposeKind(kind) == ComposeKind::New) {
        QCOMPARE(QApplication::focusWidget(), window->toText());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ann"));
        QCOMPARE(window->toText()->text(), QStringLiteral("Ann"));
    } else {
        QCOMPARE(QApplication::focusWidget(), editor);
        if (caret < 0)
            caret = int(before.size());
        QCOMPARE(editor->textCursor().position(), caret);
        QTest::keyClicks(editor, QStringLiteral("Typed"));
        QCOMPARE(editor->toPlainText(), before.left(caret) + QStringLiteral("Typed") + before.mid(caret));
    }
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    delete window;
}

QTEST_MAIN(TestComposeWindows)
#include "tst_composewindows.moc"
