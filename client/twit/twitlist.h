// The twit list: authors and subjects the user does not want to read. Each
// entry hides the matching messages, shows them dimmed, or shows only their
// header. The list lives in the user's settings and acts on the message
// list only; nothing on the server changes.
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "client/messages/messagerows.h"

namespace wren {

enum class TwitField : int8_t { Author, Subject };
enum class TwitAction : int8_t { Hide, Dim, HeaderOnly };

struct TwitEntry {
    TwitField field = TwitField::Author;
    QString text;
    TwitAction action = TwitAction::Hide;
    friend bool operator==(const TwitEntry&, const TwitEntry&) = default;
};
using TwitList = std::vector<TwitEntry>;

// What the list does to one row; None when no entry matches.
enum class TwitMark : int8_t { None, Dim, HeaderOnly, Hide };

// A subject without its leading reply prefixes ("RE:", "Re: Re:" ...) and
// outer blanks.
QString SubjectCore(const QString& subject);

// Whether an entry matches a row: an author entry matches the whole sender
// name, a subject entry the whole subject without reply prefixes; both
// trimmed and case-insensitive. An entry with no text matches nothing.
bool TwitMatches(const TwitEntry& entry, const MessageRow& row);

// The mark of a row: of several matching entries the strongest wins (hide,
// then header only, then dim).
TwitMark TwitMarkFor(const TwitList& list, const MessageRow& row);

struct TwitMarks {
    std::vector<TwitMark> marks;  // one per row, in the rows' order
    int hidden = 0;               // rows marked Hide
};
// Each distinct author and subject of a load is compared with the list once.
TwitMarks ApplyTwitList(const TwitList& list, std::span<const MessageRow> rows);

// Whether the list already has an entry for this field and text (compared
// as matching compares them).
bool HasTwitEntry(const TwitList& list, TwitField field, const QString& text);

// Appends an entry for the text unless the list has one for this field and
// text; false when nothing was added (already there, or no text).
bool AddTwitEntry(TwitList& list, TwitField field, const QString& text, TwitAction action = TwitAction::Hide);

// The stored text forms: "Author"/"Subject", "Hide"/"Dim"/"HeaderOnly".
QString TwitFieldText(TwitField field);
QString TwitActionText(TwitAction action);

// The list in the settings, under its own key below the program's key:
// "Count", then "Field<n>", "Text<n>", "Action<n>" for n = 1..Count.
// Entries with an unknown field or action or an empty text are skipped.
TwitList ReadTwitList();
// False when the settings file cannot be written.
bool WriteTwitList(const TwitList& list);

// Whether ignored messages are shown (View > Show Ignored Messages), kept
// beside the list; off when never stored. False when the file cannot be written.
bool ReadShowIgnored();
bool WriteShowIgnored(bool show);

}  // namespace wren
