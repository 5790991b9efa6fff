#include "platform/file_io.h"
#include "platform/text_lines.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ferrowin;

namespace {

QByteArray many_lines(int count, const QByteArray& last_end = "\r\n") {
    QByteArray bytes;
    bytes.reserve(count * 4);
    for (int i = 0; i < count - 1; ++i)
        bytes += "x;\r\n";
    if (count > 0)
        bytes += "x;" + last_end;
    return bytes;
}

} // namespace

class TestTextFiles : public QObject {
    Q_OBJECT

private slots:
    void splits_lines_data();
    void splits_lines();
    void decodes_lines_in_the_code_page();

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
};

void TestTextFiles::splits_lines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArrayList>("ends");

    QTest::newRow("empty file") << QByteArray() << QByteArrayList{} << QByteArrayList{};
    QTest::newRow("crlf") << QByteArray("a\r\nbc\r\n") << QByteArrayList{"a", "bc"}
                          << QByteArrayList{"\r\n", "\r\n"};
    QTest::newRow("no final line end")
        << QByteArray("a\r\nbc") << QByteArrayList{"a", "bc"} << QByteArrayList{"\r\n", ""};
    QTest::newRow("lone LF stays inside")
        << QByteArray("a\nb\r\nc\n") << QByteArrayList{"a\nb", "c\n"} << QByteArrayList{"\r\n", ""};
    QTest::newRow("lone CR ends a line")
        << QByteArray("a\rb\r") << QByteArrayList{"a", "b"} << QByteArrayList{"\r", "\r"};
    QTest::newRow("CR CR LF is two lines")
        << QByteArray("a\r\r\n") << QByteArrayList{"a", ""} << QByteArrayList{"\r", "\r\n"};
    QTest::newRow("LF CR") << QByteArray("a\n\rb") << QByteArrayList{"a\n", "b"}
                           << QByteArrayList{"\r", ""};
    QTest::newRow("only a line end")
        << QByteArray("\r\n") << QByteArrayList{""} << QByteArrayList{"\r\n"};
    QTest::newRow("only LF") << QByteArray("\n") << QByteArrayList{"\n"} << QByteArrayList{""};
    QTest::newRow("NUL and high bytes")
        << QByteArray("\0\x81\xff\r\n\xcf\xf0", 7)
        << QByteArrayList{QByteArray("\0\x81\xff", 3), "\xcf\xf0"} << QByteArrayList{"\r\n", ""};
}

void TestTextFiles::splits_lines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArrayList, ends);

    const std::vector<LineSpan> spans = split_lines(bytes);
    QByteArrayList got_lines;
    QByteArrayList got_ends;
    qsizetype next = 0;
    for (const LineSpan& span : spans) {
        QCOMPARE(span.offset, next); // the spans cover the file without gaps
        got_lines << bytes.sliced(span.offset, span.length);
        got_ends << bytes.sliced(span.offset + span.length, span.end - span.offset - span.length);
        next = span.end;
    }
    QCOMPARE(next, bytes.size());
    QCOMPARE(got_lines, lines);
    QCOMPARE(got_ends, ends);
}

void TestTextFiles::decodes_lines_in_the_code_page() {
    QCOMPARE(decode_lines("[deutsch]\r\nTr\xe4gheit\r\na\nb"),
             (QStringList{"[deutsch]", QString::fromUtf8("Trägheit"), "a\nb"}));
}

void TestTextFiles::reads_text_lines_up_to_the_limit_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count"); // -1: refused

    QTest::newRow("32767 lines") << many_lines(32767) << 32767;
    QTest::newRow("32767 lines, last without line end") << many_lines(32767, "") << 32767;
    QTest::newRow("32768 lines") << many_lines(32768) << -1;
    QTest::newRow("32768 lines, last without line end") << many_lines(32768, "") << -1;
    QTest::newRow("32767 line ends and a bit more") << many_lines(32767) + "x" << -1;
}

void TestTextFiles::reads_text_lines_up_to_the_limit() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);

    QTemporaryDir dir;
    // A "%1" in a folder name must come out in the message as written.
    const QString path = dir.path() + "/100%1 sure/conf";
    test::write_bytes(path, bytes);
    const Result<QStringList> lines = read_text_lines(path);
    if (count < 0) {
        QVERIFY(!lines);
        QVERIFY2(lines.error().contains("\"" + path + "\""), qPrintable(lines.error()));
        QVERIFY2(lines.error().contains("32767"), qPrintable(lines.error()));
    } else {
        QVERIFY2(lines.ok(), qPrintable(lines.error()));
        QCOMPARE(lines->size(), count);
    }
}

