#include "client/search/messagesearch.h"

#include "common/ui/prompts.h"

namespace wren {
namespace {

QString GivenName(const QString& text)
{
    const QString t = text.trimmed();
    return t == QLatin1String("(None)") ? QString() : t;
}

}  // namespace

SearchTerms TermsInForce(const QString& to, const QString& from, const QString& subject)
{
    return {GivenName(to), GivenName(from), subject.trimmed()};
}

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
    auto holds = [](const QString& field, const QString& term) {
        return term.isEmpty() || field.contains(term, Qt::CaseInsensitive);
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

bool GetNewSearchMail(wcsrv::Server& server, const std::vector<SearchConference>& conferences,
                      const SearchTerms& terms, ScanProgress& progress, std::vector<MessageRow>& rows)
{
    const CodePages pages = ServerCodePages(server);
    const SearchKind kind = ChooseSearchKind(terms);
    const QString& term = kind == SearchKind::ByTo ? terms.To : kind == SearchKind::ByFrom ? terms.From : terms.Subject;
    // The server compares its upper-cased fields with the text as given.
    const QByteArray key = AnsiToOemText(ServerUpperName(term), pages);
    const std::string_view searchKey(key.constData(), std::size_t(key.size()));
    const uint32_t flags = SearchFlags(kind);

    progress.start(server.GetConferenceCount(), QString::fromLatin1(SearchingCaption));
    rows.clear();
    int position = 0;
    for (const SearchConference& conference : conferences) {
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
        while (server.vbMessageSearch(conference.Number, startId, flags, searchKey, header)) {
            // An id at the top of the range would start the conference over.
            if (header.Id < 0 || header.Id == INT32_MAX)
                break;
            startId = header.Id + 1;
            if (!HitCounts(kind, terms, FieldText(header.From.Name, pages), FieldText(header.Subject, pages)))
                continue;
            MessageRow row = RowFromHeader(server, header, pages);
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
