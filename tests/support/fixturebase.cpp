/*
 * Builds a fresh message base for tests through the server library, then lets tests post messages
 * and read stored files back. The constructor runs build(), which creates the base, connects and
 * logs in as the system, and then adds profiles, users, conferences and groups. It finally uses up
 * message ids by posting and deleting filler messages. Each step that fails returns through
 * fail(), which keeps only the first reason in error_. Text always reaches the base through
 * toBase() in the fixture's code page. postRaw() fills a header from PostOptions and writes any
 * attachment only once the server has given the message its id.
 */
#include "tests/support/fixturebase.h"

#include <QFile>

#include "wcsrv/codepage.h"

namespace wren::test {

namespace {

// File time of the date's fields as they stand (no time-zone conversion).
uint64_t FieldsToFileTime(const QDateTime& dt)
{
    // There are 10,000 file-time ticks per millisecond, which makes 864,000,000,000 ticks per day.
    constexpr uint64_t ticksPerMsec = 10000;
    constexpr uint64_t ticksPerDay = 86400000ULL * ticksPerMsec;
    // Dates before 1601-01-01 give 0. For example, 1601-01-02 12:00 is 1 day plus 43,200,000 ms,
    // which gives 864,000,000,000 + 432,000,000,000 = 1,296,000,000,000 ticks.
    const qint64 days = QDate(1601, 1, 1).daysTo(dt.date());
    if (days < 0)
        return 0;
    return uint64_t(days) * ticksPerDay + uint64_t(dt.time().msecsSinceStartOfDay()) * ticksPerMsec;
}

struct ConfDefinition {
    int number;
    const char* name;
    int mode;
    // receipts goes into the conference's ReturnReceipt setting.
    int receipts;
};

// build() creates one conference per entry, using the class constants as the conference numbers.
constexpr ConfDefinition Conferences[] = {
    {FixtureBase::MainBoard, "Main Board", wcsrv::ConfModePublic, 1},
    {FixtureBase::General, "General", wcsrv::ConfModePublic, 1},
    {FixtureBase::Netmail, "Netmail", wcsrv::ConfModeFidoNetmail, 0},
    {FixtureBase::InternetMail, "Internet Mail", wcsrv::ConfModeInternetMail, 1},
    {FixtureBase::SentMail, "Sent Mail", wcsrv::ConfModePublic, 0},
    {FixtureBase::DeletedMail, "Deleted Mail", wcsrv::ConfModePublic, 0},
};

}  // namespace

// codePage_ is set before build() because toBase() reads it. build()'s result is dropped here;
// isValid() and error() report the outcome instead.
FixtureBase::FixtureBase(const QString& path, const FixtureOptions& options)
    : path_(path), codePage_(options.codePage)
{
    build(options);
}

FixtureBase::~FixtureBase() = default;

QStringList FixtureBase::userNames()
{
    return {QStringLiteral("SYSOP"), QStringLiteral("JOHN DOE"), QStringLiteral("JANE ROE"),
            QStringLiteral("BOB BROWN"), QStringLiteral("MARY MAJOR")};
}

// Only the first reason is kept, so a later failure cannot hide the cause. It returns false so
// that callers can write "return fail(...)".
bool FixtureBase::fail(const QString& why)
{
    if (error_.isEmpty())
        error_ = why;
    return false;
}

std::string FixtureBase::toBase(const QString& text) const
{
    const QByteArray utf8 = text.toUtf8();
    return wcsrv::Utf8ToCodePage(std::string_view(utf8.constData(), size_t(utf8.size())), codePage_);
}

bool FixtureBase::build(const FixtureOptions& options)
{
    std::string why;
    // CreateBase only writes the base; the separate connect below opens it for use.
    if (!wcsrv::Server::CreateBase(path_.toStdString(), toBase(options.sysop), toBase(options.bbsName),
                                   options.codePage, &why))
        return fail(QStringLiteral("cannot create the base %1: %2").arg(path_, QString::fromStdString(why)));
    server_ = wcsrv::WildcatServerConnect(path_.toStdString().c_str());
    if (!server_)
        return fail(QStringLiteral("cannot open the new base %1").arg(path_));
    // The short-circuit skips the login when no context could be created.
    if (!server_->WildcatServerCreateContext() || !server_->LoginSystem())
        return fail(QStringLiteral("cannot log in to the new base"));

    for (const char* profile : {"NEW USER", "NORMAL", "SYSOP"})
        server_->AddSecurityProfile(profile);
    server_->AddAccessProfile("DEFAULT");

    for (const QString& name : userNames()) {
        wcsrv::TUser existing;
        // A name already in the base is skipped rather than added a second time.
        if (server_->vbGetUserByName(toBase(name), existing))
            continue;
        wcsrv::TUser user;
        user.Name.set(toBase(name));
        user.RealName.set(toBase(name));
        // Only the user whose name equals options.sysop gets the SYSOP profile; everyone else gets
        // NORMAL, both created just above.
        user.Security[0].set(name == options.sysop ? "SYSOP" : "NORMAL");
        if (!server_->AddUser(user, {}))
            return fail(QStringLiteral("cannot add the user %1").arg(name));
    }

    for (const ConfDefinition& conf : Conferences) {
        wcsrv::TConfDesc desc;
        desc.Number = conf.number;
        desc.Name.set(conf.name);
        desc.Mode = conf.mode;
        desc.ReturnReceipt = conf.receipts;
        desc.Attachments = 1;
        // If adding fails, an update is tried, so a conference the new base already holds under
        // that number takes these settings. Only when both calls fail does the build stop.
        if (!server_->AddConference(desc) && !server_->UpdateConference(desc))
            return fail(QStringLiteral("cannot add conference %1").arg(conf.number));
    }

    localGroup_ = server_->AddConferenceGroup("Local");
    networkGroup_ = server_->AddConferenceGroup("Network");
    // A negative group number means the group could not be added.
    if (localGroup_ < 0 || networkGroup_ < 0)
        return fail(QStringLiteral("cannot add the conference groups"));
    for (int conf : {MainBoard, General, SentMail, DeletedMail})
        if (!server_->AddConferenceToGroup(localGroup_, conf))
            return fail(QStringLiteral("cannot put conference %1 in a group").arg(conf));
    for (int conf : {Netmail, InternetMail})
        if (!server_->AddConferenceToGroup(networkGroup_, conf))
            return fail(QStringLiteral("cannot put conference %1 in a group").arg(conf));

    // Use up some ids in two conferences in turn, so that neither the number
    // series of those two nor that of any other conference meets the ids.
    for (int i = 0; i < options.burnedIds; ++i) {
        // Even i posts to Sent Mail and odd i to Deleted Mail, so the default of 8 gives four
        // fillers each. Deleting a filler at once leaves its id used up.
        wcsrv::TMsgHeader filler =
            postRaw(i % 2 ? DeletedMail : SentMail, options.sysop, options.sysop, QStringLiteral("filler"), "x");
        // An Id of 0 is how postRaw reports a failed post.
        if (filler.Id == 0 || !server_->vbDeleteMessage(filler))
            return fail(QStringLiteral("cannot use up message ids"));
    }
    return true;
}

uint32_t FixtureBase::userId(const QString& name)
{
    wcsrv::TUser user;
    // Unknown names and a missing server both give 0, which postRaw stores for anyone who is not a
    // user.
    if (!server_ || !server_->vbGetUserByName(toBase(name), user))
        return 0;
    return user.Id;
}

std::optional<QByteArray> FixtureBase::fileBytes(const QString& serverPath)
{
    const int32_t h = server_->WcCreateFile(serverPath.toStdString(), wcsrv::GENERIC_READ, wcsrv::FILE_SHARE_READ,
                                            wcsrv::OPEN_EXISTING);
    // A file that cannot be opened gives nullopt, while an existing empty file gives an empty
    // array.
    if (h == wcsrv::INVALID_HANDLE)
        return std::nullopt;
    QByteArray out;
    char buf[4096];
    uint32_t got = 0;
    // The loop stops at the first failed or empty read and returns what was read so far, without
    // reporting the failure.
    while (server_->WcReadFile(h, buf, sizeof buf, got) && got > 0)
        out.append(buf, qsizetype(got));
    server_->WcCloseHandle(h);
    return out;
}

wcsrv::TMsgHeader FixtureBase::post(int conference, const QString& from, const QString& to, const QString& subject,
                                    const QString& text, const PostOptions& options)
{
    const std::string bytes = toBase(text);
    return postRaw(conference, from, to, subject, QByteArray(bytes.data(), qsizetype(bytes.size())), options);
}

wcsrv::TMsgHeader FixtureBase::postRaw(int conference, const QString& from, const QString& to,
                                       const QString& subject, const QByteArray& oemText, const PostOptions& options)
{
    wcsrv::TMsgHeader header;
    // Without a server the default header is returned untouched.
    if (!server_)
        return header;
    header.Conference = conference;
    header.From.Id = userId(from);
    header.From.Name.set(toBase(from));
    header.To.Id = userId(to);
    header.To.Name.set(toBase(to));
    header.Subject.set(toBase(subject));
    // An invalid date leaves MsgTime at 0.
    header.MsgTime = options.date.isValid() ? FieldsToFileTime(options.date) : 0;
    header.Private = options.isPrivate ? 1 : 0;
    header.ReceiptRequested = options.receiptRequested ? 1 : 0;
    header.Received = options.received ? 1 : 0;
    header.Reference = options.reference;
    header.FromAddr = options.fromAddress;
    header.ToAddr = options.toAddress;
    if (!options.attachmentName.isEmpty())
        header.AttachedFile.set(toBase(options.attachmentName));

    // A failed add forces Id to 0, so callers have a single failure test.
    if (!server_->vbAddMessage(header, std::string_view(oemText.constData(), size_t(oemText.size())))) {
        header.Id = 0;
        return header;
    }

    // The attachment path depends on the conference and the new Id, so the file can only be
    // written after the add.
    if (!options.attachmentName.isEmpty()) {
        const int32_t h = server_->WcCreateFile(wcsrv::AttachmentPath(conference, header.Id), wcsrv::GENERIC_WRITE, 0,
                                                wcsrv::CREATE_ALWAYS);
        bool ok = h != wcsrv::INVALID_HANDLE;
        // With no data, the attachment file is still created but left empty.
        if (ok && !options.attachmentData.isEmpty()) {
            uint32_t written = 0;
            // A short write counts as a failure just like a failed call.
            ok = server_->WcWriteFile(h, options.attachmentData.constData(), uint32_t(options.attachmentData.size()),
                                      written) &&
                 written == uint32_t(options.attachmentData.size());
        }
        // An opened handle is closed even after a failed write, and a failed close also fails the
        // post.
        if (h != wcsrv::INVALID_HANDLE)
            ok = server_->WcCloseHandle(h) && ok;
        if (!ok) {
            qWarning("FixtureBase: cannot write the attachment of message %d", int(header.Id));
            // The message itself stays in the base even though its Id is reported as 0.
            header.Id = 0;
        }
    }
    return header;
}

void FixtureBase::close()
{
    // The server context is deleted before the connection object is released.
    if (server_)
        server_->WildcatServerDeleteContext();
    server_.reset();
}

}  // namespace wren::test
