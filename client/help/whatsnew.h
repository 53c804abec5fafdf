// WhatsNew: the "Whats New" window, a fixed, topmost box centred on its owner
// that shows the what's-new text shipped with the program (HTML, or Markdown
// when the file ends in ".md") in a read-only text box, under a frame whose
// caption names the version.
#pragma once

#include <QDialog>

#include "client/core/version.h"

class QGroupBox;
class QTextBrowser;

namespace wren {

// "Whats new in v1.50": major, ".", and minor as at least two digits.
QString WhatsNewFrameCaption(const VersionNumber& version);

// The what's-new file in the folder of shipped files: "MSGNew.html", or
// "MSGNew.md" when only that exists. The ".html" path when neither exists;
// empty for an empty folder.
QString WhatsNewFilePath(const QString& dataDir);

class WhatsNew : public QDialog {
    Q_OBJECT
public:
    // Loads file into the text box; a missing or unreadable file leaves the
    // box empty and the window opens all the same.
    WhatsNew(const QString& file, const VersionNumber& version, QWidget* owner = nullptr);

    QGroupBox* frame() const { return frame_; }
    QTextBrowser* textBox() const { return text_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* frame_ = nullptr;
    QTextBrowser* text_ = nullptr;
    bool placed_ = false;
};

// Shows the what's-new window of this program, modal over owner.
void ShowWhatsNew(QWidget* owner);

}  // namespace wren
