// Reading the parts of a FidoNet message text: kludge lines (starting with
// the character 1), addresses, origin lines and line ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "wcsrv/wcsrv.h"

namespace wcsrv::admin {

// CR LF and lone CR become LF; NUL bytes (padding) are dropped.
std::string NormalizeLineEnds(std::string_view text);

// A Squish control block ("\1PID: x\1MSGID: y", no line ends) as kludge
// lines, each "\1...\n". NULs and stray line ends are dropped.
std::string KludgeLinesFromControl(std::string_view control);

// The value of the first kludge line "\1" + name (name includes its ':' or
// trailing blank, e.g. "MSGID:" or "INTL "), blanks trimmed. The text has LF
// line ends.
std::optional<std::string_view> FindKludge(std::string_view text, std::string_view name);

// Replaces the value of the first "\1" + name line; false when there is none.
bool ReplaceKludge(std::string& text, std::string_view name, std::string_view value);

// "zone:net/node.point@domain" and its shorter forms ("net/node", "1:2/3").
// False for anything else (a zone, net or node that is not a number, a
// Message-ID in angle brackets ...).
bool ParseFtnAddress(std::string_view text, TFidoAddress& address);
std::string FormatFtnAddress(const TFidoAddress& address);
bool IsZeroAddress(const TFidoAddress& address);

// The address in parentheses at the end of the last " * Origin:" line.
std::optional<TFidoAddress> OriginLineAddress(std::string_view text);
// The address that starts a MSGID kludge's value.
std::optional<TFidoAddress> MsgIdAddress(std::string_view text);

std::string_view TrimBlanks(std::string_view s);

}  // namespace wcsrv::admin
