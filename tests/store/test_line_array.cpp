#include "store/line_array.h"

#include <QTest>

using namespace ferrowin;

namespace {

const QByteArray bom("\xEF\xBB\xBF");

// Every row fed through here is expected to read, so a failure ends the whole test program with
// the error text.
LineArray lines_of(const QByteArray& bytes)
{
    Result<LineArray> lines = LineArray::from_bytes(bytes, QStringLiteral("test.ltx"));
    if (!lines)
        qFatal("%s", qPrintable(describe(lines.error())));
    return std::move(lines).value();
}

// Copies each line view into an owned list so whole files can be compared with QCOMPARE.
QByteArrayList all_lines(const LineArray& lines)
{
    QByteArrayList list;
    for (int i = 0; i < lines.count(); ++i)
        list << lines.line(i).toByteArray();
    return list;
}

QByteArrayList all_ends(const LineArray& lines)
{
    QByteArrayList list;
    for (int i = 0; i < lines.count(); ++i)
        list << lines.line_end(i).toByteArray();
    return list;
}

// `count` lines "k = 1", each ending in `end`, the last one in `last_end`.
QByteArray many_lines(int count, const QByteArray& last_end = "\r\n",
                      const QByteArray& end = "\r\n")
{
    QByteArray bytes;
    for (int i = 0; i < count - 1; ++i)
        bytes += "k = 1" + end;
    // A count of 0 gives no bytes; a count of 1 gives only the line ending in `last_end`.
    if (count > 0)
        bytes += "k = 1" + last_end;
    return bytes;
}

using ByteEdits = QList<ByteEdit>;

} // namespace

// Lets ByteEdit lists be used as a QTest data column.
Q_DECLARE_METATYPE(ByteEdit)

class TestLineArray : public QObject {
    Q_OBJECT

private slots:
    void reads_lines_and_endings_as_they_are_data();
    void reads_lines_and_endings_as_they_are();
    void applies_edits_to_the_bytes_alone_data();
    void applies_edits_to_the_bytes_alone();
    void refuses_files_over_the_line_limit_data();
    void refuses_files_over_the_line_limit();
};

