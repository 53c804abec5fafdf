// Inputs for the importer tests: the FidoNet builders, and writing them to files.
#pragma once

#include <QFile>
#include <QtTest>

#include <string>

#include "tests/support/ftnbuilders.h"

namespace wcadmintest {

using wren::test::Packet;
using wren::test::Put16;
using wren::test::Put32;
using wren::test::SquishBase;

inline void WriteFile(const QString& path, const std::string& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

}  // namespace wcadmintest
