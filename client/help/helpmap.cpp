/*
 * Reads the help context map from text or from a help folder, and turns a context number into a
 * topic and a local file URL. ParseHelpMap keeps going past bad lines and collects them in Errors.
 * ResolveHelpContext falls back first to the contents context, then to the top of the index page.
 */
#include "client/help/helpmap.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace wren {

HelpMap ParseHelpMap(const QString& text)
{
    HelpMap map;
    // Captures a number, a target without blanks and an optional title. The lazy title and the
    // trailing \s* leave the title's end blanks out.
    static const QRegularExpression line(QStringLiteral(R"(^\s*(\d+)\s+(\S+)(?:\s+(.*?))?\s*$)"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString l = lines.at(i);
        // Drops the carriage return so that files with CRLF line ends parse the same way.
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        const QString trimmed = l.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch m = line.match(l);
        bool ok = false;
        // A line that does not match, or a number too large for int, leaves ok false and is
        // reported.
        const int number = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
        if (!ok) {
            map.Errors << QStringLiteral("line %1: %2").arg(i + 1).arg(trimmed);
            continue;
        }
        // The first line given for a number wins; any later one is reported.
        if (map.Topics.contains(number)) {
            map.Errors << QStringLiteral("line %1: context %2 given twice").arg(i + 1).arg(number);
            continue;
        }
        const QString target = m.captured(2);
        const qsizetype hash = target.indexOf(QLatin1Char('#'));
        HelpTopic topic;
        // For example, "preferences.html#preferences" gives the page "preferences.html" and the
        // anchor "preferences". A target like "#x" has an empty page and is reported.
        topic.Page = hash < 0 ? target : target.left(hash);
        topic.Anchor = hash < 0 ? QString() : target.mid(hash + 1);
        topic.Title = m.captured(3);
        if (topic.Page.isEmpty()) {
            map.Errors << QStringLiteral("line %1: %2").arg(i + 1).arg(trimmed);
            continue;
        }
        map.Topics.insert(number, topic);
    }
    return map;
}

HelpMap LoadHelpMap(const QString& helpFolder)
{
    if (helpFolder.isEmpty())
        return {};
    QFile file(QDir(helpFolder).filePath(QLatin1String(HelpMapFileName)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file that cannot be opened gives an empty map, the same as a missing one.
    return ParseHelpMap(QString::fromUtf8(file.readAll()));
}

QString HelpFolderIn(const QString& dataDir)
{
    if (dataDir.isEmpty())
        return {};
    return QDir::cleanPath(QDir(dataDir).filePath(QStringLiteral("help")));
}

HelpTopic ResolveHelpContext(const HelpMap& map, int context)
{
    const auto it = map.Topics.constFind(context);
    if (it != map.Topics.constEnd())
        return *it;
    const auto contents = map.Topics.constFind(HelpContextContents);
    if (contents != map.Topics.constEnd())
        return *contents;
    return {QLatin1String(HelpIndexPage), QString(), QString()};
}

QUrl HelpTopicUrl(const QString& helpFolder, const HelpTopic& topic)
{
    // Built from the path first: a "#" inside a file path would be escaped.
    QUrl url = QUrl::fromLocalFile(QDir(helpFolder).absoluteFilePath(topic.Page));
    if (!topic.Anchor.isEmpty())
        url.setFragment(topic.Anchor);
    return url;
}

}  // namespace wren
