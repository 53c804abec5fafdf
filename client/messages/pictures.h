// The picture lists of the conference tree and the message list, drawn in
// code so that they scale and need no image files. Indexes are those the
// tree and the list use.
#pragma once

#include <QIcon>

#include "client/messages/conferencetree.h"
#include "client/messages/messagerows.h"

namespace wren {

QIcon TreePicture(TreePic picture);
QIcon ListPicture(ListPic picture);

// The program's own icon (window icon, splash logo).
QIcon ProgramIcon();

}  // namespace wren
