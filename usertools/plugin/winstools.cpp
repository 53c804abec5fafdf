/*
 * Each WINSTools object connects to the server once, creates a context, logs in as the system, and
 * hands that shared connection to every editor and send form it opens. A file-level counter tracks
 * the live objects so the plugin can tell when it may unload.
 */
#include "usertools/plugin/winstools.h"

#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "usertools/forms/frmadduser.h"
#include "usertools/forms/frmsendmail.h"
#include "usertools/forms/sendmail.h"

namespace wren {

namespace {
int g_liveObjects = 0;

void ShowOnTop(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

WINSTools::WINSTools()
{
    // Counted before connecting, so a failed connection still pairs with the destructor's
    // decrement.
    ++g_liveObjects;
    std::unique_ptr<wcsrv::Server> server = wcsrv::WildcatServerConnect(nullptr);
    if (!server) {
        // On failure server_ stays null and the object still exists.
        InfoBox(QStringLiteral("Error accessing the WIN Server"), QStringLiteral("WIN Connection Error"));
        return;
    }
    server->WildcatServerCreateContext();
    server->LoginSystem();
    server_ = std::move(server);
}

WINSTools::~WINSTools()
{
    --g_liveObjects;
}

int WINSTools::liveObjects()
{
    return g_liveObjects;
}

QVariant WINSTools::UserEdit(const QString& Uname, QWidget* WhatForm, bool HideMailButton)
{
    auto* editor = new frmAddUser(server_, WhatForm);
    editor->load(Uname);
    editor->setMailButtonVisible(!HideMailButton);
    ShowOnTop(editor);
    return {};
}

QVariant WINSTools::UserMail(const QString& ToName, const QString& FromName, QWidget*)
{
    auto* form = new frmSendMail(server_);
    form->setTo(TrimBlanks(ToName).toUpper());
    const QString from = TrimBlanks(FromName);
    // A blank sender becomes the system operator's name; a given sender is upper-cased like the
    // recipient.
    form->setFrom(from.isEmpty() ? SysopName(server_.get()) : from.toUpper());
    ShowOnTop(form);
    return {};
}

}  // namespace wren