// Every line-end form a game file comes in: the lines and their endings as read, bytes() gives
// the file back, and an edit of one value (the value `old` on line `line`, replaced by `value`)
// changes exactly those bytes and keeps every line end.
void TestLineArray::reads_lines_and_endings_as_they_are_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArrayList>("ends");
    QTest::addColumn<int>("line"); // -1: no value to edit
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("edited");

    QTest::newRow("CR LF")
        << QByteArray("[actor]\r\n; comment\r\n\r\n  max_item_mass  = 50 ; kg\r\n")
        << QByteArrayList{"[actor]", "; comment", "", "  max_item_mass  = 50 ; kg"}
        << QByteArrayList{"\r\n", "\r\n", "\r\n", "\r\n"} << 3 << QByteArray("50")
        << QByteArray("45.5")
        << QByteArray("[actor]\r\n; comment\r\n\r\n  max_item_mass  = 45.5 ; kg\r\n");
    QTest::newRow("LF") << QByteArray("[actor]\nwalk_accel = 5\njump_speed = 6\n")
                        << QByteArrayList{"[actor]", "walk_accel = 5", "jump_speed = 6"}
                        << QByteArrayList{"\n", "\n", "\n"} << 1 << QByteArray("5")
                        << QByteArray("12")
                        << QByteArray("[actor]\nwalk_accel = 12\njump_speed = 6\n");
    // Here the value is replaced by nothing, leaving "jump_speed = " with its lone CR.
    QTest::newRow("CR") << QByteArray("[actor]\rwalk_accel = 5\rjump_speed = 6\r")
                        << QByteArrayList{"[actor]", "walk_accel = 5", "jump_speed = 6"}
                        << QByteArrayList{"\r", "\r", "\r"} << 2 << QByteArray("6")
                        << QByteArray("") << QByteArray("[actor]\rwalk_accel = 5\rjump_speed = \r");
    QTest::newRow("mixed") << QByteArray("[a]\nx = 1\r\ny = 2\rz = 3\n")
                           << QByteArrayList{"[a]", "x = 1", "y = 2", "z = 3"}
                           << QByteArrayList{"\n", "\r\n", "\r", "\n"} << 2 << QByteArray("2")
                           << QByteArray("-0.004")
                           << QByteArray("[a]\nx = 1\r\ny = -0.004\rz = 3\n");
    // "\r\r\n" is a lone CR and then a CR LF ending an empty line, and "\n\r" is an LF and then a
    // lone CR, so LF CR never forms one ending; the last line ends in nothing.
    QTest::newRow("CR CR LF and LF CR")
        << QByteArray("a = 1\r\r\nb = 2\n\rc = 3")
        << QByteArrayList{"a = 1", "", "b = 2", "", "c = 3"}
        << QByteArrayList{"\r", "\r\n", "\n", "\r", ""} << 2 << QByteArray("2") << QByteArray("20")
        << QByteArray("a = 1\r\r\nb = 20\n\rc = 3");
    QTest::newRow("no final ending")
        << QByteArray("a = 1\r\nb = 2") << QByteArrayList{"a = 1", "b = 2"}
        << QByteArrayList{"\r\n", ""} << 1 << QByteArray("2") << QByteArray("1e-3")
        << QByteArray("a = 1\r\nb = 1e-3");
    // An empty file has no lines; in "only endings" each ending closes one empty line.
    QTest::newRow("empty file") << QByteArray() << QByteArrayList{} << QByteArrayList{} << -1
                                << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("only endings") << QByteArray("\r\n\n\r") << QByteArrayList{"", "", ""}
                                  << QByteArrayList{"\r\n", "\n", "\r"} << -1 << QByteArray()
                                  << QByteArray() << QByteArray("\r\n\n\r");
    QTest::newRow("byte order mark")
        << bom + "walk_accel = 5\njump_speed = 6\n"
        << QByteArrayList{"walk_accel = 5", "jump_speed = 6"} << QByteArrayList{"\n", "\n"} << 0
        << QByteArray("5") << QByteArray("7") << bom + "walk_accel = 7\njump_speed = 6\n";
    // A file holding only the mark has no lines, yet bytes() must still give the mark back.
    QTest::newRow("byte order mark only")
        << bom << QByteArrayList{} << QByteArrayList{} << -1 << QByteArray() << QByteArray() << bom;
    QTest::newRow("value filled in where there was none")
        << QByteArray("a =\nb = 2\n") << QByteArrayList{"a =", "b = 2"}
        << QByteArrayList{"\n", "\n"} << 0 << QByteArray() << QByteArray(" 3")
        << QByteArray("a = 3\nb = 2\n");
    // Explicit lengths keep the NUL inside the bytes; the edited file is 14 bytes because the two
    // value bytes become one.
    QTest::newRow("NUL and high bytes")
        << QByteArray("; \xcf\xf0\0\x81\nk = \x80\xff\r\n", 15)
        << QByteArrayList{QByteArray("; \xcf\xf0\0\x81", 6), "k = \x80\xff"}
        << QByteArrayList{"\n", "\r\n"} << 1 << QByteArray("\x80\xff") << QByteArray("1")
        << QByteArray("; \xcf\xf0\0\x81\nk = 1\r\n", 14);
}

