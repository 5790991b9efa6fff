/*
 * Tests how the program turns file bytes into text lines and back, and how it writes files. A byte
 * order mark is measured first and lines are split after it. Lines decode as Windows-1252 unless
 * that mark says UTF-8, and a file is refused when it holds 32768 or more lines. Lines join back
 * into CRLF-ended code-page bytes, and files are written whole through a staged temporary that
 * follows links to their target. Each *_data slot fills the rows that its test slot of the same
 * name reads with QFETCH, and every file lives in a QTemporaryDir.
 */
#include "platform/file_io.h"
#include "platform/staged_write.h"
#include "platform/text_lines.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using namespace ferrowin;

namespace {

// `count` lines "x;", each ending in `end`, the last one in `last_end`.
QByteArray many_lines(int count, const QByteArray& last_end = "\r\n",
                      const QByteArray& end = "\r\n")
{
    QByteArray bytes;
    // The size is exact when last_end is as long as end. For example, three CR LF lines reserve 3
    // * 4 = 12 bytes, and "x;\r\nx;\r\nx;\r\n" is 12 bytes.
    bytes.reserve(count * (2 + end.size()));
    // The first count - 1 lines take `end` and the last takes `last_end`, so many_lines(2, "")
    // gives "x;\r\nx;". A count of 0 gives an empty array.
    for (int i = 0; i < count - 1; ++i)
        bytes += "x;" + end;
    if (count > 0)
        bytes += "x;" + last_end;
    return bytes;
}

// These are the UTF-8 byte order mark's three bytes, used to build rows and to check what
// byte_order_mark_length reports.
const QByteArray bom("\xEF\xBB\xBF");

} // namespace

// Each *_data slot supplies the rows for the slot of the same name without the suffix.
class TestTextFiles : public QObject {
    Q_OBJECT

private slots:
    void splits_lines_data();
    void splits_lines();
    void splits_long_files_like_a_byte_by_byte_reading();
    void decodes_lines_data();
    void decodes_lines();

    void reads_text_lines_data();
    void reads_text_lines();

    void reads_text_lines_up_to_the_limit_data();
    void reads_text_lines_up_to_the_limit();
    void reading_names_the_file_that_failed_data();
    void reading_names_the_file_that_failed();

    void joins_lines_with_crlf_data();
    void joins_lines_with_crlf();
    void refuses_to_join_a_line_outside_the_code_page();

    void writes_a_file_whole();
    void a_failed_write_names_the_file_and_leaves_the_folder_alone();
    void path_exists_sees_files_folders_and_links();
    void a_link_is_written_at_the_file_it_leads_to_data();
    void a_link_is_written_at_the_file_it_leads_to();
};

