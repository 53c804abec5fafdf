/*
 * Runs a message search over the selected conferences in one of two ways. When body text is given,
 * SearchTexts pages through the server's text search across all selected conferences at once. It
 * fetches slices that double up to a limit, filters each hit with TextHitCounts and may stream the
 * rows out. Otherwise GetNewSearchMail walks each conference with the server's field search, keyed
 * on To, From or Subject, and HitCounts applies the criteria the server did not compare.
 * TermsInForce and ChooseSearchKind turn the window's texts into the terms and the kind that both
 * paths share.
 */
#include "client/search/messagesearch.h"

#include "common/text/casefold.h"
#include "common/ui/prompts.h"
#include "wcsrv/fulltext.h"

namespace wren {
namespace {

QString GivenName(const QString& text)
{
    const QString t = text.trimmed();
    // "(None)" is what the name boxes show when nothing is chosen, so it becomes an empty
    // criterion.
    return t == QLatin1String("(None)") ? QString() : t;
}

}  // namespace

SearchTerms TermsInForce(const QString& to, const QString& from, const QString& subject, const QString& text)
{
    return {GivenName(to), GivenName(from), subject.trimmed(), text.trimmed()};
}

// The first criterion given picks the server search, and the rest are left to HitCounts. For
// example, To "SMITH" with Subject "budget" searches by To and tests the subject afterwards.
SearchKind ChooseSearchKind(const SearchTerms& terms)
{
    if (!terms.To.isEmpty())
        return SearchKind::ByTo;
    if (!terms.From.isEmpty())
        return SearchKind::ByFrom;
    if (!terms.Subject.isEmpty())
        return SearchKind::BySubject;
    return SearchKind::None;
}

uint32_t SearchFlags(SearchKind kind)
{
    // Each kind adds its own field flag to the common base flag; None gives 0.
    switch (kind) {
    case SearchKind::ByTo:
        return wcsrv::MsgSearchBase + wcsrv::MsgSearchTo;
    case SearchKind::ByFrom:
        return wcsrv::MsgSearchBase + wcsrv::MsgSearchFrom;
    case SearchKind::BySubject:
        return wcsrv::MsgSearchBase + wcsrv::MsgSearchSubject;
    case SearchKind::None:
        break;
    }
    return 0;
}

bool HitCounts(SearchKind kind, const SearchTerms& terms, const QString& fromName, const QString& subject)
{
    // The server has already matched the kind's own field, so only the fields after it in To,
    // From, Subject order are tested here, by case-folded containment, and an empty term always
    // holds. For example, ByTo with From "ann" keeps a hit from "JOANNE" and drops one from "BOB".
    auto holds = [](const QString& field, const QString& term) {
        return term.isEmpty() || ContainsFolded(field, term);
    };
    switch (kind) {
    case SearchKind::ByTo:
        return holds(fromName, terms.From) && holds(subject, terms.Subject);
    case SearchKind::ByFrom:
        return holds(subject, terms.Subject);
    case SearchKind::BySubject:
        return true;
    case SearchKind::None:
        break;
    }
    return false;
}

bool TextHitCounts(const SearchTerms& terms, const QString& toName, const QString& fromName, const QString& subject)
{
    // Text hits arrive unfiltered by field, so the key field is tested here too. To and From must
    // equal the term when case-folded, while Subject need only contain it; HitCounts then tests
    // the rest. With no field criterion given, every hit counts.
    const SearchKind kind = ChooseSearchKind(terms);
    switch (kind) {
    case SearchKind::ByTo:
        if (!SameFolded(toName, terms.To))
            return false;
        break;
    case SearchKind::ByFrom:
        if (!SameFolded(fromName, terms.From))
            return false;
        break;
    case SearchKind::BySubject:
        if (!ContainsFolded(subject, terms.Subject))
            return false;
        break;
    case SearchKind::None:
        return true;
    }
    return HitCounts(kind, terms, fromName, subject);
}

namespace {

// The text search of GetNewSearchMail: the number of rows it listed, or -1,
// after a box saying why, when the server refused the search.
int SearchTexts(wcsrv::Server& server, const std::vector<SearchConference>& conferences, const SearchTerms& terms,
                ScanProgress& progress, std::vector<MessageRow>& rows, const SearchStream& stream)
{
    const CodePages pages = ServerCodePages(server);
    const RowTextsPtr texts(new RowTexts(pages));
    // With only the text given, the per-hit field filter is skipped entirely.
    const bool narrowed = ChooseSearchKind(terms) != SearchKind::None;
    std::vector<int32_t> numbers;
    QString shown;
    for (const SearchConference& c : conferences) {
        if (!c.Selected)
            continue;
        numbers.push_back(c.Number);
        // The progress line names the conference when exactly one is selected and a general phrase
        // otherwise.
        shown = numbers.size() == 1 ? c.Name : QStringLiteral("the selected conferences");
    }
    progress.start(1, QString::fromLatin1(SearchingCaption));
    progress.conference(1, shown);
    const QByteArray query = terms.Text.toUtf8();
    const std::string_view text(query.constData(), std::size_t(query.size()));
    std::vector<wcsrv::TMsgHeader> hits;
    std::vector<int32_t> hitNumbers;
    int listed = 0;
    // The first slice asks for at least 1 hit, even when firstSlice is zero or negative.
    int32_t ask = std::max(1, stream.firstSlice);
    // The default cursor starts at the beginning of the results, and Cancel is checked before each
    // slice is fetched.
    for (wcsrv::TextSearchCursor after; !progress.cancelled();) {
        // After a failure, rows already handed to deliver stay where they went. The box text is
        // built from the server's last error for this query.
        if (!server.TextSearch(numbers, text, after, ask, hits, &hitNumbers)) {
            const QString why = QString::fromStdString(wcsrv::TextSearchErrorText(server.GetLastError(), text));
            progress.finish();
            InfoBox(why, QStringLiteral("Search"));
            return -1;
        }
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const wcsrv::TMsgHeader& h = hits[i];
            if (narrowed && !TextHitCounts(terms, FieldText(h.To.Name, pages), FieldText(h.From.Name, pages),
                                           FieldText(h.Subject, pages)))
                continue;
            MessageRow& row = rows.emplace_back();
            FillRow(row, h, hitNumbers[i], texts);
            row.picture = ScanPicture(row.hasAttachment, row.received);
            ++listed;
        }
        // A slice shorter than asked means the server has nothing more; this is decided before
        // delivery, which may itself stop the loop.
        const bool last = hits.size() < std::size_t(ask);
        // Delivered rows are cleared, so with a stream rows ends empty and only listed counts the
        // hits. When deliver returns false, the search stops and keeps what was already listed.
        if (stream.deliver && !rows.empty()) {
            const bool goOn = stream.deliver(rows);
            rows.clear();
            if (!goOn)
                break;
        }
        if (last)
            break;
        after = wcsrv::TextSearchCursor::After(hits.back());
        // The slice doubles each pass but never grows past largestSlice, and it never shrinks when
        // largestSlice is smaller. With 200 and 6400, the slices run 200, 400, 800 and so on up to
        // 6400, then stay at 6400.
        ask = std::min(ask * 2, std::max(ask, stream.largestSlice));
        progress.conference(1, shown);
    }
    progress.finish();
    return listed;
}

}  // namespace

