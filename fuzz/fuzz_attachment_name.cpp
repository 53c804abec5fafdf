// An attachment name from the server made safe as a local file name. The
// input is read both as UTF-8 and as raw UTF-16 (which may hold broken
// surrogate pairs).
#include <QFile>

#include <cstdio>
#include <cstdlib>

#include "common/server/servertext.h"

namespace {

void Check(bool ok, const char* what, const QString& name) {
    if (ok) return;
    // Prints the failed rule and the sanitised name as UTF-8 before aborting, so the crash report
    // shows the reason.
    std::fprintf(stderr, "attachment name check failed: %s: \"%s\"\n", what, name.toUtf8().constData());
    std::abort();
}

void CheckName(const QString& input) {
    const QString safe = wren::SafeAttachmentName(input);
    Check(!safe.isEmpty(), "empty", safe);
    Check(safe != "." && safe != "..", "a dot name", safe);
    Check(!safe.startsWith(u'.'), "hidden", safe);
    Check(!safe.contains(u'/') && !safe.contains(u'\\'), "a separator", safe);
    // An ASCII letter followed by a colon, such as "C:", would read as a Windows drive; non-ASCII
    // letters pass.
    Check(!(safe.size() >= 2 && safe[1] == u':' && safe[0].isLetter() && safe[0].unicode() < 128), "a drive", safe);
    Check(safe == safe.trimmed(), "blanks at an end", safe);
    // Measures the name in the local file-name encoding, not in UTF-16 units.
    Check(QFile::encodeName(safe).size() <= 255, "longer than 255 bytes", safe);
    for (char32_t c : safe.toUcs4()) {
        const auto category = QChar::category(c);
        Check(category != QChar::Other_Control && category != QChar::Other_Format &&
                  category != QChar::Other_Surrogate && category != QChar::Separator_Line &&
                  category != QChar::Separator_Paragraph && c != 0xFFFD,
              "a control, format or broken character", safe);
    }
    // Sanitising a second time must change nothing.
    Check(wren::SafeAttachmentName(safe) == safe, "not a fixed point", safe);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckName(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    // size/2 drops an odd last byte. The raw units, in host byte order, can hold lone surrogates
    // that fromUtf8 never produces.
    CheckName(QString(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2)));
    return 0;
}