void TestTextFiles::splits_lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArrayList>("ends");

    // An empty file yields no spans at all, not one empty line.
    QTest::newRow("empty file") << QByteArray() << QByteArrayList{} << QByteArrayList{};
    QTest::newRow("CR LF") << QByteArray("a\r\nbc\r\n") << QByteArrayList{"a", "bc"}
                           << QByteArrayList{"\r\n", "\r\n"};
    QTest::newRow("LF") << QByteArray("a\nbc\n") << QByteArrayList{"a", "bc"}
                        << QByteArrayList{"\n", "\n"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QByteArrayList{"a", "b"}
                             << QByteArrayList{"\r", "\r"};
    QTest::newRow("mixed") << QByteArray("a\nb\r\nc\rd\n") << QByteArrayList{"a", "b", "c", "d"}
                           << QByteArrayList{"\n", "\r\n", "\r", "\n"};
    QTest::newRow("no final line end, CR LF")
        << QByteArray("a\r\nbc") << QByteArrayList{"a", "bc"} << QByteArrayList{"\r\n", ""};
    QTest::newRow("no final line end, LF")
        << QByteArray("a\nbc") << QByteArrayList{"a", "bc"} << QByteArrayList{"\n", ""};
    QTest::newRow("one line without an ending")
        << QByteArray("abc") << QByteArrayList{"abc"} << QByteArrayList{""};
    // A file holding only an ending yields one empty line, and the ending belongs to that line.
    QTest::newRow("only a CR LF") << QByteArray("\r\n") << QByteArrayList{""}
                                  << QByteArrayList{"\r\n"};
    QTest::newRow("only an LF") << QByteArray("\n") << QByteArrayList{""} << QByteArrayList{"\n"};
    QTest::newRow("only a CR") << QByteArray("\r") << QByteArrayList{""} << QByteArrayList{"\r"};
    QTest::newRow("only endings, mixed")
        << QByteArray("\n\n\r\n\r") << QByteArrayList{"", "", "", ""}
        << QByteArrayList{"\n", "\n", "\r\n", "\r"};
    // The first CR has no LF after it, so it ends "a" alone. The CR LF that follows then ends an
    // empty second line.
    QTest::newRow("CR CR LF is two lines")
        << QByteArray("a\r\r\n") << QByteArrayList{"a", ""} << QByteArrayList{"\r", "\r\n"};
    // An LF followed by a CR is never folded into one ending. Only CR then LF is.
    QTest::newRow("LF CR is two line ends")
        << QByteArray("a\n\rb") << QByteArrayList{"a", "", "b"} << QByteArrayList{"\n", "\r", ""};
    QTest::newRow("CR LF LF") << QByteArray("a\r\n\nb") << QByteArrayList{"a", "", "b"}
                              << QByteArrayList{"\r\n", "\n", ""};
    // The length 11 is given because a QByteArray built from a C string stops at the first NUL
    // byte. It also shows that \x85, \x0b and \x0c are not taken as line ends.
    QTest::newRow("NUL and high bytes")
        << QByteArray("\0\x81\xff\r\n\xcf\xf0\n\x85\x0b\x0c", 11)
        << QByteArrayList{QByteArray("\0\x81\xff", 3), "\xcf\xf0", "\x85\x0b\x0c"}
        << QByteArrayList{"\r\n", "\n", ""};
    // Long lines, and every ending form after them: the split searches for the next CR and the
    // next LF apart and must take the nearer one, whichever of the two it found first.
    QTest::newRow("CR LF after fifteen bytes")
        << QByteArray(15, 'x') + "\r\n" + QByteArray(14, 'y') + "\r\n\n"
        << QByteArrayList{QByteArray(15, 'x'), QByteArray(14, 'y'), ""}
        << QByteArrayList{"\r\n", "\r\n", "\n"};
    // The lines here run to 40, 33, 20 and 17 bytes, with a different ending form after each.
    QTest::newRow("long lines of every form")
        << QByteArray(40, 'a') + "\n" + QByteArray(33, 'b') + "\r" + QByteArray(20, 'c') + "\r\n" +
               QByteArray(17, 'd')
        << QByteArrayList{QByteArray(40, 'a'), QByteArray(33, 'b'), QByteArray(20, 'c'),
                          QByteArray(17, 'd')}
        << QByteArrayList{"\n", "\r", "\r\n", ""};
    QTest::newRow("UTF-8 byte order mark")
        << bom + "[actor]\nk = 1\r\n"
        << QByteArrayList{"[actor]", "k = 1"} << QByteArrayList{"\n", "\r\n"};
    // Nothing follows the mark, so no line is produced.
    QTest::newRow("byte order mark only") << bom << QByteArrayList{} << QByteArrayList{};
    QTest::newRow("byte order mark and an ending") << bom + "\r\n"
                                                   << QByteArrayList{""} << QByteArrayList{"\r\n"};
    // A partial mark is not measured as one. byte_order_mark_length gives 0, and its two bytes
    // stay at the head of the line.
    QTest::newRow("part of a byte order mark is text")
        << QByteArray("\xEF\xBB[a]\n") << QByteArrayList{"\xEF\xBB[a]"} << QByteArrayList{"\n"};
    // Only a mark at offset 0 is skipped. A mark later in the file is kept as bytes of its line.
    QTest::newRow("byte order mark after the start is text")
        << "a\n" + bom + "b" << QByteArrayList{"a", bom + "b"} << QByteArrayList{"\n", ""};
}

