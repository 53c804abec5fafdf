// Writes the seed inputs of every harness into OUTDIR/<harness>/: small
// inputs made here, and pieces of the shared real-world fixtures when their
// folder is given (and there).
//
//   fuzz_seeds OUTDIR [FIXTURES_DIR]
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/ftnbuilders.h"
#include "wcsrv/admin/fileutil.h"

namespace fs = std::filesystem;
using wren::test::JamBase;
using wren::test::JamEcho;
using wren::test::Packet;
using wren::test::Put32;
using wren::test::SquishBase;

namespace {

// Root of every seed path; main sets it before MadeHere or FromFixtures runs, so Seed must not be
// called earlier.
fs::path outDir;

// Each harness gets its own subfolder, made on demand, and a seed of the same name is overwritten
// rather than added to.
void Seed(const std::string& harness, const std::string& name, const std::string& bytes) {
    const fs::path dir = outDir / harness;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing or unreadable file reads as an empty string. Anything over 64 MiB is refused by
// ReadWholeFile, and what is read is cut to maxBytes, 1 MiB unless the caller asks for more.
std::string Read(const fs::path& path, std::size_t maxBytes = 1u << 20) {
    std::string bytes, error;
    if (!wcsrv::admin::ReadWholeFile(path.string(), bytes, error, 64u << 20)) return {};
    return bytes.substr(0, maxBytes);
}

// The squish harness's input: index flag, index length, index, data file.
std::string SquishInput(const std::string& sqd, const std::string* sqi) {
    // The first byte tells the harness whether an index follows: 1 with one, 0 without.
    std::string in(1, sqi ? '\1' : '\0');
    if (sqi) {
        // The index length goes in two bytes, low byte first, so a 300-byte index is written as
        // 0x2C 0x01.
        in.push_back(static_cast<char>(sqi->size() & 0xFF));
        in.push_back(static_cast<char>((sqi->size() >> 8) & 0xFF));
        in += *sqi;
    }
    return in + sqd;
}

// Reads four bytes at `at`, low byte first: bytes 01 02 03 04 give 0x04030201. The caller must
// leave at least four bytes from `at`.
uint32_t U32(const std::string& b, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// The first `count` messages of a real Squish base, as a base of their own:
// the frames are contiguous from the header on, so a prefix of the file is
// the base once the header counts and the last link are set.
void SquishPrefix(const std::string& sqd, const std::string& sqi, int count) {
    // count+1 index records must be present, because the offset where frame count+1 starts marks
    // the end of the prefix. An index holding exactly `count` messages therefore yields no seed.
    if (sqd.size() < 256 || sqi.size() < 12u * static_cast<std::size_t>(count + 1)) return;
    // Index records are 12 bytes long and hold the frame's offset in their first four. For count
    // 3, `last` is read at byte 24 and `end` at byte 36.
    const uint32_t last = U32(sqi, 12u * static_cast<std::size_t>(count - 1));
    const uint32_t end = U32(sqi, 12u * static_cast<std::size_t>(count));
    // The end must lie past the last frame and inside the data file, or the cut would drop the
    // last frame or read past the file.
    if (end <= last || end > sqd.size()) return;
    std::string part = sqd.substr(0, end);
    Put32(part, 4, static_cast<uint32_t>(count));
    Put32(part, 108, last);
    Put32(part, 120, end);
    // The link four bytes into the last frame is zeroed, so the copy stops at that frame instead
    // of pointing into the cut-off part.
    Put32(part, last + 4, 0);
    // Only the first `count` index records are kept, so the index agrees with the count written
    // into the header.
    const std::string index = sqi.substr(0, 12u * static_cast<std::size_t>(count));
    Seed("fuzz_squish_import", "real-" + std::to_string(count) + "-indexed", SquishInput(part, &index));
    Seed("fuzz_squish_import", "real-" + std::to_string(count), SquishInput(part, nullptr));
}

// The JAM harness's input: index flag, index length and index, text length
// and texts, header file.
std::string JamInput(const std::string& jhr, const std::string& jdt, const std::string* jdx) {
    // Each piece is capped at 0xFFFF bytes so that its length fits the two-byte prefix, low byte
    // first. A 300-byte text file gets 0x2C 0x01.
    auto piece = [](const std::string& bytes) {
        const std::string b = bytes.substr(0, 0xFFFF);
        return std::string{static_cast<char>(b.size() & 0xFF), static_cast<char>((b.size() >> 8) & 0xFF)} + b;
    };
    return std::string(1, jdx ? '\1' : '\0') + (jdx ? piece(*jdx) : std::string()) + piece(jdt) + jhr;
}

void JamSeeds() {
    wren::test::JamMessage deleted = JamEcho("Olga", "Gone", "Deleted text\r");
    // Only the top attribute bit is set, so this message differs from the other two in that field
    // alone.
    deleted.attribute = 0x80000000u;
    wren::test::JamMessage reply = JamEcho("Petr", "Re: Hello", "Hi\r");
    // Four subfields, with the ids and texts shown, give the reply frame more than the default set
    // the builder writes.
    reply.subfields.push_back({5, "2:5020/1 5abc"});
    reply.subfields.push_back({2000, "CHRS: CP866 2"});
    reply.subfields.push_back({2001, "5020/1 2"});
    reply.subfields.push_back({2002, "5020/1"});
    const JamBase base({JamEcho("Ivan", "Hello", "Body\r"), deleted, reply});
    Seed("fuzz_jam_import", "three-indexed", JamInput(base.jhr, base.jdt, &base.jdx));
    Seed("fuzz_jam_import", "three", JamInput(base.jhr, base.jdt, nullptr));
}

void MadeHere() {
    JamSeeds();
    // FIDO.TEST is the echo tag that importcheck.h gives conference 1. The empty area is netmail,
    // and UNKNOWN matches no conference at all.
    Seed("fuzz_pkt_import", "one-area", Packet({{"RU.TEST", "Ivan", "Hello"}, {"RU.TEST", "Olga", "Re: Hello"}}));
    Seed("fuzz_pkt_import", "areas-and-netmail",
         Packet({{"FIDO.TEST", "Ivan", "echo"}, {"", "Petr", "netmail"}, {"RU.TEST", "Anna", "mapped"},
                 {"UNKNOWN", "Eve", "nowhere"}}));
    // Escape, tab and bell in the name and subject. The import checks fail if any byte below 0x20,
    // or 0x7F, is stored.
    Seed("fuzz_pkt_import", "control-characters", Packet({{"RU.TEST", "Eve\x1b[2J", "Row\tforged\x07"}}));

    SquishBase small(3);
    Seed("fuzz_squish_import", "three-indexed", SquishInput(small.sqd, &small.sqi));
    Seed("fuzz_squish_import", "three", SquishInput(small.sqd, nullptr));
    std::string repeated = small.sqi;
    // Eight extra copies of the second index record, so the index names more messages than the
    // data file holds.
    for (int i = 0; i < 8; ++i) repeated += small.record(1);
    Seed("fuzz_squish_import", "repeated-index", SquishInput(small.sqd, &repeated));

    Seed("fuzz_header_filter", "kludges", "\1MSGID: 2:5020/1 1234abcd\n\1CHRS: CP866 2\nPATH: 1/1 -> 2/2\nHello\n");
    Seed("fuzz_header_filter", "internet",
         "Received: from a by b\nReturn-receipt-to: <sysop@example.com>\r\nX-Mailer: Wren\nMessage-Id: <1@x>\n\nBody\n");

    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"traversal", "..\\..\\etc\\passwd"},
             {"dots", ". .."},
             {"hidden", ". .bashrc"},
             {"drive", "C:D: .x"},
             {"override", "invoice\xE2\x80\xAEtxt.exe"},
             {"long", std::string(300, 'a') + ".pdf"},
             {"plain", "report.txt"}})
        Seed("fuzz_attachment_name", name, text);

