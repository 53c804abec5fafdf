/*
 * Builds and fills the preview pane: a header holding the caption bar and a four-row grid of To,
 * From, Attach and Flags values, above a read-only plain-text view of the message. The value
 * labels are kept in fields_ by field name, so showField, fieldText and clear reach them by that
 * name. setText keeps the message's raw text and shows a display form of it.
 */
#include "client/browser/previewpane.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/browser/shownmessage.h"
#include "client/core/settingforms.h"
#include "common/server/servertext.h"
#include "common/ui/windowhelpers.h"

namespace wren {
namespace {

// Bold label for the field names in the grid's middle column.
QWidget* fieldLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("myMSGBar"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("PreviewHeader"));
    header_->setAutoFillBackground(true);
    auto* hv = new QVBoxLayout(header_);
    hv->setContentsMargins(0, 0, 4, 4);
    hv->setSpacing(2);
    caption_ = new QLabel(QStringLiteral("Current Conference ()"), header_);
    caption_->setObjectName(QStringLiteral("CaptionBar"));
    NameValueLabel(caption_, QStringLiteral("Current conference"));
    caption_->setAutoFillBackground(true);
    QPalette cp = caption_->palette();
    // The caption bar is white on navy; setAutoFillBackground lets the Window colour paint behind
    // the text.
    cp.setColor(QPalette::Window, QColor(0, 0, 128));
    cp.setColor(QPalette::WindowText, Qt::white);
    caption_->setPalette(cp);
    QFont cf = caption_->font();
    cf.setBold(true);
    caption_->setFont(cf);
    caption_->setContentsMargins(6, 2, 6, 2);
    hv->addWidget(caption_);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(4, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    const struct {
        const char* label;
        const char* name;
        const char* button;
        const char* what;  // what a screen reader calls the value
    } rows[4] = {{"To:", "To", "View the TO users WINS information", "To"},
                 {"From:", "From", "View the FROM users WINS information", "From"},
                 {"Attach:", "Attach", "Download Attachment", "Attachment"},
                 {"Flags:", "Flags", nullptr, "Flags"}};
    // Each row has an optional "…" tool button in column 0, the bold label in column 1 and the
    // selectable value in column 2. Each value label is named Preview plus the field, for example
    // PreviewTo.
    for (int r = 0; r < 4; ++r) {
        const QString field = QString::fromLatin1(rows[r].name);
        if (rows[r].button) {
            auto* b = new QToolButton(header_);
            b->setText(QStringLiteral("…"));
            b->setToolTip(QString::fromLatin1(rows[r].button));
            b->setAccessibleName(QString::fromLatin1(rows[r].button));
            b->setAutoRaise(true);
            // The Attach button starts disabled and gets no click handler here; the To and From
            // buttons emit userInformationRequested with their field name.
            if (field == QLatin1String("Attach"))
                b->setEnabled(false);  // the reader wires it to its attachment menu
            else
                connect(b, &QToolButton::clicked, this, [this, field] { emit userInformationRequested(field); });
            grid->addWidget(b, r, 0);
        }
        grid->addWidget(fieldLabel(QString::fromLatin1(rows[r].label), header_), r, 1);
        auto* value = new QLabel(header_);
        value->setObjectName(QStringLiteral("Preview") + field);
        NameValueLabel(value, QString::fromLatin1(rows[r].what));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        grid->addWidget(value, r, 2);
        fields_.insert(field, value);
    }
    // Only the value column stretches, so the labels and buttons keep their widths.
    grid->setColumnStretch(2, 1);
    urlButton_ = new QPushButton(QStringLiteral("URL's in this message"), header_);
    urlButton_->setObjectName(QStringLiteral("URLButton"));
    urlButton_->hide();
    // The URL button spans grid rows 0 and 1 in column 3 and starts hidden.
    grid->addWidget(urlButton_, 0, 3, 2, 1, Qt::AlignRight | Qt::AlignTop);
    hv->addLayout(grid);
    v->addWidget(header_);

    text_ = new QTextEdit(this);
    text_->setObjectName(QStringLiteral("Message"));
    text_->setProperty("tag", QStringLiteral("Preview Window"));
    text_->setAccessibleName(QStringLiteral("Message text"));
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    text_->setAcceptRichText(false);
    // Stretch 1 gives the text all the height the header does not take.
    v->addWidget(text_, 1);
}

void PreviewPane::setText(const QString& text)
{
    raw_ = text;
    // raw_ keeps the unchanged text for rawText; the view shows PreviewDisplayText of it and goes
    // back to the top.
    text_->setPlainText(PreviewDisplayText(text));
    text_->moveCursor(QTextCursor::Start);
}

void PreviewPane::showFields(const PreviewFields& fields)
{
    showField(QStringLiteral("To"), fields.PreviewTo);
    showField(QStringLiteral("From"), fields.PreviewFrom);
    showField(QStringLiteral("Attach"), ShownName(fields.PreviewAttachment));
    showField(QStringLiteral("Flags"), fields.PreviewFlags);
}

void PreviewPane::showField(const QString& name, const QString& value)
{
    // fields_.value gives nullptr for a name that is not one of the four fields.
    ShowValue(fields_.value(name), value);
}

QString PreviewPane::fieldText(const QString& name) const
{
    const QLabel* l = fields_.value(name);
    // An empty string for a name that is not one of the four fields.
    return l ? l->text() : QString();
}

void PreviewPane::clear()
{
    for (QLabel* l : std::as_const(fields_))
        ShowValue(l, QString());
    // Going through setText empties raw_ as well.
    setText(QString());
}

void PreviewPane::setCaption(const QString& text)
{
    ShowValue(caption_, text);
}

QString PreviewPane::caption() const
{
    return caption_->text();
}

void PreviewPane::applyLook(const SettingsValues& s)
{
    QPalette pal = text_->palette();
    pal.setColor(QPalette::Base, s.MsgBackColor);
    pal.setColor(QPalette::Text, s.MsgTextColor);
    text_->setPalette(pal);
    text_->setFont(MessageFont(s));
}

void PreviewPane::tintHeader()
{
    TintPanel(header_, QColor(236, 233, 216));
}

}  // namespace wren
