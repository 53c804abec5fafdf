// The messages the search tests look for, posted into a fixture base.
// Senders that hold "JO": JOHN DOE, JOAN BAKER and MARY MAJOR (in "MAJOR").
#pragma once

#include "tests/support/fixturebase.h"

namespace wren::test {

// Posts nine messages and stops with false at the first post that returns Id 0. Posts made before
// that stay in the base.
inline bool PostSearchMessages(FixtureBase& base)
{
    using B = FixtureBase;
    PostOptions attached;
    attached.attachmentName = QStringLiteral("FILES.ZIP");
    attached.attachmentData = "zip";
    // Copies of one option set give the four combinations of attached and received: both, attached
    // only, received only, and neither (the empty options).
    PostOptions attachedRead = attached;
    attachedRead.received = true;
    PostOptions read;
    read.received = true;
    // Each row holds the conference, sender, recipient, subject and options. Every message's text
    // is "Text".
    const struct {
        int conference;
        const char* from;
        const char* to;
        const char* subject;
        PostOptions options;
    } posts[] = {
        {B::MainBoard, "JOHN DOE", "SYSOP", "Board weekly report", {}},
        {B::General, "JOHN DOE", "SYSOP", "Weekly report", {}},
        {B::General, "BOB BROWN", "SYSOP", "Lunch plans", {}},
        {B::General, "JOAN BAKER", "SYSOP", "weekly REPORT draft", {}},
        {B::General, "JOHN DOE", "MARY MAJOR", "Re: Lunch plans", {}},
        {B::InternetMail, "MARY MAJOR", "SYSOP", "Lunch plans too", {}},
        {B::General, "BOB BROWN", "JANE ROE", "Files", attachedRead},
        {B::General, "BOB BROWN", "JANE ROE", "More files", attached},
        {B::General, "BOB BROWN", "JANE ROE", "Read note", read},
    };
    for (const auto& p : posts)
        if (base.post(p.conference, QString::fromLatin1(p.from), QString::fromLatin1(p.to),
                      QString::fromLatin1(p.subject), QStringLiteral("Text"), p.options)
                .Id == 0)
            return false;
    return true;
}

}  // namespace wren::test