bool GetNewSearchMail(wcsrv::Server& server, const std::vector<SearchConference>& conferences,
                      const SearchTerms& terms, ScanProgress& progress, std::vector<MessageRow>& rows,
                      const SearchStream* stream)
{
    if (!terms.Text.isEmpty()) {
        rows.clear();
        // A null stream becomes an empty SearchStream whose deliver is empty, so the hits stay in
        // rows.
        const int listed = SearchTexts(server, conferences, terms, progress, rows, stream ? *stream : SearchStream{});
        // A result of -1 means the server refused and a box has already said why, so "Nothing
        // found" appears only for a real zero.
        if (listed == 0)
            InfoBox(QStringLiteral("Nothing meeting your search criteria"), QStringLiteral("Nothing found"));
        return listed > 0;
    }
    const CodePages pages = ServerCodePages(server);
    const SearchKind kind = ChooseSearchKind(terms);
    // With kind None this picks the empty Subject; it is never sent, because every conference is
    // skipped below.
    const QString& term = kind == SearchKind::ByTo ? terms.To : kind == SearchKind::ByFrom ? terms.From : terms.Subject;
    // The server compares its upper-cased fields with the text as given.
    const QByteArray key = AnsiToOemText(ServerUpperName(term), pages);
    const std::string_view searchKey(key.constData(), std::size_t(key.size()));
    const uint32_t flags = SearchFlags(kind);
    const RowTextsPtr texts(new RowTexts(pages));

    // The bar's maximum is the server's conference count, while the position counts every list
    // row, selected or not.
    progress.start(server.GetConferenceCount(), QString::fromLatin1(SearchingCaption));
    rows.clear();
    int position = 0;
    for (const SearchConference& conference : conferences) {
        // position advances before the cancel and Selected checks, so it always equals the row's
        // place in the list.
        ++position;
        if (progress.cancelled())
            break;
        if (!conference.Selected)
            continue;
        progress.conference(position, conference.Name);
        if (progress.cancelled())
            break;
        if (kind == SearchKind::None)
            continue;

        wcsrv::TMsgHeader header;
        int32_t startId = 0;
        // startId begins at 0 for each conference and then moves one past the last id found, so
        // the next call resumes after it.
        while (server.vbMessageSearch(conference.Number, startId, flags, searchKey, header)) {
            // An id at the top of the range would start the conference over.
            if (header.Id < 0 || header.Id == INT32_MAX)
                break;
            startId = header.Id + 1;
            // The filter runs after startId has moved, so a rejected hit still advances the
            // search.
            if (!HitCounts(kind, terms, FieldText(header.From.Name, pages), FieldText(header.Subject, pages)))
                continue;
            MessageRow row = RowFromHeader(server, header, texts);
            row.picture = ScanPicture(row.hasAttachment, row.received);
            rows.push_back(std::move(row));
        }
    }
    progress.finish();
    if (rows.empty())
        InfoBox(QStringLiteral("Nothing meeting your search criteria"), QStringLiteral("Nothing found"));
    return !rows.empty();
}

}  // namespace wren
