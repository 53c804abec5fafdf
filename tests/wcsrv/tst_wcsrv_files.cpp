// The file store: chunked files, dispositions, atomic replacement, paths
// without regard to case, handle misuse.
#include "wcsrv_testbase.h"

using namespace wcsrv;

namespace {

// Fills n bytes from a linear congruential step, keeping each byte from bits 16 to 23 of the
// state; the same seed always yields the same bytes, and the tests pass seeds 1 and 2 where an old
// and a new content must differ.
std::string Pattern(std::size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    unsigned x = seed;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return s;
}

// The sizes in the rows and tests below sit on and around multiples of this, so that writes and
// reads cross its boundaries.
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

class TestWcsrvFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void init();
    void roundTripAcrossChunks_data();
    void roundTripAcrossChunks();
    void createAlwaysReplacesAtClose();
    void contextDeletedWithOpenWriteKeepsOldFile();
    void replacedWhileReadingFailsRatherThanMixing();
    void dispositions();
    void pathsIgnoreCase();
    void invalidPathsAreRejected();
    void handleMisuse();

private:
    // A fresh base for every test function and every data row, so paths such as wc:\a never carry
    // a file over from an earlier test.
    std::unique_ptr<TempBase> b_;
};

// QtTest calls this before each test function and each data row; a failed QVERIFY here fails that
// test before it runs.
void TestWcsrvFiles::init() {
    b_ = std::make_unique<TempBase>();
    QVERIFY(b_->server);
}

// piece is the size of each write; 8073 does not divide kChunk, so the row chunk + 1 (65537 bytes)
// goes in as eight pieces of 8073 (64584 bytes) and a ninth whose write crosses the first boundary
// 952 bytes in. The last row writes 131149 bytes as 131 pieces of 1000 and one of 149.
void TestWcsrvFiles::roundTripAcrossChunks_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("piece");
    QTest::newRow("empty") << 0 << 8073;
    QTest::newRow("one byte") << 1 << 8073;
    QTest::newRow("one copy buffer") << 8073 << 8073;
    QTest::newRow("chunk - 1") << int(kChunk - 1) << 8073;
    QTest::newRow("chunk") << int(kChunk) << 8073;
    QTest::newRow("chunk + 1") << int(kChunk + 1) << 8073;
    QTest::newRow("three chunks and a bit, one write") << int(3 * kChunk + 5) << int(3 * kChunk + 5);
    QTest::newRow("odd pieces over chunks") << int(2 * kChunk + 77) << 1000;
}

// The bytes must come back alike through the writing connection, through a second connection, and
// through vbGetText on the same path.
void TestWcsrvFiles::roundTripAcrossChunks() {
    QFETCH(int, size);
    QFETCH(int, piece);
    Server& s = *b_->server;
    const std::string data = Pattern(std::size_t(size));
    const std::string path = "wc:\\conf(1)\\message(1)\\attach";
    QVERIFY(WriteServerFile(s, path, data, CREATE_ALWAYS, std::size_t(piece)));
    std::string back;
    QVERIFY(ReadServerFile(s, path, back));
    QCOMPARE(back.size(), data.size());
    QVERIFY(back == data);
    // Another connection reads the same bytes.
    auto other = b_->connect();
    QVERIFY(ReadServerFile(*other, path, back));
    QVERIFY(back == data);
    QVERIFY(other->vbGetText(path, back));
    QVERIFY(back == data);
}