void TestLineArray::reads_lines_and_endings_as_they_are()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArrayList, ends);
    QFETCH(int, line);
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, edited);

    const LineArray array = lines_of(file);
    QCOMPARE(array.count(), lines.size());
    QCOMPARE(all_lines(array), lines);
    QCOMPARE(all_ends(array), ends);
    QCOMPARE(array.bytes(), file);
    // Each line starts where the one before it ended; line 0 after the byte order mark.
    qsizetype at = file.startsWith(bom) ? bom.size() : 0;
    for (int i = 0; i < array.count(); ++i) {
        QCOMPARE(array.line_offset(i), at);
        // Line bytes plus ending bytes take the walk to the next line's offset; the final total
        // must equal the file size.
        at += array.line(i).size() + array.line_end(i).size();
    }
    QCOMPARE(at, file.size());
    // A byte's line is the number of line ends before it: every byte of a line and the first of
    // its ending are on it; the end of the file is past the last line end.
    QCOMPARE(array.line_at(0), 0);
    for (int i = 0; i < array.count(); ++i) {
        // The upper bound includes the first byte of the line's ending, or the end of file for a
        // last line without one.
        for (qsizetype offset = array.line_offset(i);
             offset <= array.line_offset(i) + array.line(i).size(); ++offset)
            QCOMPARE(array.line_at(offset), i);
    }
    // The end of file lies on the line after the last real ending: for "no final ending" the ends
    // are "\r\n" and "", giving 1, the last line itself; for "CR LF" four endings give 4, past the
    // last line.
    QCOMPARE(array.line_at(file.size()), ends.size() - ends.count(QByteArray()));
    // Outside the lines: nothing, and the offset of the file's end.
    QCOMPARE(array.line(-1), QByteArrayView());
    QCOMPARE(array.line(array.count()), QByteArrayView());
    QCOMPARE(array.line_end(array.count()), QByteArrayView());
    QCOMPARE(array.line_offset(array.count()), file.size());

    std::vector<ByteEdit> edits;
    if (line >= 0) {
        // lastIndexOf finds the value as the last match in the line, after the key; an empty `old`
        // points at the end of the line.
        const qsizetype in_line = old.isEmpty() ? array.line(line).size()
                                                : array.line(line).toByteArray().lastIndexOf(old);
        QVERIFY(in_line >= 0);
        edits.push_back({array.line_offset(line) + in_line, old.size(), value});
    }
    // apply_edits returns new bytes; the next check shows the array keeps its own.
    const QByteArray written = apply_edits(array.bytes(), edits);
    QCOMPARE(written, edited);
    QCOMPARE(array.bytes(), file); // the array itself is never changed

    // Re-reading the written bytes must give the same line count and endings, and every line but
    // the edited one unchanged.
    const LineArray after = lines_of(written);
    QCOMPARE(after.count(), array.count());
    QCOMPARE(all_ends(after), ends);
    for (int i = 0; i < array.count(); ++i) {
        if (i != line)
            QCOMPARE(after.line(i), array.line(i));
    }
}

void TestLineArray::applies_edits_to_the_bytes_alone_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ByteEdits>("edits");
    QTest::addColumn<QByteArray>("written");

    // Offsets in this file: "1" is at 4, "22" at 10 and 11, "333" at 18 to 20, the final CR at 21,
    // size 22.
    const QByteArray file("a = 1\nb = 22\r\nc = 333\r");
    QTest::newRow("none") << file << ByteEdits{} << file;
    QTest::newRow("longer value") << file << ByteEdits{{4, 1, "1000"}}
                                  << QByteArray("a = 1000\nb = 22\r\nc = 333\r");
    QTest::newRow("shorter value")
        << file << ByteEdits{{18, 3, "3"}} << QByteArray("a = 1\nb = 22\r\nc = 3\r");
    QTest::newRow("value removed")
        << file << ByteEdits{{10, 2, ""}} << QByteArray("a = 1\nb = \r\nc = 333\r");
    QTest::newRow("inserted") << file << ByteEdits{{5, 0, " ; new"}}
                              << QByteArray("a = 1 ; new\nb = 22\r\nc = 333\r");
    // Every edit offset refers to the original bytes, so the order in which edits are given does
    // not change the result.
    QTest::newRow("given out of order")
        << file << ByteEdits{{18, 3, "9"}, {4, 1, "7"}, {10, 2, "8"}}
        << QByteArray("a = 7\nb = 8\r\nc = 9\r");
    // Adjacent edits: byte 0 becomes "x" and " = " at 1 to 3 becomes "==", giving "x==1".
    QTest::newRow("side by side") << file << ByteEdits{{0, 1, "x"}, {1, 3, "=="}}
                                  << QByteArray("x==1\nb = 22\r\nc = 333\r");
    QTest::newRow("first and last byte") << file << ByteEdits{{0, 1, "A"}, {file.size() - 1, 1, ""}}
                                         << QByteArray("A = 1\nb = 22\r\nc = 333");
    // An edit at offset equal to the size appends.
    QTest::newRow("at the very end")
        << file << ByteEdits{{file.size(), 0, "\nd = 4"}} << file + "\nd = 4";
    QTest::newRow("empty file") << QByteArray() << ByteEdits{{0, 0, "x"}} << QByteArray("x");
}

