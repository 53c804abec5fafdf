#include "client/spelling/spellingoptionsdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace wren {

SpellingOptionsDialog::SpellingOptionsDialog(const SpellingOptions& options, QWidget* parent)
    : QDialog(parent), initial_(options)
{
    setWindowTitle(QStringLiteral("Spelling Options"));
    auto* layout = new QVBoxLayout(this);
    auto* checking = new QGroupBox(QStringLiteral("Checking"), this);
    auto* suggesting = new QGroupBox(QStringLiteral("Suggestions"), this);
    auto* checkingLayout = new QVBoxLayout(checking);
    auto* suggestingLayout = new QVBoxLayout(suggesting);
    for (const SpellingOptionInfo& info : SpellingOptionTable()) {
        const bool suggestion = info.Member == &SpellingOptions::Phonetic ||
                                info.Member == &SpellingOptions::Typographical ||
                                info.Member == &SpellingOptions::SplitWords;
        auto* box = new QCheckBox(QString::fromLatin1(info.Caption), suggestion ? suggesting : checking);
        box->setObjectName(QString::fromLatin1(info.Name));
        box->setChecked(options.*info.Member);
        (suggestion ? suggestingLayout : checkingLayout)->addWidget(box);
        boxes_.push_back(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(checking);
    layout->addWidget(suggesting);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

SpellingOptions SpellingOptionsDialog::options() const
{
    SpellingOptions result = initial_;
    const auto& table = SpellingOptionTable();
    for (size_t i = 0; i < table.size(); ++i)
        result.*table[i].Member = boxes_[i]->isChecked();
    return result;
}

}  // namespace wren
