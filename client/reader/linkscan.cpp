/*
 * Finds links in message text by splitting it at spaces and, for each scheme in kLinkSchemes,
 * cleaning every part that contains that scheme. Each link keeps where its scheme occurs in the
 * full text, and searchStart moves forward so repeated links map to successive positions.
 * IsOpenableLink rejects any whitespace or control character and needs a known scheme followed by
 * at least one more character. ShellOpen hands the system only links that pass that test.
 */
#include "client/reader/linkscan.h"

#include <QStringList>

#include "common/text/textutil.h"
#include "common/ui/prompts.h"

namespace wren {

namespace {

bool EndsALink(QChar c)
{
    const char16_t u = c.unicode();
    // Only ASCII letters, digits and "/" may end a link, so trailing characters such as ")", ",",
    // ">" or "." are cut off.
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'/';
}

// The link a part gives, cleaned; positions are found separately.
QString CleanPart(const QString& part, const QString& scheme)
{
    // The link starts at the scheme's first case-insensitive match in the part, so leading text
    // such as "(" or "<" is dropped.
    QString s = part.mid(part.indexOf(scheme, 0, Qt::CaseInsensitive));
    // Up to and including the first line break: CR LF, else CR, else LF.
    qsizetype br = s.indexOf(QLatin1String("\r\n"));
    if (br >= 0)
        s.truncate(br + 2);
    else if ((br = s.indexOf(u'\r')) >= 0 || (br = s.indexOf(u'\n')) >= 0)
        s.truncate(br + 1);
    while (!s.isEmpty() && !EndsALink(s.back()))
        s.chop(1);
    if (const qsizetype quote = s.indexOf(u'"'); quote >= 0)
        s.truncate(quote);
    return s;
}

QString WithoutLineBreaks(QString s)
{
    // Every CR and LF is removed, and blanks are trimmed around each step.
    s.remove(u'\r');
    s = TrimBlanks(s);
    s.remove(u'\n');
    return TrimBlanks(s);
}

}  // namespace

std::vector<FoundLink> ScanLinks(const QString& text)
{
    std::vector<FoundLink> links;
    // Only spaces split the text, so line breaks and tabs stay inside a part; that is why
    // CleanPart cuts at the first line break.
    const QStringList parts = text.split(u' ');
    for (const char* schemeName : kLinkSchemes) {
        const QString scheme = QLatin1String(schemeName);
        qsizetype searchStart = 0;
        for (const QString& part : parts) {
            if (!part.contains(scheme, Qt::CaseInsensitive))
                continue;
            QString link = CleanPart(part, scheme);
            // The position comes from the whole text at or after searchStart. It is -1 when there
            // is no match, and the link's length is then recorded as 0.
            const qsizetype position = text.indexOf(scheme, searchStart, Qt::CaseInsensitive);
            link = WithoutLineBreaks(link);
            if (link.endsWith(u'.')) {
                link.chop(1);
                link = TrimBlanks(link);
            }
            const qsizetype n = link.size();
            // A link no longer than its scheme, such as a bare scheme, is dropped, but the search
            // start still moves past it.
            if (n > scheme.size())
                links.push_back({link, position, position >= 0 ? n : 0});
            if (position >= 0)
                searchStart = position + n;
        }
    }
    return links;
}

bool IsOpenableLink(const QString& link)
{
    for (QChar c : link)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    for (const char* schemeName : kLinkSchemes) {
        const QLatin1String scheme(schemeName);
        // The scheme matches without regard to case and must be followed by at least one more
        // character.
        if (link.size() > scheme.size() && link.startsWith(scheme, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool ShellOpen(const QString& link)
{
    // The && skips shellOpen for any link that is not openable.
    return IsOpenableLink(link) && prompts().shellOpen(link);
}

}  // namespace wren
