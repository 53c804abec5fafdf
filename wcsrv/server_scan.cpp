// Scan-out marks: which messages wait to be sent to a FidoNet network, and
// what became of the others.
#include "wcsrv/wcsrv.h"

#include "wcsrv/store.h"

#include <climits>

namespace wcsrv {
namespace {

bool ValidKind(int32_t kind) { return kind == ScanMarkOlder || kind == ScanMarkImported || kind == ScanMarkExported; }

}  // namespace

bool Server::GetWaitingMessages(int32_t conference, int32_t startId, int32_t limit, std::vector<TMsgHeader>& headers) {
    headers.clear();
    Store* s = open();
    if (!s) return false;
    if (limit <= 0) return report(WC_INVALID_PARAMETER);
    std::vector<MessageRow> rows;
    if (!s->findWaitingMessages(conference, startId, static_cast<std::size_t>(limit), rows))
        return report(WC_DATABASE_ERROR);
    headers.reserve(rows.size());
    for (const MessageRow& r : rows) headers.push_back(r.header);
    return report(WC_OK);
}

bool Server::SetScanMark(int32_t id, const TScanMark& mark) {
    Store* s = open();
    if (!s) return false;
    if (id <= 0 || !ValidKind(mark.Kind) || mark.Serial < 0) return report(WC_INVALID_PARAMETER);
    switch (s->insertScanMark(id, mark)) {
    case Found::Yes: return report(WC_OK);
    case Found::No: return report(WC_FILE_EXISTS);
    case Found::Error: break;
    }
    return report(WC_DATABASE_ERROR);
}

bool Server::GetScanMark(int32_t id, TScanMark& mark) {
    Store* s = open();
    if (!s) return false;
    mark = TScanMark{};
    switch (s->readScanMark(id, mark)) {
    case Found::Yes: return report(WC_OK);
    case Found::No: return report(WC_NOT_FOUND);
    case Found::Error: break;
    }
    return report(WC_DATABASE_ERROR);
}

int32_t Server::CountPacketMessages(std::string_view packet) {
    Store* s = open();
    if (!s) return -1;
    const int64_t n = s->countPacketMarks(packet);
    if (n < 0) return report(WC_DATABASE_ERROR), -1;
    report(WC_OK);
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

int64_t Server::GetHighestMsgIdSerial() {
    Store* s = open();
    if (!s) return -1;
    const int64_t n = s->highestScanSerial();
    if (n < 0) return report(WC_DATABASE_ERROR), -1;
    report(WC_OK);
    return n;
}

int32_t Server::FindMessageByMsgId(int32_t conference, std::string_view msgId) {
    Store* s = open();
    if (!s) return -1;
    if (msgId.empty()) return report(WC_NOT_FOUND), 0;
    int32_t id = 0;
    switch (s->findMessageByMsgId(conference, msgId, id)) {
    case Found::Yes: return report(WC_OK), id;
    case Found::No: return report(WC_NOT_FOUND), 0;
    case Found::Error: break;
    }
    return report(WC_DATABASE_ERROR), -1;
}

bool Server::MarkWaitingMessages(int32_t kind) {
    Store* s = open();
    if (!s) return false;
    if (!ValidKind(kind)) return report(WC_INVALID_PARAMETER);
    return report(s->markWaitingMessages(kind) ? WC_OK : WC_DATABASE_ERROR);
}

std::string Server::GetScanIdentity() {
    Store* s = open();
    if (!s) return {};
    std::string identity;
    if (!s->readScanIdentity(identity)) return report(WC_DATABASE_ERROR), std::string();
    report(WC_OK);
    return identity;
}

}  // namespace wcsrv
