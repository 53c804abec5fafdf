// A program that links only the prompts registry must never block on a box.
#include <QTest>

#include "common/ui/prompts.h"

using namespace wren;

// Runs with nothing installed in the prompts registry, so every answer here comes from the
// registry's built-in fallback, which never waits for a person.
class PromptsFallbackTest : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutAsking();
    void replacementAndRestore();
};

// With no implementation installed, a box offering only Ok answers Ok. A question gets its
// refusing button: No for Yes/No, and Cancel whenever Cancel is offered. Dialogs come back as an
// empty string or an empty optional, so AskYesNo reads as false.
void PromptsFallbackTest::answersWithoutAsking()
{
    Prompts& p = prompts();
    QCOMPARE(p.messageBox("text", "", PromptIcon::Information, PromptButtons::Ok), PromptAnswer::Ok);
    QCOMPARE(p.messageBox("Delete?", "", PromptIcon::Question, PromptButtons::YesNo), PromptAnswer::No);
    QCOMPARE(p.messageBox("Go on?", "", PromptIcon::Question, PromptButtons::OkCancel), PromptAnswer::Cancel);
    QCOMPARE(p.messageBox("Save?", "", PromptIcon::Question, PromptButtons::YesNoCancel), PromptAnswer::Cancel);
    QVERIFY(!AskYesNo("Really?", "T"));
    QVERIFY(!p.inputBox("Name", "T", "x").has_value());
    QVERIFY(p.openFileName("T", "/", "*").isEmpty());
    QVERIFY(p.saveFileName("T", "a.txt", "*").isEmpty());
    QVERIFY(p.directory("T", "/").isEmpty());
    QVERIFY(!p.color(Qt::red).has_value());
    QVERIFY(!p.font(QFont()).has_value());
    // shellOpen reports failure rather than opening anything.
    QVERIFY(!p.shellOpen("https://example.org/"));
}

namespace {
// Replacement that answers Yes to every message box and counts them; each other dialog returns an
// empty result.
class AlwaysYes final : public Prompts {
public:
    int boxes = 0;
    PromptAnswer messageBox(const QString&, const QString&, PromptIcon, PromptButtons, QWidget*) override
    {
        ++boxes;
        return PromptAnswer::Yes;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&, QWidget*) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&, QWidget*) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, QWidget*) override { return {}; }
    QString directory(const QString&, const QString&, QWidget*) override { return {}; }
    std::optional<QColor> color(const QColor&, QWidget*) override { return {}; }
    std::optional<QFont> font(const QFont&, QWidget*) override { return {}; }
    bool shellOpen(const QString&) override { return false; }
};
}  // namespace

// After setPrompts(nullptr), prompts() again returns the object it returned before the
// replacement. So the stack object `yes` is not left registered once this function ends.
void PromptsFallbackTest::replacementAndRestore()
{
    Prompts* before = &prompts();
    AlwaysYes yes;
    setPrompts(&yes);
    QCOMPARE(&prompts(), static_cast<Prompts*>(&yes));
    QVERIFY(AskYesNo("Really?", "T"));
    InfoBox("done", "T");
    // Both AskYesNo and InfoBox go through messageBox, which makes two counted boxes.
    QCOMPARE(yes.boxes, 2);
    setPrompts(nullptr);
    QCOMPARE(&prompts(), before);
}

QTEST_GUILESS_MAIN(PromptsFallbackTest)
#include "tst_prompts_fallback.moc"
