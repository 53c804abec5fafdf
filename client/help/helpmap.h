// The help contexts: the map from a context number to a page and anchor of
// the manual, read from the manual's own "contexts.map", so that a new topic
// is a line of data rather than code. Plain routines, no windows.
//
// Map file form (UTF-8), one context a line:
//     1530  preferences.html#preferences  Preferences
// number, page with an optional "#anchor", and the topic's title (the rest of
// the line). Blank lines and lines starting with "#" are skipped.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

namespace wren {

// Context numbers the program itself asks for.
constexpr int HelpContextContents = 10;
constexpr int HelpContextPreferences = 1530;
constexpr int HelpContextSearch = 1100;

// File names inside the help folder.
inline constexpr char HelpMapFileName[] = "contexts.map";
inline constexpr char HelpIndexPage[] = "index.html";

struct HelpTopic {
    QString Page;    // file name relative to the help folder
    QString Anchor;  // empty: the top of the page
    QString Title;
    friend bool operator==(const HelpTopic&, const HelpTopic&) = default;
};

struct HelpMap {
    QMap<int, HelpTopic> Topics;
    // Lines that could not be read, as "line N: text" (for the manual's tests).
    QStringList Errors;
};

// Reads a map file's text.
HelpMap ParseHelpMap(const QString& text);
// Reads the map file of a help folder; a missing file gives an empty map.
HelpMap LoadHelpMap(const QString& helpFolder);

// The help folder inside the folder of shipped files: <dataDir>/help, with a
// single separator even when dataDir is a root ("/"). Empty for an empty dataDir.
QString HelpFolderIn(const QString& dataDir);

// The topic of a context; an unknown context gives the contents topic, and a
// map without one gives the index page's top.
HelpTopic ResolveHelpContext(const HelpMap& map, int context);

// The URL of a topic inside the help folder: a local file URL with the anchor
// as its fragment.
QUrl HelpTopicUrl(const QString& helpFolder, const HelpTopic& topic);

}  // namespace wren
