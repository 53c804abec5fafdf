#include "common/server/servertext.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text/textutil.h"
#include "wcsrv/codepage.h"

namespace wren {

namespace {


// One end of a copy: a file of the server's file store or a local file. The
// handle is closed when the object ends unless close() was called.
class CopyEnd {
public:
    CopyEnd(wcsrv::Server& server, const QString& path)
        : server_(server), onServer_(IsServerPath(path)), given_(path), path_(onServer_ ? path : path.trimmed())
    {
    }
    ~CopyEnd() { closeQuietly(); }
    CopyEnd(const CopyEnd&) = delete;
    CopyEnd& operator=(const CopyEnd&) = delete;

    bool onServer() const { return onServer_; }
    const QString& path() const { return path_; }

    CopyResult failed(CopyStep step, quint32 error = 0) const { return {step, given_, onServer_, error}; }

    bool openForReading()
    {
        if (onServer_) {
            handle_ = server_.WcCreateFile(path_.toStdString(), wcsrv::GENERIC_READ, wcsrv::FILE_SHARE_READ,
                                           wcsrv::OPEN_EXISTING);
            return handle_ != wcsrv::INVALID_HANDLE;
        }
        if (path_.isEmpty())
            return false;
        handle_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
        if (handle_ < 0)
            return false;
        struct stat st {};
        // A folder opens for reading on Linux but is no file to copy.
        if (::fstat(handle_, &st) != 0 || S_ISDIR(st.st_mode)) {
            closeQuietly();
            return false;
        }
        return true;
    }

    bool openForWriting()
    {
        if (onServer_) {
            handle_ = server_.WcCreateFile(path_.toStdString(), wcsrv::GENERIC_WRITE, 0, wcsrv::CREATE_ALWAYS);
            return handle_ != wcsrv::INVALID_HANDLE;
        }
        if (path_.isEmpty())
            return false;
        handle_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (handle_ < 0)
            return false;
        struct stat st {};
        regularFile_ = ::fstat(handle_, &st) == 0 && S_ISREG(st.st_mode);
        return true;
    }

    // Bytes read (0 at the end), or -1 on failure.
    qint64 read(char* buffer, int size)
    {
        if (onServer_) {
            uint32_t got = 0;
            if (!server_.WcReadFile(handle_, buffer, uint32_t(size), got) || got > uint32_t(size))
                return -1;
            return got;
        }
        for (;;) {
            const ssize_t got = ::read(handle_, buffer, size_t(size));
            if (got < 0 && errno == EINTR)
                continue;
            return got;
        }
    }

    bool write(const char* data, qint64 size)
    {
        if (onServer_) {
            uint32_t written = 0;
            return server_.WcWriteFile(handle_, data, uint32_t(size), written) && written == uint32_t(size);
        }
        while (size > 0) {
            const ssize_t done = ::write(handle_, data, size_t(size));
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return false;
            data += done;
            size -= done;
        }
        return true;
    }

    // Closes the file; on failure the error number of the failing side.
    bool close(quint32& error)
    {
        if (handle_ < 0)
            return true;
        const int h = handle_;
        handle_ = -1;
        if (onServer_) {
            if (server_.WcCloseHandle(h))
                return true;
            error = server_.GetLastError();
            return false;
        }
        if (::close(h) == 0)
            return true;
        error = quint32(errno);
        return false;
    }

    void closeQuietly()
    {
        quint32 ignored = 0;
        close(ignored);
    }

