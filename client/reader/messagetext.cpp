/*
 * Builds the text of a saved message and the document of a printed one. SavedMessageText puts
 * trimmed To and From lines over the body, whose line ends NormaliseLineEnds turns into CR LF.
 * WriteMessageFile encodes that text in the given ANSI code page and writes it. RenderMessage lays
 * the header values and the body into a QTextDocument and prints it on a paged device.
 */
#include "client/reader/messagetext.h"

#include <QPagedPaintDevice>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include "common/server/servertext.h"
#include "common/text/textutil.h"

namespace wren {

QString NormaliseLineEnds(const QString& text)
{
    QString out;
    // Reserves room for about one added CR per 16 characters; this is only an estimate, and the
    // string still grows past it.
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The i == 0 test avoids reading text[-1]: "a\nb" becomes "a\r\nb", "a\r\nb" stays as it
        // is, and a leading "\n" becomes "\r\n".
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            out += QLatin1String("\r\n");
        else
            out += text[i];
    }
    return out;
}

QString SavedMessageText(const QString& to, const QString& from, const QString& body)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("To: ") + TrimBlanks(to) + crlf + QStringLiteral("From: ") + TrimBlanks(from) + crlf +
           NormaliseLineEnds(body) + crlf;
}

bool WriteMessageFile(const QString& path, const QString& to, const QString& from, const QString& body,
                      QString* error, int ansiCodePage)
{
    CodePages pages;
    // Only the ANSI page is set; the other CodePages members keep their defaults.
    pages.ansi = ansiCodePage;
    // Written in place (not through a renamed temporary file), so that the
    // file the user chose keeps being that file whatever it is.
    QFile file(path);
    const QByteArray bytes = TextToAnsiBytes(SavedMessageText(to, from, body), pages);
    // Short-circuits: write is skipped if open fails, and flush is skipped if fewer bytes than the
    // full length were written.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
              file.flush();
    // The reason is taken before close, so it is the one from open, write or flush.
    if (!ok && error)
        *error = file.errorString();
    file.close();
    // An error reported after close turns an apparent success into a failure with its own reason.
    if (ok && file.error() != QFileDevice::NoError) {
        ok = false;
        if (error)
            *error = file.errorString();
    }
    return ok;
}

void RenderMessage(QPagedPaintDevice& device, const PrintedMessage& message)
{
    QTextDocument document;
    QTextCursor c(&document);
    QTextCharFormat title;
    title.setFontFamilies({QStringLiteral("Arial")});
    title.setFontPointSize(16);
    title.setFontWeight(QFont::Bold);
    QTextCharFormat normal;
    normal.setFontFamilies({QStringLiteral("Arial")});
    normal.setFontPointSize(12);
    normal.setFontWeight(QFont::Normal);

    c.setCharFormat(title);
    c.insertText(message.to);
    c.insertBlock();
    // A rule of 34 underscores goes under the To title.
    c.insertText(QString(34, u'_'));
    c.insertBlock();
    // The second new block leaves an empty line between the rule and the From line.
    c.insertBlock();
    // Set after the new block, so it governs the text inserted next and the title format does not
    // carry on.
    c.setCharFormat(normal);
    c.insertText(QStringLiteral("From:     ") + TrimBlanks(message.from));
    c.insertBlock();
    c.insertText(QStringLiteral("Subject: ") + TrimBlanks(message.subject));
    c.insertBlock();
    c.insertText(QStringLiteral("Date:      ") + TrimBlanks(message.date));
    c.insertBlock();
    c.insertBlock();
    QString body = message.body;
    // CR LF becomes LF first, then each lone CR, so "a\r\nb" gives one line break rather than two.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    c.insertText(body);
    document.print(&device);
}

}  // namespace wren
