/*
 * Pins how getTokenFromUrl cuts a token from a link: the first eight characters and the last one
 * are dropped whatever they are, and the rest is percent-encoded.
 */
#include "core/TokenUrl.h"

#include <QtTest>

class TestToken : public QObject {
    Q_OBJECT
private slots:
    void cutsToken_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("token");
        QTest::newRow("plain") << "vrndl://ab12cd/" << "ab12cd";
        // The d is lost because the last character is cut whether or not it is a slash. Rows of
        // eight characters or fewer give a fixed fallback, and nine characters leave nothing.
        QTest::newRow("missing slash loses last character") << "vrndl://ab12cd" << "ab12c";
        QTest::newRow("eight characters") << "vrndl://" << "tokenre";
        QTest::newRow("shorter") << "abc" << "tokenre";
        QTest::newRow("empty") << "" << "tokenre";
        QTest::newRow("nine characters") << "vrndl://x" << "";
        QTest::newRow("space and plus") << "vrndl://a b+c/" << "a%20b%2Bc";
        QTest::newRow("unreserved stay") << "vrndl://aZ09-_.!~*'()/" << "aZ09-_.!~*'()";
        QTest::newRow("reserved encoded") << "vrndl://a/b?c=d&e#f/" << "a%2Fb%3Fc%3Dd%26e%23f";
        // é becomes its two UTF-8 bytes in upper-case hex.
        QTest::newRow("utf-8 upper-case hex") << QStringLiteral("vrndl://é/") << "%C3%A9";
        QTest::newRow("scheme not checked") << "http://ab/" << "b";
    }
    void cutsToken()
    {
        QFETCH(QString, url);
        QFETCH(QString, token);
        QCOMPARE(vorna::getTokenFromUrl(url), token);
    }
};

QTEST_GUILESS_MAIN(TestToken)
#include "test_token.moc"
