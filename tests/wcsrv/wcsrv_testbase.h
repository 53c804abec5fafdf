// A fresh message base for each test (a file in a temporary folder, or a
// schema of the PostgreSQL test database, as the run is for), and small
// helpers to fill it.
#pragma once

#include "tests/support/testbases.h"
#include "wcsrv/wcsrv.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

struct TempBase {
    QTemporaryDir dir;
    std::string path;  // the base's name
    std::unique_ptr<wcsrv::Server> server;

    explicit TempBase(int codePage = 437) {
        path = wren::test::NewBaseName(dir.path().toStdString(), "base.wcdb");
        std::string error;
        if (wcsrv::Server::CreateBase(path, "The Sysop", "Test BBS", codePage, &error))
            server = wcsrv::WildcatServerConnect(path.c_str());
        else
            qWarning("CreateBase failed: %s", error.c_str());
    }
    ~TempBase() {
        server.reset();
        wren::test::DropBaseName(path);
    }
    TempBase(const TempBase&) = delete;
    TempBase& operator=(const TempBase&) = delete;
    std::unique_ptr<wcsrv::Server> connect() const { return wcsrv::WildcatServerConnect(path.c_str()); }
};

inline bool AddConf(wcsrv::Server& s, int32_t number, const char* name = "Conference") {
    wcsrv::TConfDesc d;
    d.Number = number;
    d.Name.set(name);
    return s.AddConference(d);
}

// Posts one message; Id 0 in the result when posting failed.
inline wcsrv::TMsgHeader Post(wcsrv::Server& s, int32_t conf, const char* from, const char* to,
                              const char* subject, std::string_view text = "text") {
    wcsrv::TMsgHeader h;
    h.Conference = conf;
    h.From.Name.set(from);
    h.To.Name.set(to);
    h.Subject.set(subject);
    if (!s.vbAddMessage(h, text)) h.Id = 0;
    return h;
}

// Lists a conference the way the client does: one search per message, each
// starting after the previous hit.
inline std::vector<int32_t> ListIds(wcsrv::Server& s, int32_t conf, uint32_t flags, std::string_view text,
                                    int32_t startId = 0) {
    std::vector<int32_t> ids;
    wcsrv::TMsgHeader h;
    for (int32_t id = startId; s.vbMessageSearch(conf, id, flags, text, h); id = h.Id + 1) ids.push_back(h.Id);
    return ids;
}

// A file-store file's whole content, read through a handle in 8,073-byte
// pieces as the client's copy routine reads.
inline bool ReadServerFile(wcsrv::Server& s, const std::string& path, std::string& out) {
    const int32_t h = s.WcCreateFile(path, wcsrv::GENERIC_READ, wcsrv::FILE_SHARE_READ, wcsrv::OPEN_EXISTING);
    if (h < 0) return false;
    out.clear();
    char buf[8073];
    uint32_t got = 0;
    bool ok;
    while ((ok = s.WcReadFile(h, buf, sizeof buf, got)) && got > 0) out.append(buf, got);
    return s.WcCloseHandle(h) && ok;
}

inline bool WriteServerFile(wcsrv::Server& s, const std::string& path, std::string_view data,
                            uint32_t disposition = wcsrv::CREATE_ALWAYS, std::size_t piece = 8073) {
    const int32_t h = s.WcCreateFile(path, wcsrv::GENERIC_WRITE, 0, disposition);
    if (h < 0) return false;
    bool ok = true;
    for (std::size_t off = 0; ok && off < data.size(); off += piece) {
        const auto n = static_cast<uint32_t>(std::min(piece, data.size() - off));
        uint32_t written = 0;
        ok = s.WcWriteFile(h, data.data() + off, n, written) && written == n;
    }
    return s.WcCloseHandle(h) && ok;
}

inline std::vector<int32_t> Ids(std::initializer_list<int32_t> l) { return std::vector<int32_t>(l); }
