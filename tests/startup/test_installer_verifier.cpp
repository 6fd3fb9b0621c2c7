/*
 * Checks InstallerVerifier's detached-signature check against a file written once, signed by a
 * throw-away SigningKey. Data-driven rows vary the key encoding, the signature encoding and the
 * kind of damage. Each rejection must come with a non-empty reason, and the operating-system check
 * must refuse on this platform.
 */
#include "startup/InstallerVerifier.h"

#include "SigningKey.h"
#include "TestSupport.h"

#include <QtTest>

using vorna::InstallerVerifier;

class TestInstallerVerifier : public QObject {
    Q_OBJECT
    vorna::test::SigningKey key;
    QString file;
    // 3·1024·1024+17 = 3,145,745 bytes, so the verifier has to hash several megabytes and a tail
    // that is not a whole multiple of 1024.
    QByteArray content = QByteArray(3 * 1024 * 1024 + 17, 'i');

private slots:
    void initTestCase()
    {
        // The file is written once for the whole case, and every test only reads it.
        file = vorna::test::testHome() + "/installer.bin";
        vorna::test::writeFile(file, content);
    }

    void acceptsSignatureOfTheConfiguredKey_data()
    {
        // The two rows cover two of the four pairings: a base64 key with a raw 64-byte signature,
        // and a hex key with a base64 signature.
        QTest::addColumn<bool>("base64Signature");
        QTest::addColumn<bool>("hexKey");
        QTest::newRow("raw signature, base64 key") << false << false;
        QTest::newRow("base64 signature, hex key") << true << true;
    }
    void acceptsSignatureOfTheConfiguredKey()
    {
        QFETCH(bool, base64Signature);
        QFETCH(bool, hexKey);
        const QByteArray raw(reinterpret_cast<const char*>(key.pk), sizeof key.pk);
        // The key is passed as text. A 32-byte key is 64 characters in hex and 44 in base64.
        InstallerVerifier verifier(QString::fromLatin1(hexKey ? raw.toHex() : raw.toBase64()));
        QByteArray sig = key.sign(content);
        if (base64Signature)
            sig = sig.toBase64();
        QString why;
        QVERIFY2(verifier.verifyDetached(file, sig, &why), qPrintable(why));
    }

    void rejects_data()
    {
        QTest::addColumn<QString>("publicKey");
        QTest::addColumn<QByteArray>("signature");
        vorna::test::SigningKey other;
        const QByteArray good = key.sign(content);
        QByteArray flipped = good;
        // XOR with 1 flips the lowest bit of byte 10, so the signature differs from a valid one by
        // a single bit.
        flipped[10] = char(flipped[10] ^ 1);
        const QString pk = QString::fromLatin1(key.publicKeyBase64());
        QTest::newRow("no key configured") << QString() << good;
        QTest::newRow("another key's signature") << pk << other.sign(content);
        QTest::newRow("tampered signature") << pk << flipped;
        QTest::newRow("signature of other content") << pk << key.sign(content + "x");
        // 40 bytes is shorter than the 64-byte signature.
        QTest::newRow("truncated signature") << pk << good.left(40);
        QTest::newRow("garbage key") << QStringLiteral("not a key") << good;
    }
    void rejects()
    {
        QFETCH(QString, publicKey);
        QFETCH(QByteArray, signature);
        QString why;
        QVERIFY(!InstallerVerifier(publicKey).verifyDetached(file, signature, &why));
        // Every rejection must explain itself through the reason out-parameter.
        QVERIFY(!why.isEmpty());
    }

    void missingFileIsRejected()
    {
        // The path does not exist. This call leaves out the reason pointer, so that argument is
        // optional.
        QVERIFY(!InstallerVerifier(QString::fromLatin1(key.publicKeyBase64()))
                     .verifyDetached(file + ".missing", key.sign(content)));
    }

    // Linux has no code-signature check of its own: it must never count as trusted.
    void operatingSystemCheckNeverTrustsHere()
    {
        QString why;
        // The check is static and needs no configured key.
        QVERIFY(!InstallerVerifier::verifyWithOperatingSystem(file, &why));
        QVERIFY(!why.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestInstallerVerifier)
#include "test_installer_verifier.moc"
