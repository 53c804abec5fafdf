#include "client/spelling/spellingcheckerform.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "client/spelling/spellingdictionariesdialog.h"
#include "client/spelling/spellingoptionsdialog.h"
#include "client/core/settingsstore.h"
#include "common/ui/windowhelpers.h"
#include "common/ui/prompts.h"

namespace wren {

namespace {

const char* const kToolCaptions[] = {"&Ignore", "I&gnore All", "&Change", "C&hange All", "&Add",
                                     "&Suggest", "&Undo", "&Options", "&Dictionaries", "Ca&ncel"};

}  // namespace

QString SpellingCheckerForm::ProblemCaption(SpellReportKind kind)
{
    switch (kind) {
    case SpellReportKind::NotInDictionary:
        return QStringLiteral("Not in dictionary:");
    case SpellReportKind::ContainsDigits:
        return QStringLiteral("Contains digits:");
    case SpellReportKind::MixedCase:
        return QStringLiteral("Mixed case:");
    case SpellReportKind::DoubledWord:
        return QStringLiteral("Doubled word:");
    case SpellReportKind::Capitalization:
        return QStringLiteral("Capitalization:");
    case SpellReportKind::ConsiderChanging:
        return QStringLiteral("Consider changing:");
    default:
        return {};
    }
}

SpellingCheckerForm::SpellingCheckerForm(const SpellingCheckerSetup& setup, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), setup_(setup)
{
    setWindowTitle(QStringLiteral("WrenMSG Spellchecker"));
    setModal(true);
    setup_.Engine.MainDictionaries = SpellingEngine::MainDictionariesFor(setup_.DictionaryIndex);
    {
        BusyCursor busy;
        engine_ = std::make_unique<SpellingEngine>(setup_.Engine);
    }
    buildControls();
}

SpellingCheckerForm::~SpellingCheckerForm() = default;

void SpellingCheckerForm::buildControls()
{
    auto* errors = new QGroupBox(QStringLiteral("\"Spelling Errors\""), this);
    auto* grid = new QGridLayout(errors);
    problemLabel_ = new QLabel(ProblemCaption(SpellReportKind::NotInDictionary), errors);
    problemBox_ = new QLineEdit(errors);
    problemBox_->setReadOnly(true);
    problemBox_->setObjectName(QStringLiteral("ProblemWord"));
    changeTo_ = new QLineEdit(errors);
    changeTo_->setObjectName(QStringLiteral("ChangeTo"));
    suggestions_ = new QListWidget(errors);
    suggestions_->setObjectName(QStringLiteral("Suggestions"));
    addWordsTo_ = new QComboBox(errors);
    addWordsTo_->setObjectName(QStringLiteral("AddWordsTo"));
    auto* changeLabel = new QLabel(QStringLiteral("Change to:"), errors);
    changeLabel->setBuddy(changeTo_);
    auto* suggestionsLabel = new QLabel(QStringLiteral("Suggestions:"), errors);
    auto* addLabel = new QLabel(QStringLiteral("Add words to:"), errors);
    grid->addWidget(problemLabel_, 0, 0);
    grid->addWidget(problemBox_, 0, 1);
    grid->addWidget(changeLabel, 1, 0);
    grid->addWidget(changeTo_, 1, 1);
    grid->addWidget(suggestionsLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(suggestions_, 2, 1);
    grid->addWidget(addLabel, 3, 0);
    grid->addWidget(addWordsTo_, 3, 1);
    suggestions_->setFixedHeight(suggestions_->fontMetrics().height() * 6);
    errors->setMinimumWidth(problemBox_->fontMetrics().averageCharWidth() * 48);

    auto* toolsBox = new QGroupBox(QStringLiteral("\"Spell Check Tools\""), this);
    auto* toolGrid = new QGridLayout(toolsBox);
    for (int i = 0; i < 10; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(kToolCaptions[i]), toolsBox);
        button->setAutoDefault(false);
        tools_.push_back(button);
        toolGrid->addWidget(button, i / 2, i % 2);
    }
    toolButton(SpellTool::ChangeAll)->setEnabled(false);
    toolButton(SpellTool::Change)->setDefault(true);

    checkTextBox_ = new QTextEdit(this);
    checkTextBox_->setObjectName(QStringLiteral("CheckTextBox"));
    // The user sees the text and the word in it but cannot edit or select.
    checkTextBox_->setReadOnly(true);
    checkTextBox_->setTextInteractionFlags(Qt::NoTextInteraction);
    checkTextBox_->setFocusPolicy(Qt::NoFocus);
    checkTextBox_->setLineWrapMode(QTextEdit::WidgetWidth);
    checkTextBox_->setFixedHeight(checkTextBox_->fontMetrics().lineSpacing() * 8);

    auto* top = new QHBoxLayout;
    top->addWidget(errors, 1);
    top->addWidget(toolsBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(checkTextBox_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(problemBox_, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(changeTo_, &QLineEdit::textChanged, this, [this](const QString& text) {
        engine_->SetReplacementWord(text);
        updateButtons();
    });
    connect(suggestions_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            changeTo_->setText(text);
    });
    connect(suggestions_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { changeTo_->setText(item->text()); });
    connect(suggestions_, &QListWidget::itemDoubleClicked, this, &SpellingCheckerForm::onSuggestionDoubleClicked);

    connect(toolButton(SpellTool::Ignore), &QPushButton::clicked, this, &SpellingCheckerForm::onIgnore);
    connect(toolButton(SpellTool::IgnoreAll), &QPushButton::clicked, this, &SpellingCheckerForm::onIgnoreAll);
    connect(toolButton(SpellTool::Change), &QPushButton::clicked, this, &SpellingCheckerForm::onChange);
    connect(toolButton(SpellTool::ChangeAll), &QPushButton::clicked, this, &SpellingCheckerForm::onChangeAll);
    connect(toolButton(SpellTool::Add), &QPushButton::clicked, this, &SpellingCheckerForm::onAdd);
    connect(toolButton(SpellTool::Suggest), &QPushButton::clicked, this, &SpellingCheckerForm::onSuggest);
    connect(toolButton(SpellTool::Undo), &QPushButton::clicked, this, &SpellingCheckerForm::onUndo);
    connect(toolButton(SpellTool::Options), &QPushButton::clicked, this, &SpellingCheckerForm::onOptions);
    connect(toolButton(SpellTool::Dictionaries), &QPushButton::clicked, this, &SpellingCheckerForm::onDictionaries);
    connect(toolButton(SpellTool::Cancel), &QPushButton::clicked, this, &QDialog::reject);
}

QPushButton* SpellingCheckerForm::toolButton(SpellTool tool) const
{
    return tools_[size_t(tool)];
}

void SpellingCheckerForm::setCheckText(const QString& text)
{
    checkTextBox_->setPlainText(text);
}

QString SpellingCheckerForm::checkText() const
{
    return checkTextBox_->toPlainText();
}

void SpellingCheckerForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (activated_)
        return;
    activated_ = true;
    CentreOnOwner(this);
    // Start once the window is on screen, as its first activation.
    QMetaObject::invokeMethod(this, &SpellingCheckerForm::startCheck, Qt::QueuedConnection);
}

void SpellingCheckerForm::startCheck()
{
    {
        BusyCursor busy;
        QCoreApplication::processEvents();
        if (setup_.Settings)
            engine_->SetOptions(GetSpellingPresets(*setup_.Settings));
    }
    if (!engine_->IsReady()) {
        prompts().messageBox(QStringLiteral("The spelling dictionary %1 could not be found.")
                                 .arg(setup_.Engine.MainDictionaries.join(QStringLiteral(", "))),
                             windowTitle(), PromptIcon::Information, PromptButtons::Ok, this);
        reject();
        return;
    }
    SpellReports reports;
    {
        BusyCursor busy;
        startText_ = checkText();
        fillUserDictionaries();
        finished_ = false;
        reports = engine_->Start(startText_);
        QCoreApplication::processEvents();
    }
    handleReports(reports);
}

void SpellingCheckerForm::handleReports(const SpellReports& reports)
{
    for (const SpellReport& r : reports) {
        if (IsTextChange(r.Kind))
            mirrorChange(r);
        else if (r.Kind == SpellReportKind::EndOfText)
            finished_ = true;
        else
            showProblem(r);
    }
    updateButtons();
}

void SpellingCheckerForm::showProblem(const SpellReport& r)
{
    problemLabel_->setText(ProblemCaption(r.Kind));
    problemBox_->setText(r.Word);
    switch (r.Kind) {
    case SpellReportKind::NotInDictionary:
    case SpellReportKind::ContainsDigits:
        changeTo_->setText(r.Replacement);
        selectWord(r.Position, r.Word.size());
        makeSuggestions();
        // A word shown again after Undo or a change of options counts once.
        if (r.Kind == SpellReportKind::NotInDictionary) {
            const QString key = QString::number(r.Position) + QLatin1Char(':') + r.Word;
            if (!countedErrors_.contains(key)) {
                countedErrors_.insert(key);
                ++errorCount_;
            }
        }
        break;
    case SpellReportKind::DoubledWord:
        changeTo_->clear();
        suggestions_->clear();
        selectWord(r.Position, r.Word.size());
        // Cleared only by deleting the word.
        doubled_ = true;
        break;
    default:  // mixed case, capitalization, consider changing
        changeTo_->setText(r.Replacement);
        suggestions_->clear();
        selectWord(r.Position, r.Word.size());
        break;
    }
}

void SpellingCheckerForm::mirrorChange(const SpellReport& r)
{
    QTextCursor cursor(checkTextBox_->document());
    cursor.setPosition(int(r.Position));
    cursor.setPosition(int(r.Position + r.Word.size()), QTextCursor::KeepAnchor);
    cursor.insertText(r.Replacement);
    changes_.push_back(r);
}

void SpellingCheckerForm::selectWord(qsizetype position, qsizetype length)
{
    QTextCursor cursor(checkTextBox_->document());
    cursor.setPosition(int(position));
    cursor.setPosition(int(position + length), QTextCursor::KeepAnchor);
    checkTextBox_->setTextCursor(cursor);
    checkTextBox_->ensureCursorVisible();
}

void SpellingCheckerForm::makeSuggestions()
{
    BusyCursor busy;
    suggestions_->clear();
    const QStringList list = engine_->Suggest(changeTo_->text());
    suggestions_->addItems(list);
    if (!list.isEmpty())
        suggestions_->setCurrentRow(0);
}

void SpellingCheckerForm::fillUserDictionaries()
{
    addWordsTo_->clear();
    addWordsTo_->addItems(engine_->UserDictionaries());
    if (addWordsTo_->count() > 0)
        addWordsTo_->setCurrentIndex(0);
}

void SpellingCheckerForm::updateButtons()
{
    const bool shown = !problemBox_->text().isEmpty();
    const bool hasReplacement = !changeTo_->text().isEmpty();
    toolButton(SpellTool::Ignore)->setEnabled(!finished_);
    toolButton(SpellTool::IgnoreAll)->setEnabled(!finished_ && !doubled_);
    toolButton(SpellTool::Change)->setEnabled(!finished_ && shown);
    toolButton(SpellTool::Change)->setText(hasReplacement ? QStringLiteral("Change") : QStringLiteral("Delete"));
    toolButton(SpellTool::ChangeAll)->setEnabled(!finished_ && shown && hasReplacement && !doubled_);
    toolButton(SpellTool::Add)->setEnabled(shown && addWordsTo_->count() > 0 && !finished_ && !doubled_);
    toolButton(SpellTool::Suggest)->setEnabled(
        shown && engine_->CurrentWordEncodedLength() < SpellingEngine::kMaxSuggestLength && !finished_ && !doubled_);
    toolButton(SpellTool::Undo)->setEnabled(engine_->CanUndo() && !finished_);
    if (!finished_)
        return;
    toolButton(SpellTool::Cancel)->setText(QStringLiteral("Close"));
    if (summaryShown_)
        return;
    summaryShown_ = true;
    prompts().messageBox(QStringLiteral("Spell check finished.\n Word Count: %1 Spelling Errors: %2 Replaced: %3")
                             .arg(engine_->WordsChecked())
                             .arg(errorCount_)
                             .arg(engine_->ReplacementsMade()),
                         QStringLiteral("Spell check complete"), PromptIcon::Information, PromptButtons::Ok, this);
}

void SpellingCheckerForm::onIgnore()
{
    handleReports(engine_->Ignore());
}

void SpellingCheckerForm::onIgnoreAll()
{
    handleReports(engine_->IgnoreAll());
}

void SpellingCheckerForm::onChange()
{
    if (!changeTo_->text().isEmpty()) {
        handleReports(engine_->Change());
        return;
    }
    doubled_ = false;
    handleReports(engine_->Delete());
}

void SpellingCheckerForm::onChangeAll()
{
    handleReports(engine_->ChangeAll());
}

void SpellingCheckerForm::onAdd()
{
    const int index = addWordsTo_->currentIndex();
    if (index < 0) {
        prompts().messageBox(QStringLiteral("No user dictionary selected."), QString(), PromptIcon::None,
                             PromptButtons::Ok, this);
        return;
    }
    const SpellReports reports = engine_->AddCurrentWord(index);
    if (reports.empty() && engine_->HasProblem()) {
        prompts().messageBox(QStringLiteral("The word could not be added to %1.").arg(addWordsTo_->currentText()),
                             windowTitle(), PromptIcon::Information, PromptButtons::Ok, this);
    }
    updateButtons();
    handleReports(reports);
}

void SpellingCheckerForm::onSuggest()
{
    makeSuggestions();
    updateButtons();
}

void SpellingCheckerForm::onUndo()
{
    const SpellReports reports = engine_->Undo();
    updateButtons();
    handleReports(reports);
}

void SpellingCheckerForm::onOptions()
{
    SpellingOptionsDialog dialog(engine_->Options(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    engine_->SetOptions(dialog.options());
    // The current word is judged again by the new options.
    if (engine_->HasProblem())
        handleReports(engine_->Recheck());
}

void SpellingCheckerForm::onDictionaries()
{
    SpellingDictionariesDialog dialog(*engine_, this);
    dialog.exec();
    fillUserDictionaries();
    if (engine_->HasProblem())
        handleReports(engine_->Recheck());
    else
        updateButtons();
}

void SpellingCheckerForm::onSuggestionDoubleClicked(QListWidgetItem* item)
{
    if (!engine_->HasProblem())
        return;
    changeTo_->setText(item->text());
    handleReports(engine_->Change());
}

void SpellingCheckerForm::done(int result)
{
    // The options go back to the settings however the window closes, so a
    // change made in the options dialog lasts.
    if (!presetsSaved_ && setup_.Settings) {
        presetsSaved_ = true;
        SetSpellingPresets(*setup_.Settings, engine_->Options());
    }
    QDialog::done(result);
}

}  // namespace wren
