// Small FidoNet inputs built byte by byte: a Squish base with its index,
// and type 2+ packets. Plain C++, for the importer tests and the fuzzing
// seeds alike.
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

}  // namespace wren::test
