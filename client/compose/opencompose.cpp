/*
 * Opens the compose windows: each function builds a ComposeSetup with a Prepare function, applies
 * it to a new window allocated here and shows it modeless, returning the window. Only a reply,
 * forward or edit can fail, when its setup is not Ready. The mailto path starts from the same
 * setup as a new message and overrides its To, Subject and Text from the startup options.
 */
#include "client/compose/opencompose.h"

#include <QComboBox>

#include "client/messages/mainview.h"
#include "client/startup/startupstate.h"
#include "client/compose/composesetup.h"
#include "client/compose/msgadd.h"
#include "client/compose/msgreply.h"
#include "common/text/textutil.h"

namespace wren {

MSGAdd* OpenNewMessage(MainView& main, const ComposeHooks& hooks, int conference, const QString& sender)
{
    auto* window = new MSGAdd(main, hooks);
    window->applySetup(PrepareNewMessage(main.server(), main.pages(), conference, sender));
    // Only the conference new-message path calls takeHandover, after the setup is applied and
    // before the window is shown.
    window->takeHandover();
    window->show();
    return window;
}

MSGReply* OpenReplyWindow(MainView& main, const ComposeHooks& hooks, ComposeKind kind,
                          const QString& listDateText)
{
    const ComposeSetup setup =
        PrepareReplyWindow(main.server(), main.pages(), kind, main.state(), listDateText, main.now(), main.widget());
    // No window is built, so the caller gets nullptr and must check for it.
    if (!setup.Ready)
        return nullptr;
    auto* window = new MSGReply(main, hooks, kind);
    window->applySetup(setup);
    window->show();
    return window;
}

MSGAdd* OpenMailtoCompose(MainView& main, const ComposeHooks& hooks)
{
    const StartupOptions& options = main.startup().Options;
    ComposeSetup setup = PrepareNewMessage(main.server(), main.pages(), 0, TrimBlanks(main.state().MyName));
    setup.To = TrimBlanks(options.MailtoAddress);
    setup.Subject = options.MailtoSubject;
    setup.Text = options.MailtoBody;
    auto* window = new MSGAdd(main, hooks);
    window->applySetup(setup);
    // The CC names are not part of the setup, so they go into the window's list after applySetup.
    // The first name is made current only when there is at least one.
    window->ccNames()->addItems(options.MailtoCC);
    if (window->ccNames()->count() > 0)
        window->ccNames()->setCurrentIndex(0);
    window->show();
    return window;
}

}  // namespace wren
