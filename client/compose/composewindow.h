// ComposeWindow: what the two compose windows share. A header panel (To,
// From, CC, Subject, attachment, the option boxes and the tag lines) above
// the message editor, a small tool bar and a status bar. It loads the tag
// lines and its stored place, keeps the attachment and the CC list, asks
// before closing an unsent message, and hands the message to
// SendComposedMessage. MSGAdd (new messages) and MSGReply (replies,
// forwards, edits) add what is their own.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include "client/compose/composehooks.h"
#include "client/compose/composesetup.h"
#include "client/compose/sending.h"
#include "client/core/settingnames.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTextEdit;
class QToolBar;
class QToolButton;
class QWidget;

namespace wren {

class MainView;

class ComposeWindow : public QMainWindow {
    Q_OBJECT
public:
    ~ComposeWindow() override;

    // Puts a set-up on screen: the fields, the conference rules, the text
    // with its colours and caret, the caption.
    virtual void applySetup(const ComposeSetup& setup);

    // --- The window's commands --------------------------------------------------
    void send();                // "ABSend"
    void checkSpelling();       // "ABSpell"
    void attachFile();          // the attach button
    void loadNameList();        // the name-list button
    void removeCC();            // the remove-a-CC button
    void pickRecipients();      // the picker buttons and Enter in To
    void showWinsUser(bool to); // the WINS buttons beside To and From

    // --- State and widgets, for the set-ups and for tests -----------------------
    ComposeKind kind() const { return kind_; }
    int targetConf() const { return targetConf_; }
    QString attachPath() const { return attachPath_; }
    bool sentFlag() const { return sentFlag_; }
    const wcsrv::TMsgHeader& sourceHeader() const { return sourceHeader_; }
    QLineEdit* toText() const { return toText_; }
    QLineEdit* fromText() const { return fromText_; }
    QLineEdit* subjectText() const { return subjectText_; }
    QComboBox* ccNames() const { return ccNames_; }
    QLabel* attachmentName() const { return myAttach_; }
    QLabel* attachmentCaption() const { return attachCaption_; }
    QCheckBox* privateBox() const { return pvtCheck_; }
    QCheckBox* receiptBox() const { return rrCheck_; }
    QCheckBox* signatureBox() const { return check1_; }
    QCheckBox* blindCopyBox() const { return bccCheck_; }
    QComboBox* tagLineList() const { return tagLines_; }
    QTextEdit* editor() const { return editor_; }
    QToolButton* button(const QString& name) const;  // "Image1_0", "SSCommand2_1", ...
    QAction* tool(const QString& key) const;         // "ABSend", ...
    QToolBar* toolBar() const { return band_; }
    // The editor's text with its line ends as CR LF.
    QString typedText() const;

    // The message the fields hold, as sending takes it.
    virtual ComposedMessage composed() const;

protected:
    // placement: the four settings of the window's stored place; the window's
    // own tools are added by the subclass (between Send and Spell). The hooks
    // outlive the window.
    ComposeWindow(MainView& main, const ComposeHooks& hooks, ComposeKind kind,
                  const SettingName::WindowPlacement& placement);

    // The main window, or null once it is gone.
    MainView* main() const;
    const ComposeHooks& hooks() const { return hooks_; }
    const SettingsValues* settings() const;
    // The caption after the picker gave a To name.
    virtual QString pickedCaption() const = 0;
    // After a message was sent (the window closes next).
    virtual void afterSent() {}
    // The state a conference gives the receipt, attachment and privacy boxes.
    void applyRules(const ConferenceRules& rules);
    // Places the window's own tool between Send and Spell.
    QAction* addOwnTool(const QString& key, const QString& caption, const QString& tooltip, const QKeySequence& key2);
    // The trimmed name of a conference ("" when it cannot be read).
    QString conferenceName(int conference) const;
    // Selects the CC list's first item, if it has any.
    void selectFirstCC();
    void colourWholeText(const QColor& colour);
    void loadTagLines();
    void restorePlace();

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The row of the option boxes, where MSGReply adds its "EDITING" label
    // and its conference list; the panel's grid.
    QHBoxLayout* optionRow() const { return optionRow_; }
    QGridLayout* panelGrid() const { return grid_; }
    QWidget* panel() const { return panel_; }

    ComposeKind kind_;
    int targetConf_ = 0;
    QString attachPath_;
    bool sentFlag_ = false;
    wcsrv::TMsgHeader sourceHeader_;

private:
    void buildPanel();
    void buildToolBar();
    void buildStatusBar();
    void savePlace();
    void applyRewrap(const QString& wrapped);
    void refreshMainList();
    void updateKeyStates();

    MainView* view_ = nullptr;
    QPointer<QWidget> main_;
    const ComposeHooks& hooks_;
    SettingName::WindowPlacement placement_;
    bool firstFocusSet_ = false;
    QWidget* panel_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QHBoxLayout* optionRow_ = nullptr;
    QLineEdit* toText_ = nullptr;
    QLineEdit* fromText_ = nullptr;
    QLineEdit* subjectText_ = nullptr;
    QComboBox* ccNames_ = nullptr;
    QLabel* attachCaption_ = nullptr;
    QLabel* myAttach_ = nullptr;
    QCheckBox* pvtCheck_ = nullptr;
    QCheckBox* rrCheck_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QCheckBox* bccCheck_ = nullptr;
    QComboBox* tagLines_ = nullptr;
    QTextEdit* editor_ = nullptr;
    QToolBar* band_ = nullptr;
    QAction* spellTool_ = nullptr;
    QLabel* insPanel_ = nullptr;
};

}  // namespace wren
