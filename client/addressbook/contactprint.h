// Printing the address book's list: the page renderer, apart from the print
// dialog, so that a test can print to a PDF file.
#pragma once

#include <QString>
#include <vector>

class QPagedPaintDevice;

namespace wren {

// One row of the list as printed: its name, e-mail (or security) column,
// Data/Business column and Home column.
struct PrintedContact {
    QString Name;
    QString Email;
    QString Data;
    QString Home;
};

// The lines printed: "Address Book [" + chooser text + "]", 39 hyphens, an
// empty line, then one line per row: name, tab, email, three tabs, data, tab,
// home.
QStringList ContactListLines(const QString& chooserText, const std::vector<PrintedContact>& rows);

// Prints the lines on device: the three heading lines in "Terminal" bold 12
// point, the rows in "Terminal" 9 point (a fixed-pitch font stands in where
// there is no Terminal), page after page. False when painting could not start.
bool PrintContactList(QPagedPaintDevice& device, const QString& chooserText, const std::vector<PrintedContact>& rows);

}  // namespace wren
