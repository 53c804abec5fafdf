// Building the text index of message bodies for an existing base.
#include <iostream>

#include "wcsrv/store.h"
#include "wcsrv/wcadmin/cli.h"

namespace wcadmin {
namespace {

// Messages per committed transaction when --slice is not given.
constexpr int64_t kDefaultSlice = 2000;

void Reindex(Context& ctx, const Args& a) {
    a.expectPositional(0, "arguments");
    const int64_t slice = a.has("slice") ? ParseNumber(a.value("slice"), "--slice", 1, 1000000) : kDefaultSlice;
    std::string error;
    auto store = wcsrv::OpenStore(ctx.basePath(), &error);
    // DisplayBaseName masks any password in a PostgreSQL connection string.
    if (!store) throw Failure("cannot open " + wcsrv::DisplayBaseName(ctx.basePath()) + ": " + error);
    wcsrv::Store::TextIndexProgress progress;
    if (!store->readTextIndexProgress(progress)) throw Failure("cannot read the text index's progress: " + store->lastError());
    // An interrupted build goes on where it stopped; otherwise (or when
    // asked) the index is built again from nothing.
    if (progress.complete() || a.has("restart")) {
        if (!store->resetTextIndex()) throw Failure("cannot empty the text index: " + store->lastError());
        // Re-read after the reset, so the printed upTo is the fresh build's bound.
        if (!store->readTextIndexProgress(progress)) throw Failure("cannot read the text index's progress");
        std::cout << "building the text index of messages up to id " << progress.upTo << "\n";
    } else {
        std::cout << "resuming the text index after message id " << progress.done << " of " << progress.upTo << "\n";
    }
    int64_t messages = 0;
    for (;;) {
        // From how it is used here: the count of messages indexed in one slice, 0 when nothing is
        // left, negative on failure.
        const int64_t n = store->indexTextSlice(slice);
        if (n < 0) throw Failure("indexing failed (what was indexed before is kept; run reindex again): " + store->lastError());
        if (n == 0) break;
        messages += n;
        // Re-read after each slice for the id reached so far.
        if (!store->readTextIndexProgress(progress)) throw Failure("cannot read the text index's progress");
        // Each line is a committed slice: an interrupt after it loses nothing before it.
        std::cout << "indexed " << messages << " messages, up to id " << progress.done << " of " << progress.upTo
                  << std::endl;
    }
    // The index is complete by now, so a failed refresh is only a warning.
    if (!store->refreshStatistics())
        std::cerr << "wcadmin: warning: the base's statistics were not refreshed: " << store->lastError() << "\n";
    std::cout << "the text index is complete (" << messages << " messages indexed)\n";
}

}  // namespace

void AddReindexCommands(std::vector<Command>& commands) {
    // Fields: command words, usage, help, handler, options taking a value, then options without
    // one.
    commands.push_back({{"reindex"}, "[--slice N] [--restart]",
                        "Builds the text index that searching message bodies uses, as an upgraded base needs\n"
                        "before its texts can be searched. It indexes N messages (default 2000) per committed\n"
                        "transaction, so the base stays usable meanwhile and an interrupted run leaves it whole;\n"
                        "running it again resumes where it stopped. When the index is complete it is built again\n"
                        "from nothing; --restart does that also for an interrupted build. Searching the texts\n"
                        "reports the index as incomplete until it is done.",
                        Reindex, {"slice"}, {"restart"}});
}

}  // namespace wcadmin