// Split as the program splits its files: after a byte order mark.
void TestTextFiles::splits_lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArrayList, ends);

    // The measured length is 3 only when all three mark bytes open the file, and 0 otherwise.
    const qsizetype start = byte_order_mark_length(bytes);
    QCOMPARE(start, bytes.startsWith(bom) ? 3 : 0);
    const std::vector<LineSpan> spans = split_lines(bytes, start);
    QByteArrayList got_lines;
    QByteArrayList got_ends;
    qsizetype next = start;
    for (const LineSpan& span : spans) {
        // A span's text is [offset, offset + length) and its ending is [offset + length, end). For
        // example, "a\r\nbc" gives {0, 1, 3} and {3, 2, 5}.
        QCOMPARE(span.offset, next); // the spans cover the file without gaps
        got_lines << bytes.sliced(span.offset, span.length);
        got_ends << bytes.sliced(span.offset + span.length, span.end - span.offset - span.length);
        next = span.end;
    }
    // The last span must reach the end of the file, so no trailing bytes are dropped.
    QCOMPARE(next, bytes.size());
    QCOMPARE(got_lines, lines);
    QCOMPARE(got_ends, ends);
}

// The split searches ahead for the next CR and the next LF and keeps what it found until the
// reading has passed it; a plain reading of one byte after the other must find the same lines in
// files of every length, wherever the endings fall.
void TestTextFiles::splits_long_files_like_a_byte_by_byte_reading()
{
    // This is the reference split: one pass that ends a line at each CR or LF.
    auto plain_split = [](const QByteArray& bytes, qsizetype from) {
        std::vector<LineSpan> lines;
        qsizetype start = from;
        for (qsizetype i = from; i < bytes.size(); ++i) {
            if (bytes[i] != '\r' && bytes[i] != '\n')
                continue;
            // The length is taken before a CR LF is stepped over, so the LF counts as part of the
            // ending and not of the text.
            const qsizetype length = i - start;
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            lines.push_back({start, length, i + 1});
            start = i + 1;
        }
        // Trailing text without an ending gets a span whose end is the size. Nothing is added when
        // the file ends right after an ending, which matches the "empty file" row.
        if (start < bytes.size())
            lines.push_back({start, bytes.size() - start, bytes.size()});
        return lines;
    };

    // A fixed seed makes every run draw the same files, so a failure can be repeated.
    std::mt19937 random(1252);
    // Line ends among other bytes, dense in some files and sparse in others, so that one search
    // often runs far past what the other finds.
    const char alphabet[] = {'\r', '\n', 'x', 'x', 'x', '\0', '\x8d'};
    // Indices 0 and 1 are CR and LF. pick_text starts at 2 and therefore never draws a line end.
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1);
    std::uniform_int_distribution<int> pick_text(2, sizeof alphabet - 1);
    std::uniform_int_distribution<int> length(0, 100);
    std::uniform_int_distribution<int> long_length(8000, 20000);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        // Every hundredth round builds a file of 8000 to 20000 bytes. Every other round builds one
        // of 0 to 100 bytes.
        const int size = round % 100 == 0 ? long_length(random) : length(random);
        const bool sparse = round % 3 == 0;
        for (int i = 0; i < size; ++i)
            bytes += alphabet[sparse && random() % 50 != 0 ? pick_text(random) : pick(random)];
        // Every fifth round splits from 0. The rest split from round % 7, capped at the size. For
        // example, round 8 starts at 1.
        qsizetype from = round % 5 == 0 ? 0 : std::min<qsizetype>(round % 7, bytes.size());
        if (from > 0 && from < bytes.size() && bytes[from - 1] == '\r' && bytes[from] == '\n')
            ++from; // a line never starts inside a CR LF
        const std::vector<LineSpan> got = split_lines(bytes, from);
        const std::vector<LineSpan> expected = plain_split(bytes, from);
        // The spans are compared field by field, and the loop stops at the first one that differs.
        bool same = got.size() == expected.size();
        for (size_t i = 0; same && i < got.size(); ++i)
            same = got[i].offset == expected[i].offset && got[i].length == expected[i].length &&
                   got[i].end == expected[i].end;
        // The message gives the start and the percent-encoded bytes, enough to rebuild the failing
        // case.
        if (!same)
            QFAIL(qPrintable(QStringLiteral("split differently from %1: %2")
                                 .arg(from)
                                 .arg(QString::fromLatin1(bytes.toPercentEncoding()))));
    }
}

