/*
 * Checks the program's conversion between single-byte text and QString. decode_ansi maps each of
 * the 256 byte values to one character, and encode_ansi maps text back to bytes or returns an
 * empty optional when any character has no byte. Each `_data` slot builds a table of rows, and the
 * slot of the same name fetches one row at a time and compares the result. The round trip over all
 * bytes and the comparison with Qt's Windows-1252 decoder check the whole table, not just samples.
 */
#include "platform/code_page.h"

#include <QStringDecoder>
#include <QTest>

using namespace ferrowin;

class TestCodePage : public QObject {
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void every_byte_decodes_and_encodes_back();
    void encodes_what_the_code_page_holds_data();
    void encodes_what_the_code_page_holds();
    void refuses_what_it_cannot_hold_data();
    void refuses_what_it_cannot_hold();
    void agrees_with_the_systems_converter();
};

void TestCodePage::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("max_item_mass = 50") << "max_item_mass = 50";
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("euro") << QByteArray("\x80") << QString(QChar(0x20AC));
    QTest::newRow("umlauts") << QByteArray("Tr\xe4gheit \xdc\xdf")
                             << QString::fromUtf8("Trägheit Üß");
    // A byte the code page leaves undefined is expected back as the character with the same
    // number, U+0081 here, not as a replacement character, so it can be written back unchanged.
    QTest::newRow("0x81 undefined") << QByteArray("\x81") << QString(QChar(0x81));
    QTest::newRow("0x9f") << QByteArray("\x9f") << QString(QChar(0x178));
    QTest::newRow("0xff") << QByteArray("\xff") << QString(QChar(0xFF));
    // The length 3 keeps the embedded NUL; built from a plain C string, the array would stop at it
    // and test only "a".
    QTest::newRow("NUL inside") << QByteArray("a\0b", 3) << QStringView(u"a\0b", 3).toString();
}

void TestCodePage::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decode_ansi(bytes), text);
}

void TestCodePage::every_byte_decodes_and_encodes_back()
{
    // Comments in Windows-1251 or any other code page must survive being shown and written.
    QByteArray all(256, Qt::Uninitialized);
    // The bytes 0 through 255 in order, so each index equals its byte value and a failed
    // comparison points at the byte that did not come back.
    for (int b = 0; b < 256; ++b)
        all[b] = static_cast<char>(b);
    const QString text = decode_ansi(all);
    // One character per byte: any other length means a byte was dropped or expanded.
    QCOMPARE(text.size(), 256);
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    const std::optional<QByteArray> back = encode_ansi(text);
    QVERIFY(back.has_value());
    QCOMPARE(*back, all);
}

void TestCodePage::encodes_what_the_code_page_holds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("number") << "0.55" << QByteArray("0.55");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("umlauts") << QString::fromUtf8("Müller äöü ß")
                             << QByteArray("M\xfcller \xe4\xf6\xfc \xdf");
    QTest::newRow("euro") << QString::fromUtf8("5 €") << QByteArray("5 \x80");
    QTest::newRow("y diaeresis") << QString(QChar(0x178)) << QByteArray("\x9f");
    QTest::newRow("one half") << QString(QChar(0xBD)) << QByteArray("\xbd");
}

void TestCodePage::encodes_what_the_code_page_holds()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const std::optional<QByteArray> encoded = encode_ansi(text);
    QVERIFY(encoded.has_value());
    QCOMPARE(*encoded, bytes);
}

void TestCodePage::refuses_what_it_cannot_hold_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("cyrillic") << QString::fromUtf8("иммунитет");
    // A valid prefix such as "0.5 " must not yield partial bytes: the refusal covers the whole
    // string.
    QTest::newRow("cyrillic after a number") << QString::fromUtf8("0.5 д");
    // Converters like to write a look-alike for these; a value must not change unseen.
    QTest::newRow("A with macron") << QString(QChar(0x100));
    QTest::newRow("minus sign") << QString(QChar(0x2212)) + "1";
    QTest::newRow("replacement character") << QString(QChar::ReplacementCharacter);
    QTest::newRow("chinese") << QString::fromUtf8("值");
    QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800));
}

void TestCodePage::refuses_what_it_cannot_hold()
{
    QFETCH(QString, text);
    // An empty optional, not an empty QByteArray: the "empty" row of the encoding table expects a
    // present but empty result, so the two cases must differ.
    QCOMPARE(encode_ansi(text), std::optional<QByteArray>());
}

// The table against a converter by name, where Qt has one (with ICU): the bytes that the code page
// defines must decode alike.
void TestCodePage::agrees_with_the_systems_converter()
{
    // Stateless, so each one-byte decode starts fresh and nothing carries over between the bytes
    // of the loop.
    QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        QSKIP("this Qt has no converter for Windows-1252");
    for (int b = 0; b < 256; ++b) {
        // These five bytes are not compared here; the "0x81 undefined" row checks what decode_ansi
        // does with such a byte.
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue; // undefined in the code page
        const QByteArray byte(1, static_cast<char>(b));
        QCOMPARE(decode_ansi(byte), decoder.decode(byte));
    }
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "test_code_page.moc"
