/*
 * Builds the reply window, one ComposeWindow subclass for replies, forwards and edits, all sharing
 * the reply placement settings. The constructor makes To, From and Subject read-only, renames
 * several widgets, and adds a PAB tool plus a hidden EDITING label and a hidden conference list.
 * applySetup runs the base set-up, then shows those extras as the set-up asks. When the list
 * shows, it is filled, and chooseConference sets forwardConf_ and the private and receipt boxes
 * from that conference's description. composed and afterSent put forwardConf_ in place of the
 * target conference only while the list is visible.
 */
#include "client/compose/msgreply.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "client/messages/mainview.h"
#include "client/startup/startupstate.h"
#include "client/compose/composehooks.h"
#include "client/core/commandnames.h"
#include "common/text/textutil.h"
#include "common/ui/windowhelpers.h"

namespace wren {

MSGReply::MSGReply(MainView& main, const ComposeHooks& hooks, ComposeKind kind)
    : ComposeWindow(main, hooks, kind, SettingName::ReplyWindow)
{
    setObjectName(QStringLiteral("MSGReply"));
    setWindowTitle(QStringLiteral("Replying to"));
    // The base applySetup sets read-only again from FieldsEditable, so this holds only until a
    // set-up is applied.
    for (QLineEdit* e : {toText(), fromText(), subjectText()})
        e->setReadOnly(true);
    privateBox()->setText(QStringLiteral("Pvt"));
    receiptBox()->setText(QStringLiteral("Receipt"));
    attachmentCaption()->setObjectName(QStringLiteral("myLabel"));
    tagLineList()->setObjectName(QStringLiteral("Combo2"));

    editing_ = new QLabel(QStringLiteral("EDITING"), panel());
    editing_->setObjectName(QStringLiteral("Label4_0"));
    editing_->setAlignment(Qt::AlignCenter);
    editing_->setFrameShape(QFrame::Box);
    editing_->setAutoFillBackground(true);
    QPalette pal = editing_->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::green);
    editing_->setPalette(pal);
    QFont bold = editing_->font();
    bold.setBold(true);
    editing_->setFont(bold);
    editing_->hide();
    // Row 5, column 0 is the cell the base grid leaves free, left of the option boxes.
    panelGrid()->addWidget(editing_, 5, 0);

    label5_ = new QLabel(QStringLiteral("Conf:"), panel());
    label5_->setObjectName(QStringLiteral("Label5"));
    combo1_ = new QComboBox(panel());
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setAccessibleName(QStringLiteral("Conference"));
    label5_->setBuddy(combo1_);
    // The three boxes fill positions 0 to 2 and the stretch sits at 3, so Conf: and the list land
    // after the boxes and before the stretch; the list's stretch of 1 lets it widen.
    optionRow()->insertWidget(3, label5_);
    optionRow()->insertWidget(4, combo1_, 1);
    label5_->hide();
    combo1_->hide();
    connect(combo1_, &QComboBox::activated, this, &MSGReply::chooseConference);

    if (QAction* spell = tool(CommandName::ABSpell))
        spell->setToolTip(QStringLiteral("Spell check"));
    QAction* pab = addOwnTool(CommandName::ABPAB, QStringLiteral("PA&B"), QStringLiteral("Personal Address Book"),
                              QKeySequence(Qt::ALT | Qt::Key_B));
    // Disabled when no NewContact hook is given, so newContact never runs without one.
    pab->setEnabled(bool(hooks.NewContact));
    connect(pab, &QAction::triggered, this, &MSGReply::newContact);
}

bool MSGReply::editMode() const
{
    // The label's visibility is the edit-mode state; only applySetup changes it.
    return !editing_->isHidden();
}

void MSGReply::applySetup(const ComposeSetup& setup)
{
    ComposeWindow::applySetup(setup);
    editing_->setVisible(setup.EditMode);
    label5_->setVisible(setup.ConferenceListShown);
    combo1_->setVisible(setup.ConferenceListShown);
    if (setup.ConferenceListShown) {
        forwardConf_ = setup.ForwardConf;
        // The busy cursor lasts while the list is read from the server and filled.
        BusyCursor busy;
        combo1_->clear();
        MainView* w = main();
        // Without a main window the list stays empty.
        for (const ConferenceItem& item : w ? ConferenceItems(w->server(), w->pages()) : std::vector<ConferenceItem>{})
            combo1_->addItem(item.Text, item.Number);
        // findData matches the item's stored number. When no item matches, none is selected, and
        // forwardConf_ keeps the set-up's ForwardConf.
        const int at = combo1_->findData(setup.ForwardConf);
        if (at >= 0) {
            combo1_->setCurrentIndex(at);
            // Called directly because setCurrentIndex does not emit activated, which fires only on
            // a user's choice.
            chooseConference(at);
        }
    }
    // An edit or a forward carries no tag line.
    if (setup.EditMode || setup.ConferenceListShown) {
        // The first item is selected and the list locked, whatever loadTagLines chose.
        tagLineList()->setCurrentIndex(0);
        tagLineList()->setEnabled(false);
    }
}

void MSGReply::chooseConference(int index)
{
    MainView* w = main();
    if (!w || index < 0)
        return;
    // The conference is read from the item's text, not from its stored data.
    forwardConf_ = ConferenceOfItemText(combo1_->itemText(index));
    wcsrv::TConfDesc desc;
    w->server().vbGetConfDesc(forwardConf_, desc);
    const ConferenceRules rules = RulesForForwardChoice(desc);
    privateBox()->setChecked(rules.PrivateChecked);
    privateBox()->setEnabled(rules.PrivateEnabled);
    // Unlike applyRules, this can also disable the receipt box again when the user picks another
    // conference.
    receiptBox()->setEnabled(rules.ReceiptEnabled);
}

ComposedMessage MSGReply::composed() const
{
    ComposedMessage m = ComposeWindow::composed();
    // A hidden list means no forward, so the base target conference stands.
    if (!combo1_->isHidden())
        m.TargetConf = forwardConf_;
    return m;
}

void MSGReply::afterSent()
{
    if (!combo1_->isHidden())
        targetConf_ = forwardConf_;
}

void MSGReply::newContact()
{
    if (const auto& open = hooks().NewContact)
        open(this, TrimBlanks(toText()->text()));
}

QString MSGReply::pickedCaption() const
{
    return QStringLiteral("Forwarding MSG to: ") + toText()->text() + QStringLiteral(" Conference: ") +
           conferenceName(targetConf());
}

}  // namespace wren
