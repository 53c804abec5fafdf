// The message-box implementation of the prompts, installed as main() installs it.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/ui/widgetprompts.h"

using namespace wren;

// Uses QTEST_MAIN, which gives a full QApplication, because the boxes are real modal QMessageBox
// windows, answered from a timer while the call that shows them blocks.
class PromptsWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void linkingAloneInstallsNothing();
    void messageBoxShowsTextTitleAndAnswers();

private:
    WidgetPrompts messageBoxes_;
};

// Constructing the WidgetPrompts member registers nothing. Only an InstalledPrompts object makes
// it current, and only while that object lives; afterwards prompts() is no longer a WidgetPrompts.
void PromptsWidgetsTest::linkingAloneInstallsNothing()
{
    QVERIFY(dynamic_cast<WidgetPrompts*>(&prompts()) == nullptr);
    {
        InstalledPrompts installed(messageBoxes_);
        QCOMPARE(&prompts(), static_cast<Prompts*>(&messageBoxes_));
    }
    QVERIFY(dynamic_cast<WidgetPrompts*>(&prompts()) == nullptr);
}

namespace {
// Waits for the next modal box, records it and presses the given button.
struct BoxAnswerer {
    QString title, text, details;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Posts a zero-delay timer that fires inside the modal box's event loop. If no modal
    // QMessageBox is up yet, the timer posts itself again. It must therefore be armed before the
    // blocking messageBox call, or nothing would answer the box.
    void pressWhenShown(QMessageBox::StandardButton button)
    {
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                pressWhenShown(button);
                return;
            }
            title = box->windowTitle();
            text = box->text();
            details = box->detailedText();
            icon = box->icon();
            // defaultButton() gives a push button; standardButton maps it back to the enum so the
            // test can compare it.
            defaultButton = box->standardButton(box->defaultButton());
            // The click ends the modal loop, and that button becomes the answer the blocked
            // messageBox call returns.
            box->button(button)->click();
        });
    }
};
}  // namespace

// The application name is set first because the first box passes an empty title and is expected to
// show that name instead. For a Yes/No question the default button must be Yes.
void PromptsWidgetsTest::messageBoxShowsTextTitleAndAnswers()
{
    QCoreApplication::setApplicationName(QStringLiteral("WrenMSG"));
    InstalledPrompts installed(messageBoxes_);
    BoxAnswerer answerer;

    answerer.pressWhenShown(QMessageBox::No);
    QCOMPARE(prompts().messageBox("Delete it?", "", PromptIcon::Question, PromptButtons::YesNo), PromptAnswer::No);
    QCOMPARE(answerer.title, QStringLiteral("WrenMSG"));
    QCOMPARE(answerer.text, QStringLiteral("Delete it?"));
    QCOMPARE(answerer.icon, QMessageBox::Question);
    QCOMPARE(answerer.defaultButton, QMessageBox::Yes);

    answerer.pressWhenShown(QMessageBox::Ok);
    QCOMPARE(prompts().messageBox("Done", "Own title", PromptIcon::Critical, PromptButtons::Ok), PromptAnswer::Ok);
    QCOMPARE(answerer.title, QStringLiteral("Own title"));
    QCOMPARE(answerer.icon, QMessageBox::Critical);

    answerer.pressWhenShown(QMessageBox::Cancel);
    QCOMPARE(prompts().messageBox("Save?", "T", PromptIcon::Warning, PromptButtons::YesNoCancel),
             PromptAnswer::Cancel);
    QCOMPARE(answerer.icon, QMessageBox::Warning);

    answerer.pressWhenShown(QMessageBox::Ok);
    // detailedInfoBox puts its third argument in the box's expandable details, not in its main
    // text, and shows the Information icon.
    prompts().detailedInfoBox("Unable", "Ending", "/base.wcdb\nthe file does not exist");
    QCOMPARE(answerer.text, QStringLiteral("Unable"));
    QCOMPARE(answerer.details, QStringLiteral("/base.wcdb\nthe file does not exist"));
    QCOMPARE(answerer.icon, QMessageBox::Information);
}

QTEST_MAIN(PromptsWidgetsTest)
#include "tst_prompts_widgets.moc"