void TestTextFiles::decodes_lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // Without a mark each byte is one Windows-1252 character: \xe4 becomes ä and \x80 becomes €.
    // The final lone CR ends the third line.
    QTest::newRow("Windows-1252 without a byte order mark")
        << QByteArray("[deutsch]\r\nTr\xe4gheit\n\x80 5\r")
        << QStringList{"[deutsch]", QString::fromUtf8("Trägheit"), QString::fromUtf8("€ 5")};
    // Two UTF-8 bytes of one character become two characters when read byte by byte as
    // Windows-1252.
    QTest::newRow("UTF-8 without a byte order mark is read as Windows-1252")
        << QByteArray("Tr\xc3\xa4gheit") << QStringList{QString::fromUtf8("TrÃ¤gheit")};
    QTest::newRow("UTF-8 after a byte order mark")
        << bom + "[deutsch]\nTr\xc3\xa4gheit\r\n\xe2\x82\xac 5"
        << QStringList{"[deutsch]", QString::fromUtf8("Trägheit"), QString::fromUtf8("€ 5")};
    QTest::newRow("byte order mark before an empty first line")
        << bom + "\nx" << QStringList{"", "x"};
    QTest::newRow("byte order mark only") << bom << QStringList{};
    // A mark past the start is decoded as three Windows-1252 characters, not skipped.
    QTest::newRow("byte order mark after the start")
        << "a\n" + bom << QStringList{"a", QString::fromUtf8("ï»¿")};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestTextFiles::decodes_lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    const QStringList decoded = decode_lines(bytes);
    QCOMPARE(decoded, lines);
    // The byte order mark never shows up as a character of the first line.
    if (!decoded.isEmpty())
        QVERIFY(!decoded.first().startsWith(QChar(0xFEFF)));
}

void TestTextFiles::reads_text_lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // The four expected lines are shared by the first four rows, which differ only in endings and
    // the mark.
    const QStringList conf{"[game_folder]", "/home/me/Games/G.R.E.Y.W.O.O.D.", "[language]", "1"};
    QTest::newRow("CR LF")
        << QByteArray("[game_folder]\r\n/home/me/Games/G.R.E.Y.W.O.O.D.\r\n[language]\r\n1\r\n")
        << conf;
    QTest::newRow("LF") << QByteArray(
                               "[game_folder]\n/home/me/Games/G.R.E.Y.W.O.O.D.\n[language]\n1\n")
                        << conf;
    // Lone CR endings and a missing final ending give the same lines as CR LF does.
    QTest::newRow("CR, no final ending")
        << QByteArray("[game_folder]\r/home/me/Games/G.R.E.Y.W.O.O.D.\r[language]\r1") << conf;
    QTest::newRow("LF with a byte order mark")
        << bom + "[game_folder]\n/home/me/Games/G.R.E.Y.W.O.O.D.\n[language]\n1\n"
        << conf;
    // Without a mark, \xfc is read through the code page as ü.
    QTest::newRow("language file, LF, code page")
        << QByteArray("[deutsch]\nGew\xfcnschter Wert\n")
        << QStringList{"[deutsch]", QString::fromUtf8("Gewünschter Wert")};
}

void TestTextFiles::reads_text_lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    QTemporaryDir dir;
    const QString path = dir.path() + "/conf";
    test::write_bytes(path, bytes);
    const Result<QStringList> read = read_text_lines(path);
    // On failure the error's description becomes the test message.
    QVERIFY2(read.ok(), qPrintable(describe(read.error())));
    QCOMPARE(read.value(), lines);
}