void TestLineArray::applies_edits_to_the_bytes_alone()
{
    QFETCH(QByteArray, file);
    QFETCH(ByteEdits, edits);
    QFETCH(QByteArray, written);

    QCOMPARE(apply_edits(file, std::vector<ByteEdit>(edits.begin(), edits.end())), written);
}

void TestLineArray::refuses_files_over_the_line_limit_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("count"); // -1: refused

    // 32767 lines is the largest count accepted, whether or not the last line has an ending.
    QTest::newRow("32767 lines") << many_lines(32767) << 32767;
    QTest::newRow("32767 lines, last without line end") << many_lines(32767, "") << 32767;
    QTest::newRow("32767 lines, last with a lone CR") << many_lines(32767, "\r") << 32767;
    QTest::newRow("32768 lines") << many_lines(32768) << -1;
    // The trailing "x" forms a 32768th line after the 32767 endings.
    QTest::newRow("32767 line ends and a bit more") << many_lines(32767) + "x" << -1;
    // Each lone CR ends an empty line, so 32768 of them make 32768 lines.
    QTest::newRow("32768 empty lines") << QByteArray(32768, '\r') << -1;
    QTest::newRow("32767 LF lines") << many_lines(32767, "\n", "\n") << 32767;
    QTest::newRow("32767 LF lines, last without line end") << many_lines(32767, "", "\n") << 32767;
    QTest::newRow("32768 LF lines") << many_lines(32768, "\n", "\n") << -1;
    QTest::newRow("32768 LF lines, last without line end") << many_lines(32768, "", "\n") << -1;
    QTest::newRow("32768 empty LF lines") << QByteArray(32768, '\n') << -1;
    // The LF after the last CR LF is an ending of its own, closing a 32768th empty line.
    QTest::newRow("32767 CR LF ends, one more LF") << many_lines(32767) + "\n" << -1;
    // The byte order mark does not count towards the line limit.
    QTest::newRow("32767 lines after a byte order mark")
        << bom + many_lines(32767, "\n", "\n") << 32767;
}

void TestLineArray::refuses_files_over_the_line_limit()
{
    QFETCH(QByteArray, file);
    QFETCH(int, count);

    // The path contains a space and a literal "%1" and must appear quoted and unchanged in the
    // error text.
    const QString path = QStringLiteral("/games/100%1 done/gamedata/config/creatures/actor.ltx");
    const Result<LineArray> lines = LineArray::from_bytes(file, path);
    if (count < 0) {
        QVERIFY(!lines);
        QVERIFY2(describe(lines.error()).contains("\"" + path + "\""),
                 qPrintable(describe(lines.error())));
        // The error must also name the limit of 32767.
        QVERIFY2(describe(lines.error()).contains("32767"), qPrintable(describe(lines.error())));
        return;
    }
    // On success the error text is printed only if the check fails.
    QVERIFY2(lines.ok(), qPrintable(describe(lines.error())));
    QCOMPARE(lines->count(), count);
    // The first and last lines are checked to be "k = 1", so no line was lost or cut at either
    // end.
    QCOMPARE(lines->line(0), QByteArrayView("k = 1"));
    QCOMPARE(lines->line(count - 1), QByteArrayView("k = 1"));
    QCOMPARE(lines->bytes(), file);
}

QTEST_GUILESS_MAIN(TestLineArray)
#include "test_line_array.moc"
