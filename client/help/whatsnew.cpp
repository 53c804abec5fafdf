/*
 * Builds and runs the modal what's-new dialog. The path helper picks the file and the caption
 * helper the frame title. The constructor loads the file into a read-only browser whose links go
 * to the system, and showEvent centres the dialog on its owner on the first showing only.
 */
#include "client/help/whatsnew.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "client/core/programdirs.h"
#include "common/ui/windowhelpers.h"
#include "common/ui/prompts.h"

namespace wren {

QString WhatsNewFrameCaption(const VersionNumber& version)
{
    // Minor is padded to two digits: version 1.5 gives "Whats new in v1.05", 2.10 gives "v2.10".
    return QStringLiteral("Whats new in v%1.%2").arg(version.Major).arg(version.Minor, 2, 10, QLatin1Char('0'));
}

QString WhatsNewFilePath(const QString& dataDir)
{
    if (dataDir.isEmpty())
        return {};
    const QDir dir(dataDir);
    const QString html = dir.filePath(QStringLiteral("MSGNew.html"));
    const QString markdown = dir.filePath(QStringLiteral("MSGNew.md"));
    // The HTML path wins whenever that file exists; the Markdown path is returned only when the
    // HTML one is not a regular file and the Markdown one is.
    if (!QFileInfo(html).isFile() && QFileInfo(markdown).isFile())
        return markdown;
    return html;
}

WhatsNew::WhatsNew(const QString& file, const VersionNumber& version, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("WhatsNew"));
    setWindowTitle(QStringLiteral("Whats New"));

    frame_ = new QGroupBox(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    text_ = new QTextBrowser(frame_);
    text_->setObjectName(QStringLiteral("RichTextBox1"));
    text_->setOpenLinks(false);
    connect(text_, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { prompts().shellOpen(url.toString()); });
    auto* inner = new QVBoxLayout(frame_);
    inner->addWidget(text_);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame_);
    setFixedSize(560, 440);

    // On top of every other window, keeping place and size.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    QFile in(file);
    if (!file.isEmpty() && in.open(QIODevice::ReadOnly)) {
        const QString content = QString::fromUtf8(in.readAll());
        // The base URL is the file's own absolute path, so relative image and link paths in the
        // text resolve against its folder.
        text_->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
        if (file.endsWith(QLatin1String(".md"), Qt::CaseInsensitive))
            text_->setMarkdown(content);
        else
            text_->setHtml(content);
    }

    frame_->setTitle(WhatsNewFrameCaption(version));
    text_->setReadOnly(true);
}

void WhatsNew::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // placed_ stops a later re-show from moving the dialog back to the centre.
    if (placed_)
        return;
    placed_ = true;
    CentreOnOwner(this);
}

void ShowWhatsNew(QWidget* owner)
{
    WhatsNew box(WhatsNewFilePath(InstallDataDir()), ProgramVersion(), owner);
    box.exec();
}

}  // namespace wren