void TestTextFiles::reads_text_lines_up_to_the_limit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // This column holds the expected line count, or -1 when the read must fail.
    QTest::addColumn<int>("count"); // -1: refused

    // 32767 lines are accepted and 32768 are refused, with or without an ending on the last line.
    QTest::newRow("32767 lines") << many_lines(32767) << 32767;
    QTest::newRow("32767 lines, last without line end") << many_lines(32767, "") << 32767;
    QTest::newRow("32768 lines") << many_lines(32768) << -1;
    QTest::newRow("32768 lines, last without line end") << many_lines(32768, "") << -1;
    // The extra "x" after 32767 endings is a 32768th line, so the file is refused.
    QTest::newRow("32767 line ends and a bit more") << many_lines(32767) + "x" << -1;
    QTest::newRow("32767 LF lines") << many_lines(32767, "\n", "\n") << 32767;
    QTest::newRow("32768 LF lines") << many_lines(32768, "\n", "\n") << -1;
    QTest::newRow("32768 LF lines, last without line end") << many_lines(32768, "", "\n") << -1;
    QTest::newRow("32767 CR lines") << many_lines(32767, "\r", "\r") << 32767;
    QTest::newRow("32768 CR lines") << many_lines(32768, "\r", "\r") << -1;
    // An LF CR pair is two line ends, not one.
    QTest::newRow("16384 LF CR pairs") << many_lines(16384, "\n\r", "\n\r") << -1;
    // The mark is not a line, so it does not count toward the limit.
    QTest::newRow("32767 lines after a byte order mark") << bom + many_lines(32767) << 32767;
}

void TestTextFiles::reads_text_lines_up_to_the_limit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);

    QTemporaryDir dir;
    // A "%1" in a folder name must come out in the message as written.
    const QString path = dir.path() + "/100%1 sure/conf";
    test::write_bytes(path, bytes);
    const Result<QStringList> lines = read_text_lines(path);
    if (count < 0) {
        QVERIFY(!lines);
        // The refusal must name the path in double quotes and state the limit 32767.
        QVERIFY2(describe(lines.error()).contains("\"" + path + "\""),
                 qPrintable(describe(lines.error())));
        QVERIFY2(describe(lines.error()).contains("32767"), qPrintable(describe(lines.error())));
    } else {
        QVERIFY2(lines.ok(), qPrintable(describe(lines.error())));
        QCOMPARE(lines->size(), count);
    }
}

void TestTextFiles::reading_names_the_file_that_failed_data()
{
    QTest::addColumn<QString>("relative");

    // Each row is a path that cannot be read: one that does not exist, a folder, and one below a
    // regular file.
    QTest::newRow("missing file") << "languages/none.lng";
    QTest::newRow("a folder") << "languages";
    QTest::newRow("below a regular file") << "file/conf";
}

void TestTextFiles::reading_names_the_file_that_failed()
{
    QFETCH(QString, relative);

    QTemporaryDir dir;
    // This makes "languages" a folder and "file" a regular file, so "file/conf" lies below a file.
    QVERIFY(QDir(dir.path()).mkpath("languages"));
    test::write_bytes(dir.path() + "/file", "x");
    const QString path = dir.path() + "/" + relative;

    // Both readers must fail on the same path and quote it in their errors.
    const Result<QByteArray> bytes = read_whole_file(path);
    QVERIFY(!bytes);
    QVERIFY2(describe(bytes.error()).contains("\"" + path + "\""),
             qPrintable(describe(bytes.error())));
    const Result<QStringList> lines = read_text_lines(path);
    QVERIFY(!lines);
    QVERIFY2(describe(lines.error()).contains("\"" + path + "\""),
             qPrintable(describe(lines.error())));
}

