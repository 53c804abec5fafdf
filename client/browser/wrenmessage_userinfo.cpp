// The main window's ways to the WSTools user editor: the Message menu's "User
// Information (From)" and the preview's To and From buttons.
#include <QTreeView>
#include <QTreeWidget>

#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "client/usertoolshost/usertoolshost.h"

namespace wren {

void WrenMessage::userInformationFrom()
{
    const int row = firstSelectedRow();
    const QString from = row >= 0 ? CellText(model()->row(row), ColFrom) : QString();
    OpenUserEditor(server_, UserInfoCaller::MainWindow, from, this, list());
}

void WrenMessage::previewUserInformation(const QString& field)
{
    OpenUserEditor(server_, UserInfoCaller::MainWindow, headerFieldText(field), this, tree());
}

}  // namespace wren
