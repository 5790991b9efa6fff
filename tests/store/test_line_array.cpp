#include "store/line_array.h"

#include <QTest>

using namespace ferrowin;

namespace {

LineArray lines_of(const QByteArray& bytes) {
    Result<LineArray> lines = LineArray::from_bytes(bytes, QStringLiteral("test.ltx"));
    if (!lines)
        qFatal("%s", qPrintable(lines.error()));
    return std::move(lines).value();
}

QByteArrayList all_lines(const LineArray& lines) {
    QByteArrayList list;
    for (int i = 0; i <= lines.count(); ++i)
        list << lines.line(i).toByteArray();
    return list;
}

QByteArray many_lines(int count, const QByteArray& last_end = "\r\n") {
    QByteArray bytes;
    for (int i = 0; i < count - 1; ++i)
        bytes += "k = 1\r\n";
    if (count > 0)
        bytes += "k = 1" + last_end;
    return bytes;
}

// One edit of a line array: line `index` replaced by `text`.
struct Edit {
    int index;
    QByteArray text;
};
using Edits = QList<Edit>;

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestLineArray : public QObject {
    Q_OBJECT

private slots:
    void reads_lines_and_writes_them_back_data();
    void reads_lines_and_writes_them_back();
    void writes_replaced_lines_in_place_data();
    void writes_replaced_lines_in_place();
    void refuses_files_over_the_line_limit_data();
    void refuses_files_over_the_line_limit();

    void finds_the_first_line_containing_a_key_data();
    void finds_the_first_line_containing_a_key();
    void finds_a_line_equal_to_a_text_data();
    void finds_a_line_equal_to_a_text();
};

void TestLineArray::reads_lines_and_writes_them_back_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArrayList>("lines"); // 0..count, the last one the empty extra element
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("empty file") << QByteArray() << QByteArrayList{""} << QByteArray();
    QTest::newRow("crlf throughout")
        << QByteArray("[actor]\r\n; comment\r\n\r\n  max_item_mass  = 50 ; kg\r\n")
        << QByteArrayList{"[actor]", "; comment", "", "  max_item_mass  = 50 ; kg", ""}
        << QByteArray("[actor]\r\n; comment\r\n\r\n  max_item_mass  = 50 ; kg\r\n");
    QTest::newRow("no final line end")
        << QByteArray("a = 1\r\nb = 2") << QByteArrayList{"a = 1", "b = 2", ""}
        << QByteArray("a = 1\r\nb = 2\r\n");
    QTest::newRow("lone LF inside a line")
        << QByteArray("a = 1\nb = 2\r\nc\n") << QByteArrayList{"a = 1\nb = 2", "c\n", ""}
        << QByteArray("a = 1\nb = 2\r\nc\n\r\n");
    QTest::newRow("lone CR becomes CR LF")
        << QByteArray("a\rb\r\nc\r") << QByteArrayList{"a", "b", "c", ""}
        << QByteArray("a\r\nb\r\nc\r\n");
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\n") << QByteArrayList{"a", "", ""}
                              << QByteArray("a\r\n\r\n");
    QTest::newRow("only blank lines")
        << QByteArray("\r\n\r\n") << QByteArrayList{"", "", ""} << QByteArray("\r\n\r\n");
    QTest::newRow("NUL and high bytes")
        << QByteArray("; \xcf\xf0\xe8\xec\xe5\xf0\0\x81\r\n\x80\xff\r\n", 16)
        << QByteArrayList{QByteArray("; \xcf\xf0\xe8\xec\xe5\xf0\0\x81", 10), "\x80\xff", ""}
        << QByteArray("; \xcf\xf0\xe8\xec\xe5\xf0\0\x81\r\n\x80\xff\r\n", 16);
}

void TestLineArray::reads_lines_and_writes_them_back() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, written);

    const LineArray array = lines_of(file);
    QCOMPARE(array.count(), lines.size() - 1);
    QCOMPARE(all_lines(array), lines);
    QCOMPARE(array.to_bytes(), written);
    // What was written reads back as the same lines.
    QCOMPARE(all_lines(lines_of(array.to_bytes())), lines);
}

