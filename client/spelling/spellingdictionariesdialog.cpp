#include "client/spelling/spellingdictionariesdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/spelling/spellingengine.h"
#include "common/ui/prompts.h"

namespace wren {

namespace {

const QString kTitle = QStringLiteral("Dictionaries");

}  // namespace

QString SpellingDictionariesDialog::MainDictionaryCaption(const QString& name)
{
    if (name == QLatin1String("en_US"))
        return QStringLiteral("English (American) - en_US");
    if (name == QLatin1String("en_GB"))
        return QStringLiteral("English (British) - en_GB");
    return name;
}

SpellingDictionariesDialog::SpellingDictionariesDialog(SpellingEngine& engine, QWidget* parent)
    : QDialog(parent), engine_(engine)
{
    setWindowTitle(kTitle);
    QStringList main;
    for (const QString& name : engine_.MainDictionaries())
        main << MainDictionaryCaption(name);
    auto* mainLabel = new QLabel(QStringLiteral("Main dictionary: ") + main.join(QStringLiteral(", ")), this);

    auto* tabs = new QTabWidget(this);
    tabs->addTab(buildUserPage(), QStringLiteral("&User Dictionaries"));
    tabs->addTab(buildCorrectionPage(), QStringLiteral("&AutoCorrect"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mainLabel);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    fillDictionaries(0);
    fillCorrections();
    updateButtons();
}

QWidget* SpellingDictionariesDialog::buildUserPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    dictionaries_ = new QComboBox(page);
    newDictionary_ = new QPushButton(QStringLiteral("&New..."), page);
    words_ = new QListWidget(page);
    words_->setSortingEnabled(true);
    wordBox_ = new QLineEdit(page);
    addWord_ = new QPushButton(QStringLiteral("Add &Word"), page);
    removeWord_ = new QPushButton(QStringLiteral("&Remove Word"), page);
    grid->addWidget(new QLabel(QStringLiteral("Dictionary:"), page), 0, 0);
    grid->addWidget(dictionaries_, 0, 1);
    grid->addWidget(newDictionary_, 0, 2);
    grid->addWidget(words_, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Word:"), page), 2, 0);
    grid->addWidget(wordBox_, 2, 1);
    grid->addWidget(addWord_, 2, 2);
    grid->addWidget(removeWord_, 3, 2);

    connect(dictionaries_, &QComboBox::currentIndexChanged, this, [this] {
        fillWords();
        updateButtons();
    });
    connect(words_, &QListWidget::currentTextChanged, this, [this] { updateButtons(); });
    connect(wordBox_, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(addWord_, &QPushButton::clicked, this, &SpellingDictionariesDialog::onAddWord);
    connect(removeWord_, &QPushButton::clicked, this, &SpellingDictionariesDialog::onRemoveWord);
    connect(newDictionary_, &QPushButton::clicked, this, &SpellingDictionariesDialog::onNewDictionary);
    return page;
}

QWidget* SpellingDictionariesDialog::buildCorrectionPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    corrections_ = new QTreeWidget(page);
    corrections_->setColumnCount(3);
    corrections_->setHeaderLabels({QStringLiteral("Misspelling"), QStringLiteral("Correction"), QStringLiteral("From")});
    corrections_->setRootIsDecorated(false);
    corrections_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    wrongBox_ = new QLineEdit(page);
    rightBox_ = new QLineEdit(page);
    addCorrection_ = new QPushButton(QStringLiteral("A&dd Correction"), page);
    removeCorrection_ = new QPushButton(QStringLiteral("Remove &Correction"), page);
    grid->addWidget(corrections_, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Misspelling:"), page), 1, 0);
    grid->addWidget(wrongBox_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Correction:"), page), 2, 0);
    grid->addWidget(rightBox_, 2, 1);
    grid->addWidget(addCorrection_, 1, 2);
    grid->addWidget(removeCorrection_, 2, 2);

    connect(corrections_, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(wrongBox_, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(rightBox_, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(addCorrection_, &QPushButton::clicked, this, &SpellingDictionariesDialog::onAddCorrection);
    connect(removeCorrection_, &QPushButton::clicked, this, &SpellingDictionariesDialog::onRemoveCorrection);
    return page;
}

void SpellingDictionariesDialog::fillDictionaries(int select)
{
    const QSignalBlocker block(dictionaries_);
    dictionaries_->clear();
    dictionaries_->addItems(engine_.UserDictionaries());
    dictionaries_->setCurrentIndex(select < dictionaries_->count() ? select : 0);
    fillWords();
}

void SpellingDictionariesDialog::fillWords()
{
    words_->clear();
    words_->addItems(engine_.UserDictionaryWords(dictionaries_->currentIndex()));
}

void SpellingDictionariesDialog::fillCorrections()
{
    corrections_->clear();
    for (const AutoCorrectEntry& e : engine_.AutoCorrectEntries()) {
        auto* item = new QTreeWidgetItem(corrections_);
        item->setText(0, e.Wrong);
        item->setText(1, e.Right);
        item->setText(2, e.Shipped ? QStringLiteral("WrenMSG") : QStringLiteral("You"));
        item->setData(0, Qt::UserRole, e.Shipped);
    }
}

void SpellingDictionariesDialog::updateButtons()
{
    const bool haveDictionary = dictionaries_->currentIndex() >= 0;
    newDictionary_->setEnabled(!engine_.UserDictionaries().isEmpty());
    addWord_->setEnabled(haveDictionary && !wordBox_->text().trimmed().isEmpty());
    removeWord_->setEnabled(haveDictionary && words_->currentItem() != nullptr);
    addCorrection_->setEnabled(ValidAutoCorrectEntry(wrongBox_->text(), rightBox_->text()));
    const QTreeWidgetItem* current = corrections_->currentItem();
    removeCorrection_->setEnabled(current && !current->data(0, Qt::UserRole).toBool());
}

void SpellingDictionariesDialog::onAddWord()
{
    const QString word = wordBox_->text().trimmed();
    if (!engine_.AddToUserDictionary(word, dictionaries_->currentIndex())) {
        prompts().messageBox(QStringLiteral("\"%1\" could not be added to %2.").arg(word, dictionaries_->currentText()),
                             kTitle, PromptIcon::Information, PromptButtons::Ok, this);
        return;
    }
    wordBox_->clear();
    fillWords();
    updateButtons();
}

void SpellingDictionariesDialog::onRemoveWord()
{
    const QListWidgetItem* item = words_->currentItem();
    if (!item)
        return;
    engine_.RemoveFromUserDictionary(item->text(), dictionaries_->currentIndex());
    fillWords();
    updateButtons();
}

void SpellingDictionariesDialog::onNewDictionary()
{
    const auto name = prompts().inputBox(QStringLiteral("Name of the new user dictionary:"),
                                         QStringLiteral("New User Dictionary"), QString(), this);
    if (!name || name->trimmed().isEmpty())
        return;
    const int index = engine_.CreateUserDictionary(*name);
    if (index < 0) {
        prompts().messageBox(QStringLiteral("The dictionary \"%1\" could not be created.").arg(name->trimmed()), kTitle,
                             PromptIcon::Information, PromptButtons::Ok, this);
        return;
    }
    fillDictionaries(index);
    updateButtons();
}

void SpellingDictionariesDialog::onAddCorrection()
{
    if (!engine_.AddAutoCorrect(wrongBox_->text(), rightBox_->text())) {
        prompts().messageBox(QStringLiteral("The correction could not be kept."), kTitle, PromptIcon::Information,
                             PromptButtons::Ok, this);
        return;
    }
    wrongBox_->clear();
    rightBox_->clear();
    fillCorrections();
    updateButtons();
}

void SpellingDictionariesDialog::onRemoveCorrection()
{
    const QTreeWidgetItem* item = corrections_->currentItem();
    if (!item)
        return;
    engine_.RemoveAutoCorrect(item->text(0));
    fillCorrections();
    updateButtons();
}

}  // namespace wren