    // Removes a destination that was left incomplete (never a device or
    // other special file that was written to).
    void remove()
    {
        if (onServer_)
            server_.WcDeleteFile(path_.toStdString());
        else if (regularFile_)
            QFile::remove(path_);
    }

private:
    wcsrv::Server& server_;
    bool onServer_;
    QString given_;
    QString path_;
    int handle_ = -1;
    bool regularFile_ = false;
};

// True when source and destination name the same file: copying onto itself
// would empty it before reading it.
bool SameFile(const CopyEnd& source, const CopyEnd& destination)
{
    if (source.onServer() != destination.onServer())
        return false;
    if (source.onServer())
        return source.path().compare(destination.path(), Qt::CaseInsensitive) == 0;
    struct stat a {}, b {};
    return ::stat(QFile::encodeName(source.path()).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(destination.path()).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

}  // namespace

QString MessageTextPath(int conference, int id)
{
    return QString::fromStdString(wcsrv::MessageTextPath(conference, id));
}

QString AttachmentPath(int conference, int id)
{
    return QString::fromStdString(wcsrv::AttachmentPath(conference, id));
}

QString AttachmentDeletePath(int conference, int id)
{
    return MessageTextPath(conference, id) + QStringLiteral("\\Attach");
}

bool IsServerPath(const QString& path)
{
    return path.startsWith(QLatin1String("wc:\\"), Qt::CaseSensitive);
}

CopyResult CopyServerFile(wcsrv::Server& server, const QString& source, const QString& destination)
{
    CopyEnd from(server, source);
    CopyEnd to(server, destination);
    // The source is opened first so that a missing one creates nothing.
    if (!from.openForReading())
        return from.failed(CopyStep::OpenSource);
    if (SameFile(from, to))
        return to.failed(CopyStep::SameFile);
    if (!to.openForWriting())
        return to.failed(CopyStep::OpenDestination);

    std::array<char, CopyBufferSize> buffer;
    for (;;) {
        const qint64 got = from.read(buffer.data(), CopyBufferSize);
        if (got == 0)
            break;
        const bool readFailed = got < 0;
        if (readFailed || !to.write(buffer.data(), got)) {
            from.closeQuietly();
            to.closeQuietly();
            to.remove();
            return readFailed ? from.failed(CopyStep::Read) : to.failed(CopyStep::Write);
        }
    }

    quint32 sourceError = 0, destinationError = 0;
    const bool sourceClosed = from.close(sourceError);
    const bool destinationClosed = to.close(destinationError);
    // A destination that did not close cleanly may not hold all it was given.
    if (!destinationClosed)
        to.remove();
    if (!sourceClosed)
        return from.failed(CopyStep::CloseSource, sourceError);
    if (!destinationClosed)
        return to.failed(CopyStep::CloseDestination, destinationError);
    return {};
}

QString CopyCloseErrorText(const CopyResult& result)
{
    if (result.failedStep != CopyStep::CloseSource && result.failedStep != CopyStep::CloseDestination)
        return {};
    return (result.onServer ? QStringLiteral("Error closing Source Handle on server, error %1")
                            : QStringLiteral("Error closing Source Handle, error %1"))
        .arg(result.error);
}

CodePages CodePages::forOem(int oemCodePage)
{
    if (!wcsrv::IsSupportedOemCodePage(oemCodePage))
        return {};
    return {oemCodePage, wcsrv::AnsiCodePageFor(oemCodePage)};
}

namespace {

QString BytesToText(QByteArrayView bytes, int codePage)
{
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        const char32_t c = wcsrv::CodePageToUnicode(codePage, static_cast<unsigned char>(b));
        if (QChar::requiresSurrogates(c)) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(char16_t(c));
        }
    }
    return text;
}

// One byte per character (a surrogate pair is one character); '?' for a
// character the code page lacks.
QByteArray TextToBytes(const QString& text, int codePage)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const int b = wcsrv::UnicodeToCodePage(codePage, c);
        bytes += b < 0 ? '?' : static_cast<char>(b);
    }
    return bytes;
}

}  // namespace

QString OemToAnsiText(QByteArrayView oem, const CodePages& pages)
{
    return BytesToText(oem, pages.oem);
}

QByteArray AnsiToOemText(const QString& text, const CodePages& pages)
{
    return TextToBytes(text, pages.oem);
}