void TestLineArray::writes_replaced_lines_in_place_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QByteArray>("written");

    const QByteArray file("[a]\r\nx = 1\ry = 2\r\nz = 3");
    QTest::newRow("first line") << file << Edits{{0, "[b]"}}
                                << QByteArray("[b]\r\nx = 1\r\ny = 2\r\nz = 3\r\n");
    QTest::newRow("line that ended in a lone CR")
        << file << Edits{{1, "x = 9"}} << QByteArray("[a]\r\nx = 9\r\ny = 2\r\nz = 3\r\n");
    QTest::newRow("last line without line end")
        << file << Edits{{3, "z = 9"}} << QByteArray("[a]\r\nx = 1\r\ny = 2\r\nz = 9\r\n");
    QTest::newRow("replaced twice, the last text stands")
        << file << Edits{{2, "y = 8"}, {2, "y = 9"}}
        << QByteArray("[a]\r\nx = 1\r\ny = 9\r\nz = 3\r\n");
    QTest::newRow("every line, in reverse") << file << Edits{{3, "4"}, {2, "3"}, {1, "2"}, {0, "1"}}
                                            << QByteArray("1\r\n2\r\n3\r\n4\r\n");
    QTest::newRow("emptied line") << file << Edits{{2, ""}}
                                  << QByteArray("[a]\r\nx = 1\r\n\r\nz = 3\r\n");
    QTest::newRow("the extra element is never written")
        << file << Edits{{4, "w = 1"}} << QByteArray("[a]\r\nx = 1\r\ny = 2\r\nz = 3\r\n");
    QTest::newRow("outside the array")
        << file << Edits{{-1, "w"}, {99, "w"}} << QByteArray("[a]\r\nx = 1\r\ny = 2\r\nz = 3\r\n");
    QTest::newRow("empty file") << QByteArray() << Edits{{0, "w"}} << QByteArray();
}

void TestLineArray::writes_replaced_lines_in_place() {
    QFETCH(QByteArray, file);
    QFETCH(Edits, edits);
    QFETCH(QByteArray, written);

    LineArray array = lines_of(file);
    const int count = array.count();
    const LineArray untouched = array;
    for (const Edit& edit : edits)
        array.set_line(edit.index, edit.text);
    QCOMPARE(array.count(), count);
    QCOMPARE(array.line(count), QByteArrayView());
    QCOMPARE(array.to_bytes(), written);
    // A copy taken before the edits keeps the old lines.
    QCOMPARE(untouched.to_bytes(), lines_of(file).to_bytes());
}

void TestLineArray::refuses_files_over_the_line_limit_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("count"); // -1: refused

    QTest::newRow("32767 lines") << many_lines(32767) << 32767;
    QTest::newRow("32767 lines, last without line end") << many_lines(32767, "") << 32767;
    QTest::newRow("32767 lines, last with a lone CR") << many_lines(32767, "\r") << 32767;
    QTest::newRow("32768 lines") << many_lines(32768) << -1;
    QTest::newRow("32767 line ends and a bit more") << many_lines(32767) + "x" << -1;
    QTest::newRow("32768 empty lines") << QByteArray(32768, '\r') << -1;
}

void TestLineArray::refuses_files_over_the_line_limit() {
    QFETCH(QByteArray, file);
    QFETCH(int, count);

    const QString path = QStringLiteral("/games/100%1 done/gamedata/config/creatures/actor.ltx");
    const Result<LineArray> lines = LineArray::from_bytes(file, path);
    if (count < 0) {
        QVERIFY(!lines);
        QVERIFY2(lines.error().contains("\"" + path + "\""), qPrintable(lines.error()));
        QVERIFY2(lines.error().contains("32767"), qPrintable(lines.error()));
        return;
    }
    QVERIFY2(lines.ok(), qPrintable(lines.error()));
    QCOMPARE(lines->count(), count);
    QCOMPARE(lines->line(count - 1), QByteArrayView("k = 1"));
    QCOMPARE(lines->line(count), QByteArrayView());
}

