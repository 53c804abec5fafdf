// The picture lists of the conference tree and the message list, drawn in
// code so that they scale and need no image files. Indexes are those the
// tree and the list use.
#pragma once

#include <QIcon>

namespace wren {

// Tree pictures: 1 root folder, 4 conference, 5 open (selected) conference,
// 12 selected conferences, 14 search, 15 inbox (and the one special
// conference when only one is set), 16 deleted mail, 17 sent mail.
QIcon TreePicture(int index);

// List pictures: 1 new mail (scans), 3 read, 4 unread, 5 in the deleted-mail
// conference, 6 in the sent-mail conference, 7 attachment read, 8 attachment
// unread.
QIcon ListPicture(int index);

// The program's own icon (window icon, splash logo).
QIcon ProgramIcon();

}  // namespace wren
