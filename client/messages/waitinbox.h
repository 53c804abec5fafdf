// WaitInbox: the "Receive Mail" progress window of the new-mail scans, with
// the conference being searched, a progress bar and Cancel.
#pragma once

#include <QDialog>

#include "client/messages/scanprogress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace wren {

class WaitInbox : public QDialog, public ScanProgress {
    Q_OBJECT
public:
    WaitInbox(QWidget* owner, bool plainBackground);

    void start(int maximum, const QString& panelCaption) override;
    void conference(int number, const QString& name) override;
    bool cancelled() const override { return ScanCancelled; }
    void finish() override;

    QString statusText() const;
    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* progressBar() const { return progress_; }

    bool ScanCancelled = false;

signals:
    // Emitted once per conference, after the window has shown it (tests hook here).
    void conferenceShown(int number);

private:
    QLabel* panelCaption_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace wren
