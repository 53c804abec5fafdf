// A small message base for tests, built through the server library:
// sysop "SYSOP", a few users, the usual conferences and two groups. Tests
// post the few messages they need with post().
//
// Conferences: 0 "Main Board", 1 "General", 2 "Netmail" (FidoNet netmail),
// 3 "Internet Mail", 10 "Sent Mail", 11 "Deleted Mail". Groups: "Local"
// (0, 1, 10, 11) and "Network" (2, 3).
//
// Before anything else a few message ids are used up (messages posted and
// deleted again), so in every conference a message's id differs from its
// number and code that mixes them up fails.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "wcsrv/wcsrv.h"

namespace wren::test {

struct FixtureOptions {
    int codePage = 437;
    // Message ids used up before the base is handed out (0: none).
    int burnedIds = 8;
    QString sysop = QStringLiteral("SYSOP");
    QString bbsName = QStringLiteral("Wren Test BBS");
};

struct PostOptions {
    bool isPrivate = false;
    bool receiptRequested = false;
    bool received = false;
    QDateTime date;            // file-time fields; invalid: now
    int reference = 0;         // id of the message this one answers
    QString attachmentName;    // stored in the header (cut to 16)
    QByteArray attachmentData; // written to the message's attachment file when a name is given
    wcsrv::TFidoAddress fromAddress;
    wcsrv::TFidoAddress toAddress;
};

class FixtureBase {
public:
    static constexpr int MainBoard = 0;
    static constexpr int General = 1;
    static constexpr int Netmail = 2;
    static constexpr int InternetMail = 3;
    static constexpr int SentMail = 10;
    static constexpr int DeletedMail = 11;

    // Creates the base at path (which must not exist yet). On failure
    // isValid() is false and error() says why.
    explicit FixtureBase(const QString& path, const FixtureOptions& options = {});
    ~FixtureBase();
    FixtureBase(const FixtureBase&) = delete;
    FixtureBase& operator=(const FixtureBase&) = delete;

    bool isValid() const { return server_ != nullptr && error_.isEmpty(); }
    QString error() const { return error_; }
    QString path() const { return path_; }
    wcsrv::Server& server() { return *server_; }

    // The users created, sysop first.
    static QStringList userNames();
    uint32_t userId(const QString& name);
    int localGroup() const { return localGroup_; }
    int networkGroup() const { return networkGroup_; }

    // Posts a message; text is converted to the base's code page. From and
    // To are looked up: a known user gets its id, anyone else id 0. Returns
    // the stored header (Id 0 when posting or writing the attachment failed).
    wcsrv::TMsgHeader post(int conference, const QString& from, const QString& to, const QString& subject,
                           const QString& text, const PostOptions& options = {});
    // The same with the text given as bytes in the base's code page.
    wcsrv::TMsgHeader postRaw(int conference, const QString& from, const QString& to, const QString& subject,
                              const QByteArray& oemText, const PostOptions& options = {});

    // Closes the base (the file stays); later calls fail.
    // The bytes of a file in the server's store, read on their own (so a
    // check does not rely on the routine under test); nothing when missing.
    std::optional<QByteArray> fileBytes(const QString& serverPath);

    void close();

private:
    bool build(const FixtureOptions& options);
    bool fail(const QString& why);
    std::string toBase(const QString& text) const;

    QString path_;
    QString error_;
    int codePage_ = 437;
    int localGroup_ = -1;
    int networkGroup_ = -1;
    std::unique_ptr<wcsrv::Server> server_;
};

}  // namespace wren::test
