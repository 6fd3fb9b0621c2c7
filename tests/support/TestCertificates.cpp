/*
 * Builds a short-lived certificate authority and server certificates by running the openssl
 * command in a temporary folder owned by the object, then loads the results into Qt's TLS types.
 * The constructor makes the self-signed authority. Each serverConfiguration call makes a new key,
 * a signing request, an extension file and a certificate signed by the authority, all under a
 * numbered base name so a later call does not overwrite earlier files. TrustedAuthority replaces
 * the process's default TLS configuration with one that also trusts a given authority, and puts
 * the earlier one back on destruction. Failures throw.
 */
#include "TestCertificates.h"

#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace vorna::test {

namespace {

// Throws instead of returning empty data, so missing openssl output surfaces as an error that
// names the file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("TestCertificates: cannot read " + path.toStdString());
    return f.readAll();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write fails just as a failed open does.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("TestCertificates: cannot write " + path.toStdString());
}

// Small elliptic-curve keys: made in milliseconds, unlike RSA ones.
const QStringList kNewKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

}  // namespace

TestCertificates::TestCertificates(const QString& authorityName)
{
    // Every later path lies inside this folder, so nothing can proceed without it.
    if (!dir_.isValid())
        throw std::runtime_error("TestCertificates: no temporary folder");
    // -x509 makes req write a self-signed certificate instead of a request. The critical CA and
    // keyCertSign extensions let this certificate sign the server ones, and -days 2 keeps it valid
    // only briefly.
    run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + kNewKey +
        QStringList{QStringLiteral("-keyout"), dir_.filePath(QStringLiteral("ca.key")), QStringLiteral("-out"),
                    dir_.filePath(QStringLiteral("ca.pem")), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=") + authorityName, QStringLiteral("-addext"),
                    QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                    QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    const QList<QSslCertificate> read = QSslCertificate::fromData(readAll(dir_.filePath(QStringLiteral("ca.pem"))));
    // ca.pem must hold exactly one certificate; zero means the PEM could not be parsed.
    if (read.size() != 1)
        throw std::runtime_error("TestCertificates: the authority's certificate is unreadable");
    authority_ = read.first();
}

QSslConfiguration TestCertificates::serverConfiguration(const QStringList& dnsNames) const
{
    // The first name becomes the common name, so an empty list cannot make a certificate.
    if (dnsNames.isEmpty())
        throw std::invalid_argument("TestCertificates: a certificate needs a name");
    // issued_ is mutable so that this const method can number its files. The first call uses
    // server1 and serial 1001, the second server2 and 1002.
    const QString base = dir_.filePath(QStringLiteral("server%1").arg(++issued_));
    // Without -x509, req writes a certificate signing request for a new elliptic-curve key that
    // has no passphrase.
    run(QStringList{QStringLiteral("req")} + kNewKey +
        QStringList{QStringLiteral("-keyout"), base + QStringLiteral(".key"), QStringLiteral("-out"),
                    base + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=") + dnsNames.first()});
    // Every name, including the first, goes into subjectAltName. For example, {"a.test", "b.test"}
    // gives DNS:a.test,DNS:b.test.
    QStringList alternative;
    for (const QString& name : dnsNames)
        alternative << QStringLiteral("DNS:") + name;
    write(base + QStringLiteral(".ext"), QStringLiteral("basicConstraints=CA:FALSE\n"
                                                        "keyUsage=critical,digitalSignature\n"
                                                        "extendedKeyUsage=serverAuth\n"
                                                        "subjectAltName=%1\n")
                                             .arg(alternative.join(QLatin1Char(',')))
                                             .toUtf8());
    // Signs the request with the authority's key and applies the extensions from the .ext file,
    // with a serial that differs for each call.
    run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), base + QStringLiteral(".csr"),
         QStringLiteral("-CA"), dir_.filePath(QStringLiteral("ca.pem")), QStringLiteral("-CAkey"),
         dir_.filePath(QStringLiteral("ca.key")), QStringLiteral("-set_serial"), QString::number(1000 + issued_),
         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), base + QStringLiteral(".ext"),
         QStringLiteral("-out"), base + QStringLiteral(".pem")});

    const QList<QSslCertificate> certificate = QSslCertificate::fromData(readAll(base + QStringLiteral(".pem")));
    // The key is read as an elliptic-curve key to match the keys made above; any other key gives a
    // null key and the throw below.
    const QSslKey key(readAll(base + QStringLiteral(".key")), QSsl::Ec);
    if (certificate.size() != 1 || key.isNull())
        throw std::runtime_error("TestCertificates: the server certificate or key is unreadable");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The authority is sent after the server certificate as part of the presented chain.
    tls.setLocalCertificateChain({certificate.first(), authority_});
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // a server that asks clients for nothing
    return tls;
}

QString TestCertificates::run(const QStringList& arguments) const
{
    QProcess openssl;
    // Merged channels put openssl's error text into the same buffer that the exception message
    // reads.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // A failed start, a timeout after 30 seconds, a crash or a non-zero exit all throw, naming the
    // openssl subcommand and including its output.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        throw std::runtime_error("TestCertificates: openssl " + arguments.value(0).toStdString() +
                                 " failed: " + openssl.errorString().toStdString() + "\n" +
                                 openssl.readAll().toStdString());
    // On success openssl's output is returned; the callers in this file ignore it.
    return QString::fromLocal8Bit(openssl.readAll());
}

TrustedAuthority::TrustedAuthority(const QSslCertificate& authority)
    : previous_(QSslConfiguration::defaultConfiguration())
{
    // Starts from a copy of the previous default and adds the authority to its CA list, so
    // certificates trusted before stay trusted.
    QSslConfiguration extended = previous_;
    extended.addCaCertificate(authority);
    QSslConfiguration::setDefaultConfiguration(extended);
}

TrustedAuthority::~TrustedAuthority()
{
    // Puts back the configuration captured at construction, which also drops any other change made
    // to the default in between.
    QSslConfiguration::setDefaultConfiguration(previous_);
}

}  // namespace vorna::test