    std::string oneLetterPrefixes;
    // 200 prefix terms, cycling through a to z, so each letter recurs about eight times.
    for (int i = 0; i < 200; ++i) oneLetterPrefixes += std::string(1, static_cast<char>('a' + i % 26)) + "* ";
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"words", "modem baud"},
             {"phrase-prefix", "\"lazy do\"* fox"},
             {"prefix-inside", "\"lazy do*\" ТЕЧЁТ Café"},
             {"syntax", "a' OR 1=1; -- NEAR(x) col:y ^z !w & v | u <-> 'q':*"},
             {"unclosed", "\"lazy dog"},
             {"stars", "* a*b mo-* \"\"* ab**"},
             {"one-letter-prefixes", oneLetterPrefixes},
             {"at-the-bounds", "\"a b c d e f g h\" \"i j k l m n o p\" \"q r s t u v w x\" y z ab* cd* ef* gh*"}})
        Seed("fuzz_text_query", name, text);

    std::string all;
    // Every byte value from 0 to 255, once each and in order.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    Seed("fuzz_codepages", "all-bytes", all);
    Seed("fuzz_codepages", "utf8", "Caf\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xB8 \xE2\x96\x91 \xF0\x9F\x98\x80");
}

void FromFixtures(const fs::path& fixtures) {
    Seed("fuzz_pkt_import", "sample.pkt", Read(fixtures / "ftn/sample.pkt"));
    const std::string sqd = Read(fixtures / "squish/ru.linux.chainik.sqd", 64u << 20);
    const std::string sqi = Read(fixtures / "squish/ru.linux.chainik.sqi");
    // Each count that the real index can serve becomes an indexed and an unindexed seed. A smaller
    // base just skips the larger counts.
    for (int count : {1, 3, 8}) SquishPrefix(sqd, sqi, count);
    std::error_code ec;
    // The error code keeps a missing rfc822 folder from throwing; the loop then seeds nothing.
    for (const auto& entry : fs::directory_iterator(fixtures / "rfc822", ec))
        if (entry.is_regular_file()) Seed("fuzz_header_filter", entry.path().filename().string(), Read(entry.path(), 16384));
    for (const char* name : {"general", "elebbs", "ra"}) {
        const fs::path jam = fixtures / "jam/bases";
        const std::string jhr = Read(jam / (std::string(name) + ".jhr")), jdt = Read(jam / (std::string(name) + ".jdt"));
        const std::string jdx = Read(jam / (std::string(name) + ".jdx"));
        // A base is seeded only if its header file was read. The index is left out when it is
        // missing or empty.
        if (!jhr.empty()) Seed("fuzz_jam_import", std::string("real-") + name, JamInput(jhr, jdt, jdx.empty() ? nullptr : &jdx));
    }
    const std::string ans = Read(fixtures / "cp437/test.ans", 8192);
    Seed("fuzz_codepages", "test.ans", ans);
    Seed("fuzz_header_filter", "test.ans", ans);
    // The first 200 bytes of the CP437 art, used as an attachment name full of high bytes.
    Seed("fuzz_attachment_name", "cp437-names", ans.substr(0, 200));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: fuzz_seeds OUTDIR [FIXTURES_DIR]\n";
        // Exit status 2 tells a script that the output folder was not given.
        return 2;
    }
    outDir = argv[1];
    MadeHere();
    // Fixtures are optional: without the folder, only the inputs built in this file are written.
    if (argc > 2 && fs::is_directory(argv[2])) FromFixtures(argv[2]);
    else std::cerr << "fuzz_seeds: no fixtures folder; seeds made here only\n";
    return 0;
}