void TestTextFiles::joins_lines_with_crlf_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");

    // Every line ends in CR LF, the last included. No lines give no bytes, and one empty line
    // gives only "\r\n".
    QTest::newRow("none") << QStringList{} << QByteArray();
    QTest::newRow("one empty line") << QStringList{""} << QByteArray("\r\n");
    QTest::newRow("conf")
        << QStringList{"[game_folder]", "C:\\Games\\G.R.E.Y.W.O.O.D.", "[language]", "1"}
        << QByteArray("[game_folder]\r\nC:\\Games\\G.R.E.Y.W.O.O.D.\r\n[language]\r\n1\r\n");
    // ü, ß and € become \xfc, \xdf and \x80. The literal is split after \xdf because the 'e' would
    // otherwise be read as another hex digit of that escape.
    QTest::newRow("code page") << QStringList{QString::fromUtf8("Gr\u00fc\u00dfe \u20ac")}
                               << QByteArray("Gr\xfc\xdf"
                                             "e \x80\r\n");
}

void TestTextFiles::joins_lines_with_crlf()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    const Result<QByteArray> joined = join_ansi_lines(lines);
    QVERIFY2(joined.ok(), qPrintable(describe(joined.error())));
    QCOMPARE(joined.value(), bytes);
}

void TestTextFiles::refuses_to_join_a_line_outside_the_code_page()
{
    // Cyrillic letters have no place in Windows-1252, so the join fails and its error quotes the
    // line that could not be encoded.
    const QString folder = QString::fromUtf8("D:\\Игры\\Серолесье");
    const Result<QByteArray> joined = join_ansi_lines({"[game_folder]", folder, "[language]"});
    QVERIFY(!joined);
    QVERIFY2(describe(joined.error()).contains(folder), qPrintable(describe(joined.error())));
}

void TestTextFiles::writes_a_file_whole()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/conf";
    // The old contents are longer than the new, so leftover bytes would show if the file were
    // overwritten in place.
    test::write_bytes(path, "old old old old\r\n");
    QVERIFY(write_file_atomically(path, "new\r\n").ok());
    QCOMPARE(test::read_bytes(path), QByteArray("new\r\n"));
    // Writing nothing must leave an empty file, not the previous contents.
    QVERIFY(write_file_atomically(path, "").ok());
    QCOMPARE(test::read_bytes(path), QByteArray());
    // No temporary file may be left beside the target, hidden ones included.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"conf"});
}

void TestTextFiles::a_failed_write_names_the_file_and_leaves_the_folder_alone()
{
    QTemporaryDir dir;
    test::write_bytes(dir.path() + "/file", "x");
    QVERIFY(QDir(dir.path()).mkpath("folder/inside"));

    // The write must fail for a path below a regular file, for a path that is a folder, and for a
    // path below a missing folder.
    for (const QString& relative :
         {QString("file/conf"), QString("folder"), QString("missing/conf")}) {
        const QString path = dir.path() + "/" + relative;
        const Outcome written = write_file_atomically(path, "new\r\n");
        QVERIFY2(!written, qPrintable(relative));
        QVERIFY2(describe(written.error()).contains("\"" + path + "\""),
                 qPrintable(describe(written.error())));
    }
    // After the failures, the file keeps its byte, the folder keeps what it holds, and no other
    // entry has appeared.
    QCOMPARE(test::read_bytes(dir.path() + "/file"), QByteArray("x"));
    QVERIFY(QDir(dir.path() + "/folder/inside").exists());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"file", "folder"}));
}

void TestTextFiles::path_exists_sees_files_folders_and_links()
{
    QTemporaryDir dir;
    test::write_bytes(dir.path() + "/file", "");
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(QFile::link(dir.path() + "/nowhere", dir.path() + "/dangling"));

    QVERIFY(path_exists(dir.path() + "/file"));
    QVERIFY(path_exists(dir.path() + "/folder"));
    // A folder path with a trailing slash still exists.
    QVERIFY(path_exists(dir.path() + "/folder/"));
    // A link that leads nowhere exists as a link, even though its target does not.
    QVERIFY(path_exists(dir.path() + "/dangling"));
    QVERIFY(!path_exists(dir.path() + "/nowhere"));
    // A path below a regular file does not exist.
    QVERIFY(!path_exists(dir.path() + "/file/below"));
}

