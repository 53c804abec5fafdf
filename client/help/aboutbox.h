// The about box: the start-up splash shown again, modeless, with its status
// line hidden, its close button shown and the caption "About WrenMSG".
#pragma once

class QWidget;

namespace wren {

class frmSplash;

// Shows the about box over owner, or brings the open one to the front.
// The box deletes itself when closed.
frmSplash* ShowAboutBox(QWidget* owner);

}  // namespace wren
