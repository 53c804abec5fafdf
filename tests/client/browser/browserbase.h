// A small message base for the browser tests: a fresh base file in a
// temporary folder with conferences, users and messages added directly.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>

#include "common/text/textutil.h"
#include "wcsrv/wcsrv.h"

namespace wren::test {

// What a test message looks like; names and subject are OEM bytes.
struct Post {
    Post(int conference, std::string from, std::string to, std::string subject,
         std::string text = "Text of the message\r\n", int received = 0, int receiptRequested = 0,
         std::string attachment = {})
        : conference(conference), from(std::move(from)), to(std::move(to)), subject(std::move(subject)),
          text(std::move(text)), received(received), receiptRequested(receiptRequested),
          attachment(std::move(attachment))
    {
    }

    int conference;
    std::string from;
    std::string to;
    std::string subject;
    std::string text;
    int received;
    int receiptRequested;
    std::string attachment;
    uint32_t fromId = 0;
    uint64_t msgTime = 0;  // 0: now
};

class BrowserBase {
public:
    BrowserBase()
    {
        path_ = dir_.filePath(QStringLiteral("base.wcdb")).toStdString();
        std::string error;
        if (!wcsrv::Server::CreateBase(path_, "Sysop", "Test BBS", 437, &error))
            qFatal("cannot create the test base: %s", error.c_str());
        server_ = wcsrv::WildcatServerConnect(path_.c_str());
        if (!server_ || !server_->WildcatServerCreateContext() || !server_->LoginSystem())
            qFatal("cannot open the test base");
    }

    wcsrv::Server& server() { return *server_; }
    const std::string& path() const { return path_; }

    void conference(int number, const std::string& name)
    {
        wcsrv::TConfDesc desc;
        desc.Number = number;
        desc.Name.set(name);
        desc.ReturnReceipt = 1;
        QVERIFY(server_->AddConference(desc));
    }

    uint32_t user(const std::string& name)
    {
        wcsrv::TUser u;
        u.Name.set(name);
        if (!server_->AddUser(u, ""))
            qFatal("cannot add user %s", name.c_str());
        return u.Id;
    }

    // Stores the message; returns its header as stored (id filled in).
    wcsrv::TMsgHeader post(const Post& p)
    {
        wcsrv::TMsgHeader h;
        h.Conference = p.conference;
        h.From.Id = p.fromId;
        h.From.Name.set(p.from);
        h.To.Name.set(p.to);
        h.Subject.set(p.subject);
        h.Received = p.received;
        h.ReceiptRequested = p.receiptRequested;
        h.AttachedFile.set(p.attachment);
        h.MsgTime = p.msgTime;
        if (!server_->vbAddMessage(h, p.text))
            qFatal("cannot post a message");
        return h;
    }

    wcsrv::TMsgHeader header(int conference, int id)
    {
        wcsrv::TMsgHeader h;
        if (!server_->vbGetMessageById(conference, id, h))
            qFatal("message %d of conference %d is not there", id, conference);
        return h;
    }

    // Every message of a conference, in id order.
    std::vector<wcsrv::TMsgHeader> messages(int conference)
    {
        std::vector<wcsrv::TMsgHeader> out;
        wcsrv::TMsgHeader h;
        int start = 0;
        while (server_->vbMessageSearch(conference, start, wcsrv::MsgSearchBase, {}, h)) {
            out.push_back(h);
            start = h.Id + 1;
        }
        return out;
    }

    std::string text(int conference, int id)
    {
        std::string t;
        server_->vbGetText(wcsrv::MessageTextPath(conference, id), t);
        return t;
    }

    // The file time of a local date and time, as the server stores it.
    static uint64_t fileTime(const QDate& date, const QTime& time)
    {
        return DateTimeToFileTime(QDateTime(date, time, Qt::UTC));
    }

private:
    QTemporaryDir dir_;
    std::string path_;
    std::unique_ptr<wcsrv::Server> server_;
};

}  // namespace wren::test
