// FidoNet scan-out and import at scale, beside the raw file work of the same
// bytes.
//
// Run:  cmake --build build --target bench_ftn && ./build/bench/bench_ftn [messages]
//
// Builds a file base with one echo conference of 100,000 messages (or the
// number given) in a temporary folder, then times:
//   (a) export pkt of all of them (1 MiB packets, each synced, then marked),
//       and a second export that finds nothing waiting;
//   (b) writing the same packet bytes as files of the same sizes, each
//       synced, and reading them back: the floor of any exporter;
//   (c) import pkt of those packets into a new base, one batch a packet;
//   (d) import jam of a JAM base holding the same messages, and the raw read
//       of its three files.
#include "bench/benchbase.h"
#include "tests/support/ftnbuilders.h"
#include "wcsrv/admin/fileutil.h"
#include "wcsrv/admin/ftnexport.h"
#include "wcsrv/admin/jamimport.h"
#include "wcsrv/admin/pktimport.h"
#include "wcsrv/wcsrv.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the wall clock during a run cannot skew a timing.
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Returns false so callers can leave Run in one statement, as `return Fail(...)`, after the reason
// has gone to stderr.
bool Fail(const std::string& what) {
    std::fprintf(stderr, "bench_ftn: %s\n", what.c_str());
    return false;
}

// Rates are printed only for positive counts: for example, 100,000 messages in 2.0 s shows 50000
// messages/s, and 3e6 bytes in 2.0 s shows 1.5 MB/s (MB as 1e6 bytes).
void Row(const char* what, double seconds, double messages, double bytes) {
    std::printf("%-44s %8.2f s", what, seconds);
    if (messages > 0) std::printf("  %9.0f messages/s", messages / seconds);
    if (bytes > 0) std::printf("  %8.1f MB/s", bytes / 1e6 / seconds);
    std::printf("\n");
}

