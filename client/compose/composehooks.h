// What the compose windows call in the windows other subsystems own: the
// recipient picker, the contact properties window for a new contact, and the
// WINS user editor. The program sets them in its hooks at start-up; a compose
// window enables the buttons of a hook only when it is set.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace wren {

// The recipients as the picker takes and gives them back.
struct RecipientChoice {
    QString To;
    QStringList CC;
    bool BlindCopies = false;
};

struct ComposeHooks {
    // Shows the recipient picker modal over owner, filled with current.
    // Returns the choice made with OK (To is the chosen address; the CC
    // list replaces the window's), nothing after Cancel.
    std::function<std::optional<RecipientChoice>(QWidget* owner, const RecipientChoice& current)> PickRecipients;
    // The contact properties window, modal over owner, for a new contact of
    // the group "Personal" with this e-mail address ("PA&B" of the reply window).
    std::function<void(QWidget* owner, const QString& email)> NewContact;
    // The WINS user record of a name (the buttons beside To and From); the
    // hook checks the name and says when it is no WINS user.
    std::function<void(QWidget* owner, const QString& name)> ShowWinsUser;
};

}  // namespace wren
