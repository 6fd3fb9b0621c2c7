// The fast reader of texts in texts must read exactly what nlohmann reads, and leave to nlohmann
// everything else, including every error.
#include "wire/StringJson.h"

#include <QtTest>

#include <algorithm>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;
using vorna::json::parseStringContainer;

// Registers std::string as a Qt metatype so the data columns below can hold it and QFETCH can read
// it back.
Q_DECLARE_METATYPE(std::string)

class TestStringJson : public QObject {
    Q_OBJECT

private slots:
    // Every row holds only strings as the values of objects or arrays, which is the one shape
    // parseStringContainer must accept; the last two rows are built with nlohmann itself, so their
    // escaping is exactly what dump produces.
    void readsWhatNlohmannReads_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::newRow("empty object") << std::string(" { } ");
        QTest::newRow("empty array") << std::string("[]");
        QTest::newRow("spacing everywhere") << std::string("\r\n{ \"a\" :\t\"b\" ,\n\"c\":\"d\" }\n");
        // Covers every two-character escape JSON allows, including the escaped solidus, which dump
        // never writes but a reader must still accept.
        QTest::newRow("escapes") << std::string("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\", \"a\\\"b\"]");
        // Includes a surrogate pair, which must combine into one code point, and escaped control
        // characters, which are allowed, unlike raw ones.
        QTest::newRow("unicode escapes") << std::string("{\"k\\u00e9y\":\"\\u20ac \\ud83c\\udfb5 \\u0000 \\u001F\"}");
        QTest::newRow("raw UTF-8") << std::string("[\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5\"]");
        // Key "a" appears twice, so comparing dumps checks that the fast reader keeps the same
        // value and position for a repeated key as ordered_json does.
        QTest::newRow("duplicate keys") << std::string("{\"a\":\"1\",\"b\":\"2\",\"a\":\"3\"}");
        // What the store writes: album texts in a list's text in the history's text.
        Json album = {{"title", "Quote \" and \\ and \n and \xc3\xa9"}, {"cdCount", 1}};
        // Each album goes in as its dump text, so the list holds only strings; history holds the
        // list's text and store holds history's text, so the inner quotes end up escaped three
        // levels deep.
        Json list = Json::array({album.dump(), album.dump()});
        Json history = {{"albums", list.dump()}};
        Json store = {{"settings", "{}"}, {"history", history.dump()}};
        QTest::newRow("nested texts") << store.dump();
        QTest::newRow("nested texts, inner list") << list.dump();
    }

    // An empty optional means the reader declined the text, so QVERIFY(fast) is the check that it
    // read the row at all; Json::parse would throw here, but nlohmann accepts every row.
    void readsWhatNlohmannReads()
    {
        QFETCH(std::string, text);
        const std::optional<Json> fast = parseStringContainer(text);
        QVERIFY(fast);
        const Json reference = Json::parse(text);
        QCOMPARE(fast->dump(), reference.dump());  // values and key order
    }

    // Each row must be declined by the fast reader; the second column separates shapes it does not
    // handle but nlohmann reads (a number, a nested object, null, a bare string) from texts that
    // are errors for both.
    void leavesTheRestToNlohmann_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("nlohmannReadsIt");
        QTest::newRow("number value") << std::string("{\"a\":\"b\",\"n\":1}") << true;
        QTest::newRow("nested object") << std::string("{\"a\":{}}") << true;
        QTest::newRow("null in a list") << std::string("[\"a\",null]") << true;
        QTest::newRow("bare text") << std::string("\"a\"") << true;
        QTest::newRow("raw control character") << std::string("[\"a\x01\"]") << false;
        QTest::newRow("unknown escape") << std::string("[\"\\x41\"]") << false;
        QTest::newRow("short unicode escape") << std::string("[\"\\u12\"]") << false;
        QTest::newRow("lone low surrogate") << std::string("[\"\\udc00\"]") << false;
        // A high surrogate followed by a plain character rather than by a low surrogate.
        QTest::newRow("high surrogate alone") << std::string("[\"\\ud800x\"]") << false;
        QTest::newRow("ill-formed UTF-8") << std::string("[\"\xff\"]") << false;
        // A three-byte UTF-8 lead whose sequence ends after two bytes, at the closing quote.
        QTest::newRow("cut UTF-8 sequence") << std::string("[\"\xe2\x82\"]") << false;
        QTest::newRow("unterminated text") << std::string("[\"abc") << false;
        QTest::newRow("trailing comma") << std::string("[\"a\",]") << false;
        QTest::newRow("missing colon") << std::string("{\"a\" \"b\"}") << false;
        QTest::newRow("trailing garbage") << std::string("[\"a\"] x") << false;
        QTest::newRow("nothing") << std::string("  ") << false;
    }

    // Json::accept reports validity without throwing, so both kinds of row go through the same
    // assertion.
    void leavesTheRestToNlohmann()
    {
        QFETCH(std::string, text);
        QFETCH(bool, nlohmannReadsIt);
        QVERIFY(!parseStringContainer(text));
        QCOMPARE(Json::accept(text), nlohmannReadsIt);
    }

    // A list of strings inside a string, both levels read in one pass: the same texts as
    // nlohmann's two parses, and the reader left after the outer string.
    void readsListsInStrings_data()
    {
        QTest::addColumn<std::string>("text");
        const auto inString = [](const std::string& list) { return Json(list).dump(); };
        QTest::newRow("empty list") << inString("[]");
        QTest::newRow("spaced list") << inString("\r\n[ \"a\" ,\t\"\" ]\n");
        Json album = {{"title", "Quote \" and \\ and \n and \xc3\xa9\xf0\x9f\x8e\xb5"}, {"cdCount", 1}};
        QTest::newRow("escapes at both levels") << inString(Json::array({album.dump(), album.dump()}).dump());
        QTest::newRow("unicode escapes at both levels")
            << std::string("\"[\\\"\\\\u00e9\\\\ud83c\\\\udfb5\\\", \\u0022\\u00e9\\ud83c\\udfb5\\\\\\\"\\u0022\\u005d\"");
        QTest::newRow("followed by more") << inString("[\"a\"]") + "}";
    }

    // readListInString decodes the outer string and the list inside it in one pass, advancing p
    // and collecting one string_view per element; out is sized to the whole input as room for the
    // decoded bytes.
    void readsListsInStrings()
    {
        QFETCH(std::string, text);
        const char* p = text.data();
        const char* end = p + text.size();
        std::string out(text.size(), '\0');
        std::vector<std::string_view> texts;
        QVERIFY(vorna::json::readListInString(p, end, out.data(), texts));
        // nlohmann on the outer string alone, then on its content.
        const auto outerEnd = text.size() - (text.back() == '}' ? 1 : 0);
        QCOMPARE(std::size_t(p - text.data()), outerEnd);
        // The reference takes two parses: the outer string yields the list's text, which is then
        // parsed as the list.
        const Json list = Json::parse(Json::parse(text.substr(0, outerEnd)).get<std::string>());
        QCOMPARE(texts.size(), list.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            QCOMPARE(std::string(texts[i]), list[i].get<std::string>());
    }

    // Each row is either not a string holding a list of strings or is broken at one of the two
    // levels of escaping, and readListInString must return false for all of them.
    void leavesOtherListsInStrings_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::newRow("not a string") << std::string("[\"a\"]");
        QTest::newRow("string of an object") << std::string("\"{}\"");
        QTest::newRow("element not a string") << std::string("\"[1]\"");
        QTest::newRow("inner string unterminated") << std::string("\"[\\\"a]\"");
        QTest::newRow("outer string unterminated") << std::string("\"[\\\"a\\\"]");
        // The escaped newline is valid in the outer string, but once decoded it is a raw newline
        // inside the inner string, which the inner level must reject.
        QTest::newRow("inner raw control character") << std::string("\"[\\\"a\\nb\\\"]\"");
        QTest::newRow("outer raw control character") << std::string("\"[\\\"a\x01\\\"]\"");
        QTest::newRow("inner lone surrogate") << std::string("\"[\\\"\\\\udc00\\\"]\"");
        QTest::newRow("inner bad escape") << std::string("\"[\\\"\\\\x\\\"]\"");
        QTest::newRow("ill-formed UTF-8") << std::string("\"[\\\"\xff\\\"]\"");
        // A UTF-8 lead byte whose continuation would have to come from an escape, which is not a
        // continuation byte at either level.
        QTest::newRow("UTF-8 cut by an escape") << std::string("\"[\\\"\xc3\\n\\\"]\"");
        QTest::newRow("inner trailing text") << std::string("\"[\\\"a\\\"] x\"");
        QTest::newRow("inner trailing comma") << std::string("\"[\\\"a\\\",]\"");
    }

    void leavesOtherListsInStrings()
    {
        QFETCH(std::string, text);
        const char* p = text.data();
        std::string out(text.size(), '\0');
        std::vector<std::string_view> texts;
        QVERIFY(!vorna::json::readListInString(p, text.data() + text.size(), out.data(), texts));
        // Nor does nlohmann read a list of strings there.
        bool listOfStrings = false;
        // A parse error, or get<std::string> on a value that is not a string, throws a
        // Json::exception and leaves listOfStrings false; only a real list of strings would make
        // it true.
        try {
            const Json list = Json::parse(Json::parse(text).get<std::string>());
            listOfStrings = list.is_array() && std::all_of(list.begin(), list.end(), [](const Json& e) { return e.is_string(); });
        } catch (const Json::exception&) {
        }
        QVERIFY(!listOfStrings);
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating any application object, since none of them
// needs an event loop.
QTEST_APPLESS_MAIN(TestStringJson)
#include "test_string_json.moc"