void TestTextFiles::a_link_is_written_at_the_file_it_leads_to_data()
{
    QTest::addColumn<QString>("leads_to"); // what the link "values.ltx" leads to
    QTest::addColumn<bool>("written");
    QTest::newRow("a file in another folder") << "elsewhere/values.ltx" << true;
    QTest::newRow("a file that is not there yet") << "elsewhere/new.ltx" << true;
    // "second-link" is a chain: values.ltx leads to second-link, which leads to
    // elsewhere/values.ltx. "circle" leads back to values.ltx, so the chain never ends.
    QTest::newRow("a link to a file") << "second-link" << true;
    QTest::newRow("a circle of links") << "circle" << false;
}

// As QSaveFile does: the link stays a link and the file it leads to gets the bytes, keeping its
// permissions; the temporary file is made and named beside that file, on its file system. Links
// that lead round in a circle are refused, and nothing is made.
void TestTextFiles::a_link_is_written_at_the_file_it_leads_to()
{
#ifndef Q_OS_UNIX
    QSKIP("QFile::link makes a shortcut on Windows");
#else
    QFETCH(QString, leads_to);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString link = dir.path() + "/values.ltx";
    // Only the new.ltx row aims at a file that does not exist yet. Every other row writes through
    // to elsewhere/values.ltx.
    const QString target =
        dir.path() + "/elsewhere/" + (leads_to.endsWith("new.ltx") ? "new.ltx" : "values.ltx");
    QVERIFY(QDir(dir.path()).mkpath("elsewhere"));
    if (!leads_to.endsWith("new.ltx")) {
        test::write_bytes(target, "old");
        // Owner-only permissions differ from the defaults, so the check after commit shows they
        // were kept.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    }
    const QFile::Permissions permissions = QFile::permissions(target);
    // The link chain is built here; the link at "values.ltx" is made last.
    if (leads_to == "second-link")
        QVERIFY(QFile::link(target, dir.path() + "/second-link"));
    if (leads_to == "circle")
        QVERIFY(QFile::link(link, dir.path() + "/circle"));
    // The link values.ltx is made last. For the circle row, "circle" already points at this path,
    // so making it closes the loop.
    QVERIFY(QFile::link(dir.path() + "/" + leads_to, link));

    StagedWrite write;
    QStringList named;
    // The hook records each temporary name that stage picks.
    write.on_named_temporary = [&named](const QString& temporary) {
        named << temporary;
    };
    const Outcome staged = write.stage(link, "new\r\n");
    QCOMPARE(staged.ok(), written);
    QVERIFY(QFileInfo(link).isSymLink());
    if (!written) {
        QVERIFY2(describe(staged.error()).contains("\"" + link + "\""),
                 qPrintable(describe(staged.error())));
        // When the link is refused, no temporary is named and elsewhere still holds only the
        // original values.ltx.
        QVERIFY(named.isEmpty());
        QCOMPARE(QDir(dir.path() + "/elsewhere").entryList(QDir::Files | QDir::Hidden),
                 QStringList{"values.ltx"});
        return;
    }
    QCOMPARE(named.size(), 1);
    // The temporary sits in the target's folder, not the link's, so the commit's rename stays on
    // one file system.
    QCOMPARE(QFileInfo(named[0]).absolutePath(), QFileInfo(target).absolutePath());
    QVERIFY(write.commit().ok());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(test::read_bytes(target), QByteArray("new\r\n"));
    // Permissions are compared only when the target existed before the write.
    if (!leads_to.endsWith("new.ltx"))
        QCOMPARE(QFile::permissions(target), permissions);
    // After commit, only the target remains in elsewhere, so the temporary was renamed onto it and
    // not left behind.
    QCOMPARE(QDir(dir.path() + "/elsewhere").entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(target).fileName()});
#endif
}

QTEST_GUILESS_MAIN(TestTextFiles)
#include "test_text_files.moc"
