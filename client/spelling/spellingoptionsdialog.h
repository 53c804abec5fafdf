// The spelling options dialog: the engine's ten options as check boxes.
#pragma once

#include <QDialog>
#include <vector>

#include "client/spelling/spellingoptions.h"

class QCheckBox;

namespace wren {

class SpellingOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SpellingOptionsDialog(const SpellingOptions& options, QWidget* parent = nullptr);

    // The options as the boxes show them.
    SpellingOptions options() const;
    // The box of option number index in the stored order.
    QCheckBox* checkBox(int index) const { return boxes_[size_t(index)]; }

private:
    SpellingOptions initial_;
    std::vector<QCheckBox*> boxes_;
};

}  // namespace wren