void TestTextFiles::reading_names_the_file_that_failed_data() {
    QTest::addColumn<QString>("relative");

    QTest::newRow("missing file") << "languages/none.lng";
    QTest::newRow("a folder") << "languages";
    QTest::newRow("below a regular file") << "file/conf";
}

void TestTextFiles::reading_names_the_file_that_failed() {
    QFETCH(QString, relative);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("languages"));
    test::write_bytes(dir.path() + "/file", "x");
    const QString path = dir.path() + "/" + relative;

    const Result<QByteArray> bytes = read_whole_file(path);
    QVERIFY(!bytes);
    QVERIFY2(bytes.error().contains("\"" + path + "\""), qPrintable(bytes.error()));
    const Result<QStringList> lines = read_text_lines(path);
    QVERIFY(!lines);
    QVERIFY2(lines.error().contains("\"" + path + "\""), qPrintable(lines.error()));
}

void TestTextFiles::joins_lines_with_crlf_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("none") << QStringList{} << QByteArray();
    QTest::newRow("one empty line") << QStringList{""} << QByteArray("\r\n");
    QTest::newRow("conf")
        << QStringList{"[game_folder]", "C:\\Games\\S.T.A.L.K.E.R.", "[language]", "1"}
        << QByteArray("[game_folder]\r\nC:\\Games\\S.T.A.L.K.E.R.\r\n[language]\r\n1\r\n");
    QTest::newRow("code page") << QStringList{QString::fromUtf8("Gr\u00fc\u00dfe \u20ac")}
                               << QByteArray("Gr\xfc\xdf"
                                             "e \x80\r\n");
}

void TestTextFiles::joins_lines_with_crlf() {
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    const Result<QByteArray> joined = join_ansi_lines(lines);
    QVERIFY2(joined.ok(), qPrintable(joined.error()));
    QCOMPARE(joined.value(), bytes);
}

void TestTextFiles::refuses_to_join_a_line_outside_the_code_page() {
    const QString folder = QString::fromUtf8("D:\\Игры\\Сталкер");
    const Result<QByteArray> joined = join_ansi_lines({"[game_folder]", folder, "[language]"});
    QVERIFY(!joined);
    QVERIFY2(joined.error().contains(folder), qPrintable(joined.error()));
}

void TestTextFiles::writes_a_file_whole() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/conf";
    test::write_bytes(path, "old old old old\r\n");
    QVERIFY(write_file_atomically(path, "new\r\n").ok());
    QCOMPARE(test::read_bytes(path), QByteArray("new\r\n"));
    QVERIFY(write_file_atomically(path, "").ok());
    QCOMPARE(test::read_bytes(path), QByteArray());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"conf"});
}

void TestTextFiles::a_failed_write_names_the_file_and_leaves_the_folder_alone() {
    QTemporaryDir dir;
    test::write_bytes(dir.path() + "/file", "x");
    QVERIFY(QDir(dir.path()).mkpath("folder/inside"));

    for (const QString& relative :
         {QString("file/conf"), QString("folder"), QString("missing/conf")}) {
        const QString path = dir.path() + "/" + relative;
        const Outcome written = write_file_atomically(path, "new\r\n");
        QVERIFY2(!written, qPrintable(relative));
        QVERIFY2(written.error().contains("\"" + path + "\""), qPrintable(written.error()));
    }
    QCOMPARE(test::read_bytes(dir.path() + "/file"), QByteArray("x"));
    QVERIFY(QDir(dir.path() + "/folder/inside").exists());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"file", "folder"}));
}

void TestTextFiles::path_exists_sees_files_folders_and_links() {
    QTemporaryDir dir;
    test::write_bytes(dir.path() + "/file", "");
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(QFile::link(dir.path() + "/nowhere", dir.path() + "/dangling"));

    QVERIFY(path_exists(dir.path() + "/file"));
    QVERIFY(path_exists(dir.path() + "/folder"));
    QVERIFY(path_exists(dir.path() + "/folder/"));
    QVERIFY(path_exists(dir.path() + "/dangling"));
    QVERIFY(!path_exists(dir.path() + "/nowhere"));
    QVERIFY(!path_exists(dir.path() + "/file/below"));
}

QTEST_GUILESS_MAIN(TestTextFiles)
#include "test_text_files.moc"