void TestLineArray::finds_the_first_line_containing_a_key_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("found");

    const QByteArray file = "[actor]\r\n"
                            "; walk_accel = 2 (old)\r\n"
                            "  WALK_ACCEL\t= 5\r\n"
                            "jump_speed = 6\r\n"
                            "[actor_condition]\r\n"
                            "walk_accel = 7";
    QTest::newRow("comment above the setting wins")
        << file << Edits{} << QByteArray("walk_accel") << 1;
    QTest::newRow("letters without regard to case")
        << file << Edits{} << QByteArray("Jump_Speed") << 3;
    QTest::newRow("inside a section header") << file << Edits{} << QByteArray("condition") << 4;
    QTest::newRow("part of a longer key") << file << Edits{} << QByteArray("speed") << 3;
    QTest::newRow("on the last line without line end") << file << Edits{} << QByteArray("= 7") << 5;
    QTest::newRow("nowhere") << file << Edits{} << QByteArray("max_item_mass") << -1;
    QTest::newRow("empty key") << file << Edits{} << QByteArray() << -1;
    QTest::newRow("empty file") << QByteArray() << Edits{} << QByteArray("walk_accel") << -1;

    QTest::newRow("across CR LF no match")
        << QByteArray("max_item\r\n_mass = 50\r\n") << Edits{} << QByteArray("max_item_mass") << -1;
    QTest::newRow("across a lone CR no match")
        << QByteArray("max_item\r_mass = 50\r\n") << Edits{} << QByteArray("max_item_mass") << -1;
    QTest::newRow("across CR LF, found later")
        << QByteArray("max_item\r\n_mass\r\nmax_item_mass = 50\r\n") << Edits{}
        << QByteArray("max_item_mass") << 2;

    QTest::newRow("replaced line that now holds the key")
        << file << Edits{{0, "walk_accel = 3"}} << QByteArray("walk_accel") << 0;
    QTest::newRow("replaced line that no longer holds it")
        << file << Edits{{1, ";"}, {2, "  "}} << QByteArray("walk_accel") << 5;
    QTest::newRow("replaced line below the first match")
        << file << Edits{{5, "jump_speed = 1"}} << QByteArray("jump_speed") << 3;
    QTest::newRow("rewritten line found again")
        << file << Edits{{1, "walk_accel = 9"}} << QByteArray("WALK_ACCEL") << 1;
    QTest::newRow("replaced lines only")
        << file << Edits{{1, ""}, {2, ""}, {5, ""}, {4, "x walk_accel"}} << QByteArray("walk_accel")
        << 4;
}

void TestLineArray::finds_the_first_line_containing_a_key() {
    QFETCH(QByteArray, file);
    QFETCH(Edits, edits);
    QFETCH(QByteArray, key);
    QFETCH(int, found);

    LineArray array = lines_of(file);
    for (const Edit& edit : edits)
        array.set_line(edit.index, edit.text);
    QCOMPARE(array.find_first_containing(key), found);
}

void TestLineArray::finds_a_line_equal_to_a_text_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("found");

    const QByteArray file = "; [actor_immunities_gd_novice]\r\n"
                            "[actor_immunities_gd_novice] ; easy\r\n"
                            "[actor_immunities_gd_novice]\r\n"
                            "burn_immunity = 1\r"
                            "[actor_immunities_gd_novice]";
    const QByteArray header = "[actor_immunities_gd_novice]";
    QTest::newRow("only the whole line") << file << Edits{} << header << 0 << 2;
    QTest::newRow("from after the first") << file << Edits{} << header << 3 << 4;
    QTest::newRow("from the found line itself") << file << Edits{} << header << 2 << 2;
    QTest::newRow("after the last") << file << Edits{} << header << 5 << -1;
    QTest::newRow("negative start") << file << Edits{} << header << -3 << 2;
    QTest::newRow("case matters") << file << Edits{} << QByteArray("[ACTOR_IMMUNITIES_GD_NOVICE]")
                                  << 0 << -1;
    QTest::newRow("line before a lone CR")
        << file << Edits{} << QByteArray("burn_immunity = 1") << 0 << 3;
    QTest::newRow("part of a line") << file << Edits{} << QByteArray("burn_immunity") << 0 << -1;
    QTest::newRow("across lines") << file << Edits{} << QByteArray("burn_immunity = 1\r[actor") << 0
                                  << -1;

    QTest::newRow("replaced line equal") << file << Edits{{0, header}} << header << 0 << 0;
    QTest::newRow("replaced line no longer equal")
        << file << Edits{{2, "[other]"}} << header << 0 << 4;
    QTest::newRow("replaced line before the start")
        << file << Edits{{0, header}} << header << 1 << 2;

    QTest::newRow("empty text finds an empty line")
        << QByteArray("a\r\n\r\nb\r\n") << Edits{} << QByteArray() << 0 << 1;
    QTest::newRow("empty text finds the extra element")
        << QByteArray("a\r\nb\r\n") << Edits{} << QByteArray() << 0 << 2;
    QTest::newRow("empty text, emptied line")
        << QByteArray("a\r\nb\r\n") << Edits{{1, ""}} << QByteArray() << 0 << 1;
}

void TestLineArray::finds_a_line_equal_to_a_text() {
    QFETCH(QByteArray, file);
    QFETCH(Edits, edits);
    QFETCH(QByteArray, text);
    QFETCH(int, from);
    QFETCH(int, found);

    LineArray array = lines_of(file);
    for (const Edit& edit : edits)
        array.set_line(edit.index, edit.text);
    QCOMPARE(array.find_line_equal(text, from), found);
}

QTEST_GUILESS_MAIN(TestLineArray)
#include "test_line_array.moc"
