// Contact and old address book records built by hand from the format's offsets.
#pragma once

#include "tests/support/recordbytes.h"

namespace wren::test {

// Contact record: Description 0 (50), First 50 (50), Middle 100 (50),
// Last 150 (50), Nickname 200 (50), Email 250 (75), Address 325 (150),
// City 475 (50), State 525 (25), Zip 550 (15), Country 565 (25), Phone 590
// (25), Data 615 (25), Fax 640 (25), WWW 665 (75), Notes 740 (2000), then
// 1,000 reserved zero bytes.
inline QByteArray ContactBytes(const QByteArray& first, const QByteArray& last, const QByteArray& email = "",
                               const QByteArray& description = "")
{
    QByteArray r(3740, '\0');
    PutText(r, 0, 50, description);
    PutText(r, 50, 50, first);
    PutText(r, 150, 50, last);
    PutText(r, 250, 75, email);
    return r;
}

// First, Middle and Last set to the mark, every other byte zero.
inline QByteArray MarkBytes(const QByteArray& mark)
{
    QByteArray r(3740, '\0');
    PutText(r, 50, 50, mark);
    PutText(r, 100, 50, mark);
    PutText(r, 150, 50, mark);
    return r;
}

// Old address book entry: OldAddress 0 (100), OldName 100 (50), OldNotes 150 (250).
inline QByteArray OldEntry(const QByteArray& address, const QByteArray& name, const QByteArray& notes)
{
    QByteArray r(400, '\0');
    PutText(r, 0, 100, address);
    PutText(r, 100, 50, name);
    PutText(r, 150, 250, notes);
    return r;
}

}  // namespace wren::test
