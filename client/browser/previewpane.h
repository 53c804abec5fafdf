// PreviewPane: the lower right of the main window. The header panel (the
// caption bar, the To, From, Attach and Flags fields with their buttons, the
// URL button) above the message's text.
#pragma once

#include <QHash>
#include <QWidget>

#include "client/core/mainstate.h"

class QLabel;
class QPushButton;
class QTextEdit;

namespace wren {

class PreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPane(QWidget* parent = nullptr);

    // The text as the message holds it; the pane shows it made readable.
    void setText(const QString& text);
    QString rawText() const { return raw_; }
    void showFields(const PreviewFields& fields);
    // One header field: "To", "From", "Attach" or "Flags".
    void showField(const QString& name, const QString& value);
    QString fieldText(const QString& name) const;
    void clear();  // the fields and the text
    void setCaption(const QString& text);
    QString caption() const;
    // The text's font and colours; the header's tint unless plain.
    void applyLook(const SettingsValues& settings);
    void tintHeader();

    QWidget* header() const { return header_; }
    QTextEdit* text() const { return text_; }

signals:
    // A To or From button: the user editor for that name.
    void userInformationRequested(const QString& field);

private:
    QWidget* header_ = nullptr;
    QLabel* caption_ = nullptr;
    QHash<QString, QLabel*> fields_;
    QPushButton* urlButton_ = nullptr;
    QTextEdit* text_ = nullptr;
    QString raw_;
};

}  // namespace wren
