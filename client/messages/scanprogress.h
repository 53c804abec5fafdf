// The progress a long pass over the server's conferences reports: the
// new-mail scans, the search and the folders' pack show it in "Receive Mail".
#pragma once

#include <QString>

namespace wren {

// What the progress window ("Receive Mail") offers a scan.
class ScanProgress {
public:
    virtual ~ScanProgress() = default;
    // The scan begins: maximum is the conference count; panelCaption is
    // "Checking Conferences" for the selected-conferences scan, else empty.
    virtual void start(int maximum, const QString& panelCaption) = 0;
    // A conference is about to be searched: show it (value number, status
    // "Scanning Conference:  " + name) and let window events run once so that
    // Cancel can be pressed.
    virtual void conference(int number, const QString& name) = 0;
    // Whether Cancel was pressed.
    virtual bool cancelled() const = 0;
    // The scan is over: the window goes away.
    virtual void finish() = 0;
};

}  // namespace wren
