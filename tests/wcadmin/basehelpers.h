// Small helpers the wcadmin tests share: a fresh base with one conference and
// a full read-back of a conference.
#pragma once

#include <QFileInfo>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/testbases.h"
#include "wcsrv/admin/pktimport.h"
#include "wcsrv/wcsrv.h"

namespace wcadmintest {

// A name for a new base on the run's store: path itself, or a schema of
// the PostgreSQL test database.
inline std::string BaseName(const QString& path) {
    const QFileInfo info(path);
    return wren::test::NewBaseName(info.path().toStdString(), info.fileName().toStdString());
}

// Creates a base at path (on the run's store) with the given code page and
// the conferences numbered in confs (mode given per conference).
inline std::unique_ptr<wcsrv::Server> NewBase(const QString& path, int codePage,
                                              const std::vector<std::pair<int32_t, int32_t>>& confs) {
    const std::string p = BaseName(path);
    if (!wcsrv::Server::CreateBase(p, "SYSOP", "Test BBS", codePage)) return nullptr;
    auto server = wcsrv::WildcatServerConnect(p.c_str());
    if (!server) return nullptr;
    for (auto [number, mode] : confs) {
        wcsrv::TConfDesc d;
        d.Number = number;
        d.Name.set("Conference " + std::to_string(number));
        d.Mode = mode;
        if (!server->AddConference(d)) return nullptr;
    }
    return server;
}

// A file base of `messages` messages of some 64 KB each in conference 1: a
// copy of it takes long enough to be interrupted while it writes.
inline bool MakeLargeFileBase(const std::string& path, int messages) {
    if (!wcsrv::Server::CreateBase(path, "Sysop", "BBS", 437)) return false;
    auto s = wcsrv::WildcatServerConnect(path.c_str());
    wcsrv::TConfDesc d;
    d.Number = 1;
    if (!s || !s->AddConference(d)) return false;
    wcsrv::Server::Batch batch(*s);
    for (int i = 0; i < messages; ++i) {
        wcsrv::TMsgHeader h;
        h.Conference = 1;
        if (!s->vbAddMessage(h, wren::test::EncodedAttachmentText(64 * 1024 + static_cast<std::size_t>(i)))) return false;
    }
    return batch.commit();
}

// Packet targets: all into one conference; by area map with a netmail conference.
inline wcsrv::admin::PacketTargets Into(int32_t conference) {
    wcsrv::admin::PacketTargets t;
    t.conference = conference;
    return t;
}
inline wcsrv::admin::PacketTargets Mapped(std::map<std::string, int32_t> areas, int32_t netmail) {
    wcsrv::admin::PacketTargets t;
    t.areas = std::move(areas);
    t.netmail = netmail;
    return t;
}

struct Stored {
    wcsrv::TMsgHeader header;
    int32_t number = 0;
    std::string text;
};

// Every message of the conference in id order, with its number and text.
inline std::vector<Stored> ReadConference(wcsrv::Server& server, int32_t conference) {
    std::vector<Stored> out;
    wcsrv::TMsgHeader h;
    for (int32_t start = 0; server.vbMessageSearch(conference, start, wcsrv::MsgSearchBase, "", h); start = h.Id + 1) {
        Stored s;
        s.header = h;
        s.number = server.GetMsgNumberFromId(conference, h.Id);
        server.vbGetText(wcsrv::MessageTextPath(conference, h.Id), s.text);
        out.push_back(std::move(s));
    }
    return out;
}

inline std::string KludgeValue(const std::string& text, const std::string& name) {
    const std::string key = "\1" + name;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        if (text.compare(pos, key.size(), key) == 0) {
            std::string v = text.substr(pos + key.size(), end - pos - key.size());
            while (!v.empty() && v.front() == ' ') v.erase(v.begin());
            return v;
        }
        pos = end + 1;
    }
    return {};
}

}  // namespace wcadmintest
