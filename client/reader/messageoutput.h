// Printing and saving the shown message from the main window or the read
// window: the print dialog over the printed layout, the save dialog over the
// saved file.
#pragma once

#include <QString>

#include "client/reader/messagetext.h"

class QWidget;

namespace wren {

// Shows the print dialog owned by owner; prints unless cancelled.
void PrintMessage(QWidget* owner, const PrintedMessage& message);

// Saves the text with its To and From lines to a file the user chooses
// ("Save Message", *.TXT in the download folder). An empty text asks for no
// file; a file that cannot be written is reported with its reason.
void SaveMessageAsText(QWidget* owner, const QString& text, const QString& to, const QString& from,
                       const QString& downloadDir, int ansiCodePage = 1252);

}  // namespace wren
