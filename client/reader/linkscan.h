// The links of a message: web, mail, file-transfer and terminal addresses
// found in its text, and the gate through which a link reaches the system.
// Plain routines over text; the highlighting and the lists are in linkviews.h.
#pragma once

#include <QString>
#include <vector>

namespace wren {

// One link found in a text: as listed, and where it stands in the text
// (0-based; position -1 when it could not be placed, which the highlighting
// skips).
struct FoundLink {
    QString text;
    qsizetype position = -1;
    qsizetype length = 0;

    bool operator==(const FoundLink&) const = default;
};

// The link schemes, in the order they are scanned; https follows the rules
// of http.
inline constexpr const char* kLinkSchemes[] = {"http://", "https://", "mailto:", "ftp://", "telnet:"};

// Scans a message text for links. The text is split at every single blank;
// each part holding a scheme (any case) gives the link from the scheme up to
// its first line break, without trailing characters other than letters,
// digits and "/", cut before a double quote, without a final ".". A link
// needs at least one character after its scheme. Links are listed scheme by
// scheme in text order; duplicates are kept.
std::vector<FoundLink> ScanLinks(const QString& text);

// True only for a link that may be handed to the system: one of the link
// schemes (any case) followed by at least one character, and no blanks or
// control characters anywhere.
bool IsOpenableLink(const QString& link);

// Hands an openable link to the system's handler (through the prompts'
// shellOpen). Anything else is refused without reaching the system. False
// when refused or when the system could not open it.
bool ShellOpen(const QString& link);

}  // namespace wren
