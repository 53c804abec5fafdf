// The message search behind the search window's "&Go": the selected
// conferences searched by recipient, sender or subject through the server's
// message search, with the containment tests the server does not make, and
// the hits as rows of the main window's message list.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "client/messages/messagerows.h"
#include "client/browser/newmailscan.h"
#include "wcsrv/wcsrv.h"

namespace wren {

// The criteria of one search, trimmed; an empty text is a criterion not given.
struct SearchTerms {
    QString To;
    QString From;
    QString Subject;
    QString Text;  // "Text contains:": words, "a phrase", prefix*, searched in the message bodies
    friend bool operator==(const SearchTerms&, const SearchTerms&) = default;
};

// The criteria in force for the texts of the visible tab: a To or From of
// "(None)" or nothing, and a Subject of blanks, count as not given.
SearchTerms TermsInForce(const QString& to, const QString& from, const QString& subject,
                         const QString& text = QString());

// Which server search runs, by the criteria given: To first, else From, else
// Subject; nothing given searches nothing.
enum class SearchKind { None, ByTo, ByFrom, BySubject };
SearchKind ChooseSearchKind(const SearchTerms& terms);
// The flags of the server's message search for a kind (5, 3 and 9).
uint32_t SearchFlags(SearchKind kind);

// Whether a hit of the kind's server search is listed: with To searched, the
// sender name must contain From and the subject Subject when they are given;
// with From searched, the subject must contain Subject. Letter case does not
// matter.
bool HitCounts(SearchKind kind, const SearchTerms& terms, const QString& fromName, const QString& subject);

// A row of the search window's conference list.
struct SearchConference {
    int Number = 0;
    QString Name;
    bool Selected = false;
};

// The progress window's heading during a search.
inline constexpr char SearchingCaption[] = "Searching.....";

// Whether a hit of a text search is listed: it also meets the To, From and
// Subject criteria given, compared as the server's search and HitCounts
// compare them.
bool TextHitCounts(const SearchTerms& terms, const QString& toName, const QString& fromName, const QString& subject);

// How a text search hands its hits over while it runs: the rows of each
// slice go to deliver as soon as they are fetched (it takes them; false
// stops the search), and the next slice is fetched after window events have
// run, so the first rows are on screen at once and Cancel works between
// slices. Slices start small and grow to the largest size.
struct SearchStream {
    std::function<bool(std::vector<MessageRow>& rows)> deliver;
    int firstSlice = 200;
    int largestSlice = 6400;
};

// Searches the selected conferences in list order, each from its first
// message, and fills rows (cleared first) with the hits that count. With a
// Text criterion the text index of the message bodies is searched instead,
// over all the selected conferences at once, newest first, and a hit counts
// when TextHitCounts says so; given a stream, those rows are handed to it
// slice by slice instead of being kept in rows. The progress runs over the
// positions in the list (maximum: the server's conference count) and is
// asked once per selected conference (per slice of a text search) whether
// Cancel was pressed: a cancel ends the search there and keeps what was
// found. Shows "Nothing meeting your search criteria" when nothing was
// listed. Returns whether at least one row was listed.
bool GetNewSearchMail(wcsrv::Server& server, const std::vector<SearchConference>& conferences,
                      const SearchTerms& terms, ScanProgress& progress, std::vector<MessageRow>& rows,
                      const SearchStream* stream = nullptr);

}  // namespace wren
