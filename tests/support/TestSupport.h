#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace vorna::test {

// The folder CTest gives this test as its home (see vorna_test); a fresh temporary folder when
// the test runs by hand.
QString testHome();

// Paths of the source and build trees, for fixtures and built tools.
QString sourceDir();
QString binaryDir();

// Writes `bytes` to `path`, creating the parent folders.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

}  // namespace vorna::test
