// The program at real sizes: for bases of 10,000, 100,000 and 1,000,000
// messages, on a file base and (when WREN_TEST_PG names a server) on
// PostgreSQL, what the main window and the search window do, each beside the
// raw query of the same engine on the same base, with their ratio and the
// peak resident memory of each (every measurement runs in a process of its
// own, which reports its VmHWM): the listing, sorting by a text column and by date, a text search's
// first rows and all of its hits, the start-up to the shown window, and the
// new-message counts. See scalemeasures.h for what each one times.
//
// Run:  cmake --build build --target bench_scale
//       QT_QPA_PLATFORM=offscreen bash scripts/with-postgres.sh build/bench/bench_scale
//       (without with-postgres.sh only the file bases run)
// Options: --sizes 10000,100000  --runs 5  --cache DIR (default build/bench-bases)
//          --only list,counts (those measurements alone)
//
// The bases are built once into the cache folder and reused while they are
// there (see scalebases.h); the first run builds them, which takes a while
// at 1,000,000 (the time is printed).
#include "bench/scalebases.h"
#include "bench/scalemeasures.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
    std::vector<double> ms;   // by the clock, per run
    std::vector<double> cpu;  // processor time, per run
    long rows = 0;
    long peakKb = 0;
    bool ok() const { return !ms.empty(); }
    double best() const { return *std::min_element(ms.begin(), ms.end()); }
    double bestCpu() const { return *std::min_element(cpu.begin(), cpu.end()); }
    double median() const {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

// The measurement in a child process of this program: its times from its
// output, its peak resident memory from the kernel.
Outcome Measure(const std::string& self, const bench::Measure& m) {
    Outcome out;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string runs = std::to_string(m.runs);
    std::vector<std::string> args = {self, "--measure", m.what, m.raw ? "raw" : "ours", m.base, runs};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; spawned == 0 && (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    ::close(pipeFds[0]);
    if (spawned != 0) return out;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return out;
    // The child's own high-water mark: the kernel's figure for a spawned
    // child also holds this process's memory at the moment of the spawn.
    std::istringstream in(text);
    in >> out.rows >> out.peakKb;
    for (double ms, cpu; in >> ms >> cpu;) {
        out.ms.push_back(ms);
        out.cpu.push_back(cpu);
    }
    return out;
}

int Child(char** argv) {
    bench::Measure m{argv[2], std::strcmp(argv[3], "raw") == 0, argv[4], std::atoi(argv[5])};
    long rows = 0;
    const std::vector<double> ms = bench::RunMeasure(m, rows);
    if (ms.empty()) return 1;
    long peakKb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmHWM:", 6) == 0) peakKb = std::atol(line + 6);
        std::fclose(f);
    }
    std::printf("%ld %ld", rows, peakKb);
    for (double t : ms) std::printf(" %.3f", t);
    std::printf("\n");
    return 0;
}

struct Row {
    const char* what;
    const char* base;  // "list" or "counts"
    const char* goal;
};

const Row kRows[] = {
    {"list", "list", "<= 2x raw at 100k; 1M: < 1 s, < 250 MB"},
    {"sort-subject", "list", "1M: < 1 s"},
    {"sort-date", "list", "1M: < 1 s"},
    {"search-first", "list", "< 100 ms"},
    {"search-all", "list", "linear in the hits"},
    {"startup", "counts", "< 100 ms at any size"},
    {"counts", "counts", "< 50 ms (200 x 5,000)"},
};

std::vector<int> Sizes(const std::string& list) {
    std::vector<int> out;
    std::istringstream in(list);
    for (std::string part; std::getline(in, part, ',');)
        if (const int n = std::atoi(part.c_str()); n > 0) out.push_back(n);
    return out;
}

bool Measured(const std::string& only, const Row& row) {
    return only.empty() || only.find(std::string(",") + row.what + ",") != std::string::npos;
}

// Whether a measurement picked by --only reads the base of this kind.
bool Wanted(const std::string& only, const char* kind) {
    for (const Row& row : kRows)
        if (std::strcmp(row.base, kind) == 0 && Measured(only, row)) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--measure") == 0) return Child(argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    char selfPath[4096];
    const ssize_t n = ::readlink("/proc/self/exe", selfPath, sizeof selfPath - 1);
    if (n <= 0) return 1;
    selfPath[n] = '\0';
    const std::string self = selfPath;
    // The cache folder beside the build's bench folder.
    std::string cache = self.substr(0, self.rfind('/')) + "/../bench-bases";
    std::vector<int> sizes = {10'000, 100'000, 1'000'000};
    int runs = 5;
    std::string only;  // ",list,counts," for those alone
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--sizes") == 0) sizes = Sizes(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--cache") == 0) cache = argv[i + 1];
        else if (std::strcmp(argv[i], "--only") == 0) only = std::string(",") + argv[i + 1] + ",";
    }
    const bool pg = !bench::Server().empty();
    if (!pg) std::printf("PostgreSQL: no server given (WREN_TEST_PG), file bases only\n");

    // best milliseconds of ours, by store and measurement, per size: for the growth lines
    std::map<std::string, std::vector<double>> bestBySize;
    bool allOk = true;
    for (const int size : sizes) {
        std::map<std::string, std::string> bases;  // "file list" -> base name
        for (const char* kind : {"list", "counts"}) {
            if (!Wanted(only, kind)) continue;  // no base is built that no measurement reads
            const std::string file = bench::FileBase(cache, kind, size);
            if (file.empty()) return 1;
            bases[std::string("file ") + kind] = file;
            if (pg) {
                const std::string onServer = bench::PgBase(cache, file, kind, size);
                if (onServer.empty()) return 1;
                bases[std::string("PostgreSQL ") + kind] = onServer;
            }
        }
        for (const char* store : {"file", "PostgreSQL"}) {
            if (!pg && std::strcmp(store, "PostgreSQL") == 0) continue;
            std::printf("\n%d messages, %s base (best / median of %d runs by the clock, best processor time; peak "
                        "resident memory of each process)\n",
                        size, store, runs);
            std::printf("  %-13s %21s %21s %7s %15s %17s %9s  %s\n", "", "ours ms", "raw ms", "ratio",
                        "cpu ms ours/raw", "peak MB ours/raw", "rows", "goal");
            for (const Row& row : kRows) {
                if (!Measured(only, row)) continue;
                const std::string base = bases[std::string(store) + " " + row.base];
                const Outcome ours = Measure(self, {row.what, false, base, runs});
                const Outcome raw = Measure(self, {row.what, true, base, runs});
                if (!ours.ok() || !raw.ok()) {
                    std::printf("  %-13s FAILED\n", row.what);
                    allOk = false;
                    continue;
                }
                bestBySize[std::string(store) + " " + row.what].push_back(ours.best());
                std::printf("  %-13s %9.1f / %9.1f %9.1f / %9.1f %7.2f %7.0f / %5.0f %8.0f / %6.0f %9ld  %s%s\n",
                            row.what, ours.best(), ours.median(), raw.best(), raw.median(), ours.best() / raw.best(),
                            ours.bestCpu(), raw.bestCpu(), ours.peakKb / 1024.0, raw.peakKb / 1024.0, ours.rows,
                            row.goal,
                            ours.rows == raw.rows || std::strcmp(row.what, "search-first") == 0 ||
                                    std::strcmp(row.what, "startup") == 0
                                ? ""
                                : "  (ROWS DIFFER)");
            }
        }
    }
    if (sizes.size() > 1) {
        std::printf("\ngrowth of ours from size to size (best times; x%.0f in size each step is linear)\n",
                    double(sizes[1]) / sizes[0]);
        for (const auto& [key, best] : bestBySize) {
            std::printf("  %-26s", key.c_str());
            for (std::size_t i = 1; i < best.size(); ++i) std::printf("  x%.1f", best[i] / best[i - 1]);
            std::printf("\n");
        }
    }
    return allOk ? 0 : 1;
}