// A CREATE_ALWAYS write stays invisible, even to the connection that writes it, until its handle
// is closed; the old file stays readable whole in the meantime.
void TestWcsrvFiles::createAlwaysReplacesAtClose() {
    Server& s = *b_->server;
    const std::string path = "wc:\\conf(1)\\message(2)\\attach";
    const std::string oldData = Pattern(kChunk + 10, 1), newData = Pattern(2 * kChunk + 3, 2);
    QVERIFY(WriteServerFile(s, path, oldData));
    auto other = b_->connect();
    QVERIFY(other);

    const int32_t w = s.WcCreateFile(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    QVERIFY(w > 0);
    uint32_t written = 0;
    QVERIFY(s.WcWriteFile(w, newData.data(), uint32_t(newData.size()), written));
    std::string seen;
    // Before the close both connections still see the old file, whole.
    QVERIFY(ReadServerFile(*other, path, seen));
    QVERIFY(seen == oldData);
    QVERIFY(ReadServerFile(s, path, seen));
    QVERIFY(seen == oldData);
    QVERIFY(s.WcCloseHandle(w));
    QVERIFY(ReadServerFile(*other, path, seen));
    QVERIFY(seen == newData);

    // Overwriting the start of an existing file keeps its tail.
    QVERIFY(WriteServerFile(s, path, "HEAD", OPEN_EXISTING));
    // Only the first four bytes change: the size stays 2 * 65536 + 3 = 131075.
    QVERIFY(ReadServerFile(*other, path, seen));
    QCOMPARE(seen.size(), newData.size());
    QCOMPARE(seen.substr(0, 4), std::string("HEAD"));
    QVERIFY(seen.substr(4) == newData.substr(4));
}

// Two whole chunks were already written through the open handle, yet dropping the writer's context
// without a close leaves the old content as it was.
void TestWcsrvFiles::contextDeletedWithOpenWriteKeepsOldFile() {
    Server& s = *b_->server;
    const std::string path = "wc:\\conf(1)\\message(3)\\attach";
    QVERIFY(WriteServerFile(s, path, "old content"));
    auto writer = b_->connect();
    const int32_t w = writer->WcCreateFile(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    QVERIFY(w > 0);
    const std::string partial = Pattern(kChunk * 2);
    uint32_t written = 0;
    QVERIFY(writer->WcWriteFile(w, partial.data(), uint32_t(partial.size()), written));
    writer->WildcatServerDeleteContext();
    std::string seen;
    QVERIFY(ReadServerFile(s, path, seen));
    QCOMPARE(seen, std::string("old content"));
}

// A reader in the middle of a file of several chunks must not hand out the
// start of the old file followed by the end of the new one.
void TestWcsrvFiles::replacedWhileReadingFailsRatherThanMixing() {
    // After one chunk of 65536 bytes has been read, another connection replaces the file; the next
    // read on the old handle must fail with nothing returned.
    Server& s = *b_->server;
    const std::string path = "wc:\\big";
    const std::string oldData = Pattern(3 * kChunk, 1);
    QVERIFY(WriteServerFile(s, path, oldData));
    const int32_t r = s.WcCreateFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    QVERIFY(r > 0);
    std::string buf(kChunk, '\0');
    uint32_t got = 0;
    QVERIFY(s.WcReadFile(r, buf.data(), uint32_t(kChunk), got));
    QCOMPARE(got, uint32_t(kChunk));
    auto other = b_->connect();
    QVERIFY(WriteServerFile(*other, path, Pattern(3 * kChunk, 2)));
    QVERIFY(!s.WcReadFile(r, buf.data(), uint32_t(kChunk), got));
    QCOMPARE(got, 0u);
    QCOMPARE(s.GetLastError(), uint32_t(WC_FILE_NOT_FOUND));
    // The handle whose file was replaced still closes.
    QVERIFY(s.WcCloseHandle(r));
}

// Each row states whether the file exists first, what the open must return and set as the error,
// and what the path holds afterwards.
void TestWcsrvFiles::dispositions() {
    Server& s = *b_->server;
    // An empty contentAfter means an empty file is there, as after a truncate or a new file closed
    // unwritten.
    struct Case {
        const char* name;
        bool exists;
        uint32_t access;
        uint32_t disposition;
        bool opens;
        uint32_t error;
        const char* contentAfter;  // nullptr: no file afterwards
    };
    const Case cases[] = {
        {"open missing", false, GENERIC_READ, OPEN_EXISTING, false, WC_FILE_NOT_FOUND, nullptr},
        {"open existing", true, GENERIC_READ, OPEN_EXISTING, true, WC_OK, "old"},
        {"truncate missing", false, GENERIC_WRITE, TRUNCATE_EXISTING, false, WC_FILE_NOT_FOUND, nullptr},
        {"truncate existing", true, GENERIC_WRITE, TRUNCATE_EXISTING, true, WC_OK, ""},
        {"truncate without write access", true, GENERIC_READ, TRUNCATE_EXISTING, false, WC_ACCESS_DENIED, "old"},
        {"create new over existing", true, GENERIC_WRITE, CREATE_NEW, false, WC_FILE_EXISTS, "old"},
        {"create new", false, GENERIC_WRITE, CREATE_NEW, true, WC_OK, ""},
        {"create always missing", false, GENERIC_WRITE, CREATE_ALWAYS, true, WC_OK, ""},
        {"create always existing", true, GENERIC_WRITE, CREATE_ALWAYS, true, WC_OK, ""},
        {"create always read only", true, GENERIC_READ, CREATE_ALWAYS, false, WC_ACCESS_DENIED, "old"},
        {"open always missing", false, GENERIC_READ, OPEN_ALWAYS, true, WC_OK, ""},
        {"open always existing", true, GENERIC_READ, OPEN_ALWAYS, true, WC_OK, "old"},
        {"disposition 0", true, GENERIC_READ, 0, false, WC_INVALID_PARAMETER, "old"},
        {"disposition 6", false, GENERIC_READ, 6, false, WC_INVALID_PARAMETER, nullptr},
    };
    // Each row gets its own path, wc:\case0 upwards, so that no row finds a file an earlier row
    // left behind.
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = "wc:\\case" + std::to_string(n++);
        if (c.exists) QVERIFY(WriteServerFile(s, path, "old"));
        const int32_t h = s.WcCreateFile(path, c.access, 0, c.disposition);
        QVERIFY2((h > 0) == c.opens, c.name);
        // A failed open returns INVALID_HANDLE itself, never any other non-positive value.
        QVERIFY2(h > 0 || h == INVALID_HANDLE, c.name);
        QVERIFY2(s.GetLastError() == c.error, c.name);
        if (h > 0) QVERIFY2(s.WcCloseHandle(h), c.name);
        std::string content;
        // Refused opens, such as a truncate without write access, must leave the old content; 0
        // and 6 fall outside the five named dispositions and touch nothing.
        QVERIFY2(s.WcExistFile(path) == (c.contentAfter != nullptr), c.name);
        if (c.contentAfter) {
            QVERIFY2(ReadServerFile(s, path, content), c.name);
            QVERIFY2(content == c.contentAfter, c.name);
        }
    }
}

// The three spellings name one file: a write under one replaces it, and a delete under another
// removes it, so a second delete fails with WC_FILE_NOT_FOUND.
void TestWcsrvFiles::pathsIgnoreCase() {
    Server& s = *b_->server;
    QVERIFY(WriteServerFile(s, "wc:\\conf(1)\\message(5)\\attach", "x"));
    QVERIFY(s.WcExistFile("WC:\\CONF(1)\\MESSAGE(5)\\Attach"));
    // Writing under another spelling replaces the one file.
    QVERIFY(WriteServerFile(s, "wc:\\Conf(1)\\Message(5)\\ATTACH", "y"));
    std::string content;
    QVERIFY(ReadServerFile(s, "wc:\\conf(1)\\message(5)\\attach", content));
    QCOMPARE(content, std::string("y"));
    QVERIFY(s.WcDeleteFile("wc:\\conf(1)\\message(5)\\Attach"));
    QVERIFY(!s.WcExistFile("wc:\\conf(1)\\message(5)\\attach"));
    QVERIFY(!s.WcDeleteFile("wc:\\conf(1)\\message(5)\\attach"));
    QCOMPARE(s.GetLastError(), uint32_t(WC_FILE_NOT_FOUND));
}

void TestWcsrvFiles::invalidPathsAreRejected() {
    Server& s = *b_->server;
    for (const char* p : {"", "wc:\\", "wc:", "c:\\temp\\x", "/tmp/x", "wc:/x"}) {
        QVERIFY2(s.WcCreateFile(p, GENERIC_WRITE, 0, CREATE_ALWAYS) == INVALID_HANDLE, p);
        QVERIFY2(s.GetLastError() == WC_INVALID_PARAMETER, p);
        QVERIFY2(!s.WcExistFile(p), p);
    }
}

// Handles are small integers counted from 1 in each context; using one against its access fails
// with WC_ACCESS_DENIED and sets the count to 0, even though it started at 99.
void TestWcsrvFiles::handleMisuse() {
    Server& s = *b_->server;
    QVERIFY(WriteServerFile(s, "wc:\\a", "abc"));
    const int32_t r = s.WcCreateFile("wc:\\a", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    const int32_t w = s.WcCreateFile("wc:\\b", GENERIC_WRITE, 0, CREATE_ALWAYS);
    QCOMPARE(r, 1);  // small integers, per context
    QCOMPARE(w, 2);
    char buf[8];
    uint32_t n = 99;
    QVERIFY(!s.WcWriteFile(r, "x", 1, n));
    QCOMPARE(s.GetLastError(), uint32_t(WC_ACCESS_DENIED));
    QCOMPARE(n, 0u);
    QVERIFY(!s.WcReadFile(w, buf, sizeof buf, n));
    QCOMPARE(s.GetLastError(), uint32_t(WC_ACCESS_DENIED));
    // 0 and -1 are never handed out, and 3 and 1000 are beyond the two handles open, 1 and 2.
    for (int32_t bad : {0, -1, 3, 1000}) {
        QVERIFY(!s.WcReadFile(bad, buf, sizeof buf, n));
        QCOMPARE(s.GetLastError(), uint32_t(WC_INVALID_HANDLE));
        QVERIFY(!s.WcCloseHandle(bad));
    }
    QVERIFY(s.WcCloseHandle(r));
    QVERIFY(!s.WcCloseHandle(r));
    QCOMPARE(s.GetLastError(), uint32_t(WC_INVALID_HANDLE));
    QVERIFY(!s.WcReadFile(r, buf, sizeof buf, n));
    // A freed handle number is handed out again.
    const int32_t again = s.WcCreateFile("wc:\\a", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    // Number 1 was freed by the close of r while 2 is still open, so the new handle gets 1 again.
    QCOMPARE(again, 1);
    QVERIFY(s.WcReadFile(again, buf, sizeof buf, n));
    // "abc" fits the 8-byte buffer, so one read returns all 3 bytes; the next read succeeds with 0
    // at the end of the file.
    QCOMPARE(n, 3u);
    QVERIFY(s.WcReadFile(again, buf, sizeof buf, n));
    QCOMPARE(n, 0u);  // end of file
    QVERIFY(s.WcCloseHandle(again));
    QVERIFY(s.WcCloseHandle(w));
    // A closed context refuses every handle operation.
    s.WildcatServerDeleteContext();
    QCOMPARE(s.WcCreateFile("wc:\\a", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE);
    QCOMPARE(s.GetLastError(), uint32_t(WC_NOT_CONNECTED));
}

// Runs the test slots in order without a GUI application; the moc include supplies the meta-object
// code for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestWcsrvFiles)
#include "tst_wcsrv_files.moc"