// One write call and an fsync, so the timing includes reaching the disk. A short write or a failed
// sync returns false, and the descriptor is closed in either case.
bool WriteSynced(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Makes an empty base whose conference 1 carries the echo tag BENCH.ECHO, the target of the
// imports. It returns null if the base, the connection or the conference cannot be made.
std::unique_ptr<wcsrv::Server> EchoBase(const std::string& path) {
    if (!wcsrv::Server::CreateBase(path, "Sysop", "Bench BBS", 437)) return nullptr;
    auto s = wcsrv::WildcatServerConnect(path.c_str());
    wcsrv::TConfDesc d;
    d.Number = 1;
    d.Name.set("Echo");
    d.EchoTag.set("BENCH.ECHO");
    if (!s || !s->AddConference(d)) return nullptr;
    return s;
}

bool Run(const fs::path& dir, int count) {
    const std::string base = (dir / "base.wcdb").string();
    auto t = Clock::now();
    if (!bench::BuildBase(base, count)) return Fail("cannot build the base");
    std::printf("base of %d messages built in %.1f s\n\n", count, Since(t));
    auto server = wcsrv::WildcatServerConnect(base.c_str());
    wcsrv::TConfDesc d;
    // The built base's conference 1 gets the same echo tag before the export.
    if (!server || !server->vbGetConfDesc(1, d)) return Fail("cannot open the base");
    d.EchoTag.set("BENCH.ECHO");
    server->UpdateConference(d);

    // (a)
    const fs::path out = dir / "out";
    fs::create_directories(out);
    wcsrv::admin::ExportOptions o;
    // Our address and the uplink's, each given as zone, net, node and point.
    o.address = {2, 5020, 1, 7};
    o.uplink = {2, 5020, 1, 0};
    o.folder = out.string();
    wcsrv::admin::ExportSummary summary;
    std::string error;
    t = Clock::now();
    if (!wcsrv::admin::ExportPackets(*server, o, summary, error)) return Fail(error);
    const double exported = Since(t);
    // The first export must take every message of the base, or the rates below would be wrong.
    if (summary.exported != count) return Fail("exported " + std::to_string(summary.exported));
    // The packets are kept in memory: (b) writes these same bytes, and (d) parses them into JAM
    // messages.
    std::vector<std::string> packets;
    std::size_t bytes = 0;
    for (const std::string& f : summary.files) {
        std::string b;
        if (!wcsrv::admin::ReadWholeFile(f, b, error)) return Fail(error);
        bytes += b.size();
        packets.push_back(std::move(b));
    }
    Row("export pkt", exported, count, double(bytes));
    t = Clock::now();
    // The first export marked what it sent, so a second one must find nothing. Any count other
    // than zero is a failure.
    if (!wcsrv::admin::ExportPackets(*server, o, summary, error) || summary.exported != 0)
        return Fail("the second export: " + error);
    Row("export pkt again, nothing waiting", Since(t), 0, 0);

    // (b)
    const fs::path raw = dir / "raw";
    fs::create_directories(raw);
    t = Clock::now();
    // Files 0.pkt, 1.pkt and so on keep the packet order. They are also the files that (c)
    // imports.
    for (std::size_t i = 0; i < packets.size(); ++i)
        if (!WriteSynced((raw / (std::to_string(i) + ".pkt")).string(), packets[i])) return Fail("raw write");
    Row("raw write of the same bytes, synced", Since(t), 0, double(bytes));
    t = Clock::now();
    std::size_t read = 0;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        std::string b;
        if (!wcsrv::admin::ReadWholeFile((raw / (std::to_string(i) + ".pkt")).string(), b, error)) return Fail(error);
        read += b.size();
    }
    Row("raw read of the same bytes", Since(t), 0, double(read));

    // (c)
    auto in = EchoBase((dir / "in.wcdb").string());
    if (!in) return Fail("cannot make the import base");
    wcsrv::admin::PacketTargets targets;
    targets.conference = 1;
    int imported = 0;
    t = Clock::now();
    // Each packet file is imported with its own call into the fresh base. The per-packet counts
    // are summed, and the sum must equal count.
    for (std::size_t i = 0; i < packets.size(); ++i) {
        wcsrv::admin::ImportSummary s;
        if (!wcsrv::admin::ImportPacket(*in, targets, (raw / (std::to_string(i) + ".pkt")).string(), s, error))
            return Fail(error);
        imported += s.imported;
    }
    if (imported != count) return Fail("imported " + std::to_string(imported));
    Row("import pkt", Since(t), count, double(bytes));

    // (d)
    std::vector<wren::test::JamMessage> messages;
    // Every message of every packet becomes one JAM message, with from, to and subject as
    // subfields and one fixed written time for all.
    for (const std::string& p : packets) {
        wcsrv::admin::PacketContents c;
        if (!wcsrv::admin::ReadPacket(p, c, error)) return Fail(error);
        for (const wcsrv::admin::FtnMessage& m : c.messages) {
            wren::test::JamMessage j;
            j.subfields = {{2, m.from}, {3, m.to}, {6, m.subject}};
            j.text = m.text;
            j.written = 1700000000;
            messages.push_back(std::move(j));
        }
    }
    // Builds the header, text and index file contents in memory, written below as area.jhr,
    // area.jdt and area.jdx.
    const wren::test::JamBase jam(messages);
    const std::string area = (dir / "area").string();
    if (!WriteSynced(area + ".jhr", jam.jhr) || !WriteSynced(area + ".jdt", jam.jdt) || !WriteSynced(area + ".jdx", jam.jdx))
        return Fail("cannot write the JAM base");
    auto jamBase = EchoBase((dir / "jam.wcdb").string());
    if (!jamBase) return Fail("cannot make the JAM import base");
    wcsrv::admin::ImportSummary s;
    t = Clock::now();
    // Imports from the area path without an extension, into conference 1 of a second fresh base.
    if (!wcsrv::admin::ImportJam(*jamBase, 1, area, s, error)) return Fail(error);
    if (s.imported != count) return Fail("imported " + std::to_string(s.imported) + " from JAM");
    const double jamSize = double(jam.jhr.size() + jam.jdt.size() + jam.jdx.size());
    Row("import jam", Since(t), count, jamSize);
    // Reading the three files back gives the floor that the JAM import is compared against.
    t = Clock::now();
    std::string b1, b2, b3;
    if (!wcsrv::admin::ReadWholeFile(area + ".jhr", b1, error) || !wcsrv::admin::ReadWholeFile(area + ".jdt", b2, error) ||
        !wcsrv::admin::ReadWholeFile(area + ".jdx", b3, error))
        return Fail(error);
    Row("raw read of the JAM files", Since(t), 0, jamSize);
    std::printf("\n%zu packets, %.1f MB; JAM base %.1f MB\n", packets.size(), double(bytes) / 1e6, jamSize / 1e6);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, so such an argument ends with exit code 2 before
    // any folder is made.
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    char pattern[] = "/tmp/bench_ftn-XXXXXX";
    if (count <= 0 || !::mkdtemp(pattern)) return 2;
    const bool ok = Run(pattern, count);
    std::error_code ec;
    // With an error_code, a failed clean-up cannot throw. The exit code still reflects only the
    // result of Run.
    fs::remove_all(pattern, ec);
    return ok ? 0 : 1;
}