QByteArray TextToAnsiBytes(const QString& text, const CodePages& pages)
{
    return TextToBytes(text, pages.ansi);
}

QString AnsiBytesToText(QByteArrayView ansi, const CodePages& pages)
{
    return BytesToText(ansi, pages.ansi);
}

QString ReadMessageText(wcsrv::Server& server, int conference, int id, const CodePages& pages)
{
    std::string stored;
    if (!server.vbGetText(wcsrv::MessageTextPath(conference, id), stored))
        return {};
    return OemToAnsiText(TrimBlanks(QByteArrayView(stored.data(), qsizetype(stored.size()))), pages);
}

namespace {

// Characters a file name must not hold: controls (C0, DEL, C1), format
// characters (the bidirectional overrides and marks among them), line and
// paragraph separators, and halves of broken surrogate pairs.
bool UnsafeInName(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return c == 0xFFFD;  // what a broken surrogate reads as
    }
}

// Blanks at both ends, dots and a drive prefix such as "C:" (also a
// drive-relative "C:name") at the start, until none is left: removing one can
// expose another (". .." is ".." once trimmed).
QString TrimNameEnds(QString name)
{
    for (;;) {
        const QString trimmed = name.trimmed();
        qsizetype drop = 0;
        while (drop < trimmed.size() && trimmed[drop] == u'.')
            ++drop;
        if (drop == 0 && trimmed.size() >= 2 && trimmed[1] == u':' && trimmed[0].isLetter() &&
            trimmed[0].unicode() < 128)
            drop = 2;
        if (drop == 0 && trimmed.size() == name.size())
            return trimmed;
        name = trimmed.mid(drop);
    }
}

// The longest start of name (whole characters) of at most maxBytes bytes in
// the file system's encoding.
QString CutToBytes(const QString& name, qsizetype maxBytes)
{
    QString out;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype width = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString c = name.mid(i, width);
        const qsizetype n = QFile::encodeName(c).size();
        if (bytes + n > maxBytes)
            break;
        out += c;
        bytes += n;
        i += width;
    }
    return out;
}

}  // namespace

QString ShownName(const QString& name)
{
    QString shown;
    shown.reserve(name.size());
    for (char32_t c : name.toUcs4()) {
        if (!UnsafeInName(c))
            shown += QString::fromUcs4(&c, 1);
        else if (c < 0x20)
            shown += QChar(char16_t(0x2400 + c));
        else if (c == 0x7F)
            shown += QChar(char16_t(0x2421));
        else
            shown += QChar(char16_t(0xFFFD));
    }
    return shown;
}

QString SafeAttachmentName(const QString& serverName)
{
    const QString fallback = QStringLiteral("attachment");
    // Only the last path part counts, whichever separator the sender used.
    QString name = serverName;
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (cut >= 0)
        name = name.mid(cut + 1);

    QString clean;
    clean.reserve(name.size());
    for (char32_t c : name.toUcs4())
        if (!UnsafeInName(c))
            clean += QString::fromUcs4(&c, 1);
    // No ".", "..", hidden file or drive, whatever blanks and dots surround it.
    clean = TrimNameEnds(clean);

    // File names are limited in bytes, not characters (255 on Linux file
    // systems). A long name keeps its extension when it has a short one.
    constexpr qsizetype MaxBytes = 255;
    if (QFile::encodeName(clean).size() > MaxBytes) {
        const qsizetype dot = clean.lastIndexOf(u'.');
        const QString extension = dot > 0 ? clean.mid(dot) : QString();
        const qsizetype extensionBytes = QFile::encodeName(extension).size();
        if (!extension.isEmpty() && extensionBytes <= 16)
            clean = CutToBytes(clean.left(dot), MaxBytes - extensionBytes) + extension;
        else
            clean = CutToBytes(clean, MaxBytes);
        clean = TrimNameEnds(clean);
    }
    return clean.isEmpty() ? fallback : clean;
}

}  // namespace wren
