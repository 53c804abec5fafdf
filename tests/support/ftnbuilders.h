// Small FidoNet inputs built byte by byte: a Squish base with its index,
// type 2+ packets and JAM bases. Plain C++, for the importer tests and the
// fuzzing seeds alike.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace wren::test {

inline void Put16(std::string& b, std::size_t at, uint32_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A Squish base of `count` messages with subjects "Message 1".. in one chain,
// and its index.
struct SquishBase {
    std::string sqd, sqi;
    std::vector<uint32_t> offsets;

    explicit SquishBase(int count) {
        sqd.assign(256, '\0');
        Put16(sqd, 0, 256);
        Put32(sqd, 4, static_cast<uint32_t>(count));
        Put16(sqd, 130, 28);
        for (int i = 0; i < count; ++i) {
            const std::string body = "Body of message " + std::to_string(i + 1) + "\r";
            const std::string control = "\1MSGID: 2:5020/1 " + std::to_string(1000 + i);
            std::string frame(28 + 238, '\0');
            const auto offset = static_cast<uint32_t>(sqd.size());
            const auto length = static_cast<uint32_t>(238 + control.size() + body.size());
            Put32(frame, 0, 0xAFAE4453u);
            Put32(frame, 12, length);
            Put32(frame, 16, length);
            Put32(frame, 20, static_cast<uint32_t>(control.size()));
            const std::string subject = "Message " + std::to_string(i + 1);
            frame.replace(28 + 4, 4, "Ivan");
            frame.replace(28 + 40, 3, "All");
            frame.replace(28 + 76, subject.size(), subject);
            frame += control + body;
            if (!offsets.empty()) Put32(sqd, offsets.back() + 4, offset);  // the previous frame's next link
            offsets.push_back(offset);
            sqd += frame;
            std::string record(12, '\0');
            Put32(record, 0, offset);
            Put32(record, 4, static_cast<uint32_t>(i + 1));
            sqi += record;
        }
        Put32(sqd, 104, offsets.empty() ? 0 : offsets.front());
        Put32(sqd, 120, static_cast<uint32_t>(sqd.size()));
    }
    std::string record(std::size_t i) const { return sqi.substr(i * 12, 12); }
};

// A type 2+ packet of messages given as (area tag or "" for netmail, from, subject).
inline std::string Packet(const std::vector<std::tuple<std::string, std::string, std::string>>& messages) {
    std::string pkt(58, '\0');
    pkt[18] = 2;
    pkt[41] = 1;
    pkt[44] = 1;
    pkt[46] = 2;
    for (const auto& [area, from, subject] : messages) {
        std::string m("\x02\x00" "\x01\x00\x02\x00\x03\x00\x04\x00" "\x00\x00\x00\x00", 14);
        std::string date = "03 Mar 14  10:11:12";
        date.resize(20, '\0');
        m += date;
        m += std::string("All") + '\0' + from + '\0' + subject + '\0';
        if (!area.empty()) m += "AREA:" + area + "\r";
        m += "\1MSGID: 2:5020/1 1\rHello.\r";
        m.push_back('\0');
        pkt += m;
    }
    return pkt + std::string("\0\0", 2);
}

// One message of a JamBase: subfields (kind, data) as given, the text as
// given (CR line ends), dates in seconds since 1970.
struct JamMessage {
    std::vector<std::pair<uint16_t, std::string>> subfields;
    std::string text;
    uint32_t attribute = 0;
    uint32_t written = 0;
};

// The usual subfields of an echomail message: sender, receiver, subject and MSGID.
inline JamMessage JamEcho(const std::string& from, const std::string& subject, const std::string& text) {
    JamMessage m;
    m.subfields = {{2, from}, {3, "All"}, {6, subject}, {4, "2:5020/1 " + std::to_string(subject.size()) + "abc"}};
    m.text = text;
    m.written = 1700000000;
    return m;
}

// A JAM base: the header file (a 1024-byte base header, then one header per
// message), the texts and the index. Message numbers run from 1.
struct JamBase {
    std::string jhr, jdt, jdx;
    std::vector<uint32_t> offsets;  // of each message's header

    JamBase() {
        jhr.assign(1024, '\0');
        jhr.replace(0, 4, std::string("JAM\0", 4));
        Put32(jhr, 20, 1);  // lowest message number
    }
    explicit JamBase(const std::vector<JamMessage>& messages) : JamBase() {
        for (const JamMessage& m : messages) add(m);
    }
    void add(const JamMessage& m) {
        std::string fields;
        for (const auto& [id, data] : m.subfields) {
            std::string f(8, '\0');
            Put16(f, 0, id);
            Put32(f, 4, static_cast<uint32_t>(data.size()));
            fields += f + data;
        }
        std::string h(76, '\0');
        h.replace(0, 4, std::string("JAM\0", 4));
        Put16(h, 4, 1);
        Put32(h, 8, static_cast<uint32_t>(fields.size()));
        Put32(h, 36, m.written);
        Put32(h, 48, static_cast<uint32_t>(offsets.size() + 1));
        Put32(h, 52, m.attribute);
        Put32(h, 60, static_cast<uint32_t>(jdt.size()));
        Put32(h, 64, static_cast<uint32_t>(m.text.size()));
        offsets.push_back(static_cast<uint32_t>(jhr.size()));
        std::string record(8, '\0');
        Put32(record, 4, offsets.back());
        jdx += record;
        jhr += h + fields;
        jdt += m.text;
        if (!(m.attribute & 0x80000000u)) {
            uint32_t active = 0;
            for (int i = 3; i >= 0; --i) active = active << 8 | static_cast<unsigned char>(jhr[12 + i]);
            Put32(jhr, 12, active + 1);
        }
    }
};

}  // namespace wren::test
