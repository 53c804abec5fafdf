// msgREAD: the read window. Shows the message the main window previews in a
// larger window of its own, its header block on a second tab and its links
// in a list above the text, with a toolbar that drives the main window's
// commands for it. One at most; modeless.
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "client/browser/maincommands.h"
#include "client/compose/programhooks.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTabBar;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace wren {

class MainView;

class msgREAD : public QWidget {
    Q_OBJECT
public:
    // The read window's tools, in band order.
    enum Tool { ABSave, ABPrint, ABKill, ABReply, ABEdit, ABForward, ABPrev, ABNext, ABPab, ToolCount };

    // Sets itself as the hooks' read window; the hooks outlive it.
    msgREAD(MainView& main, ProgramHooks& hooks);
    ~msgREAD() override;

    // Copies the main window's preview: text, To, From, Attach, Flags, the
    // header block, the shown message's numbers.
    void copyPreview(bool scanLinks);
    // Caption, date label, numbers and the Previous and Next tools from the
    // main window's selected message.
    void refreshFromMain();

    // Runs a tool as its button does.
    void runTool(Tool tool);
    // The user information buttons: To (true) or From (false).
    void showUser(bool to);

    QAction* tool(Tool t) const { return tools_[t]; }
    QToolBar* toolBar() const { return band1_; }
    QTextEdit* messagePane() const { return message_; }
    QTextEdit* headerPane() const { return header_; }
    QListWidget* linkList() const { return urls_; }
    QTabBar* tabs() const { return tabs_; }
    QMenu* attachmentMenu() const { return attachMenu_; }
    QString fieldText(const QString& name) const;  // "To", "From", "Attach", "Flags", "Date"
    int messageId() const { return msgId_; }
    int conference() const { return msgConf_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolBar();
    void buildHeaderPanel();
    void buildPanes();
    void applyLook();
    void restorePlace();
    void savePlace();
    void showTab(int tab);
    void setField(const QString& name, const QString& value);
    void mirrorPrevNext();
    void focusPane();
    bool runMainCommand(MainTool mainTool, const char* refusal);  // false: refused
    void stepMessage(MainTool mainTool);
    void kill();

    MainView& main_;
    ProgramHooks& hooks_;
    int msgId_ = 0;
    int msgConf_ = 0;
    // The shown message's own text and attachment name, as the preview keeps
    // them: saving and the link scan read the text, not the pane's rendering;
    // the attachment commands take the name, not the field that shows it.
    QString messageText_;
    QString attachName_;
    bool firstActivation_ = true;

    QToolBar* band1_ = nullptr;
    QAction* tools_[ToolCount] = {};
    QWidget* headerPanel_ = nullptr;
    QHash<QString, QLabel*> fields_;
    QTabBar* tabs_ = nullptr;
    QListWidget* urls_ = nullptr;
    QTextEdit* message_ = nullptr;
    QTextEdit* header_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QMenu* attachMenu_ = nullptr;
};

// Opens the main window's shown message in the read window (creating it when
// hooks have none) and brings it to the front.
msgREAD* OpenReadWindow(MainView& main, ProgramHooks& hooks);

}  // namespace wren
