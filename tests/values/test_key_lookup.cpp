/*
 * Checks the scanning helpers of key_lookup. is_key_line and starts_section decide single lines,
 * value_span says where a value sits and where a new one is written, and KeyLines scans a
 * LineArray by byte offsets for key lines, section starts and section ends. The local helpers
 * key_line and section_lines turn KeyLines' byte offsets back into line numbers with line_at, so
 * the tests compare plain line numbers. Several tests check that the one-pass scan agrees with the
 * single-line rule across CR LF, LF and lone CR line ends, a byte order mark and an empty file.
 */
#include "store/line_array.h"
#include "values/key_lookup.h"

#include <QTest>

using namespace ferrowin;

namespace {

LineArray lines_of(const QByteArray& bytes)
{
    return LineArray::from_bytes(bytes, QStringLiteral("actor.ltx")).value();
}

// The line with its value span replaced by `text`, as a Save writes a new value.
QByteArray with_value(const QByteArray& line, const QByteArray& text)
{
    // value_span gives a byte start and length. An empty value has length 0 at the place where a
    // new value goes.
    const ValueSpan span = value_span(line);
    return QByteArray(line).replace(span.start, span.length, text);
}

QByteArray value_of(const QByteArray& line)
{
    const ValueSpan span = value_span(line);
    return line.mid(span.start, span.length);
}

// A small settings file for the one-pass scan: line numbers in the comments.
const QByteArray scanned_file = "; climb_coef = 0.1 (old value)\r\n" // 0
                                "[actor]\r\n"                        // 1
                                "climb_coef_extra = 2\r\n"           // 2
                                "CLIMB_COEF = 3\r\n"                 // 3
                                "climb_coef = 4\r\n"                 // 4
                                "  [actor_condition]:actor\r\n"      // 5
                                "run_coef=6\n"                       // 6
                                "; [not a section]\r"                // 7
                                "\t[third]\r\n"                      // 8
                                "\tclimb_coef\t= 9";                 // 9

// The keys are scanned together in one pass. "jump_speed" does not occur in scanned_file, and
// index 4 lies past the end of the list.
const std::vector<QByteArray> scanned_keys = {"climb_coef", "climb_coef_extra", "run_coef",
                                              "jump_speed"};

} // namespace

namespace {

// The line of key number `key` among the lines from..to-1, found by KeyLines; -1 when none.
int key_line(const LineArray& lines, const std::vector<QByteArray>& keys, int key, int from = 0,
             int to = std::numeric_limits<int>::max())
{
    // A key index outside the list gives -1 before any scan is made.
    if (key < 0 || key >= static_cast<int>(keys.size()))
        return -1;
    // Maps a line number to a byte offset with clamping: 0 and below go to the start, and count
    // and beyond go to the end of the bytes. So to = INT_MAX means the whole file, and from = 10
    // in the ten-line file gives an empty range.
    auto offset = [&](int index) {
        return index <= 0               ? qsizetype(0)
               : index >= lines.count() ? lines.view().size()
                                        : lines.line_offset(index);
    };
    // first scans the byte range once for all keys and returns one offset per key: the start of
    // that key's first key line, or a negative value when there is none.
    const qsizetype start =
        KeyLines(lines).first(keys, offset(from), offset(to))[static_cast<size_t>(key)];
    return start < 0 ? -1 : lines.line_at(start);
}

// The lines that start a section.
std::vector<int> section_lines(const LineArray& lines)
{
    std::vector<int> found;
    for (qsizetype start : KeyLines(lines).starting_with("["))
        found.push_back(lines.line_at(start));
    return found;
}

} // namespace

class TestKeyLookup : public QObject {
    Q_OBJECT

private slots:
    void key_lines_data();
    void key_lines();
    void section_starts_data();
    void section_starts();
    void value_spans_data();
    void value_spans();
    void scan_finds_the_first_key_line_in_a_range_data();
    void scan_finds_the_first_key_line_in_a_range();
    void scan_finds_sections_and_their_ends();
};

void TestKeyLookup::key_lines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("is_key");

    const QByteArray climb = "climb_coef";
    // A key line is the key, matched without regard to ASCII case and after any blanks or tabs,
    // then optional blanks or tabs and "=". Whatever follows the "=" does not matter.
    QTest::newRow("plain") << QByteArray("climb_coef = 1") << climb << true;
    QTest::newRow("no blank before =") << QByteArray("climb_coef= 1") << climb << true;
    QTest::newRow("no blanks at all") << QByteArray("climb_coef=1") << climb << true;
    QTest::newRow("tabs around =") << QByteArray("climb_coef\t=\t1") << climb << true;
    QTest::newRow("leading blanks") << QByteArray("    climb_coef = 1") << climb << true;
    QTest::newRow("leading tabs and blanks") << QByteArray("\t \tclimb_coef = 1") << climb << true;
    QTest::newRow("capitals") << QByteArray("CLIMB_COEF = 1") << climb << true;
    QTest::newRow("mixed case") << QByteArray("Climb_Coef = 1") << climb << true;
    QTest::newRow("= without a value") << QByteArray("climb_coef =") << climb << true;
    QTest::newRow("= and a comment only") << QByteArray("climb_coef =  ; later") << climb << true;
    QTest::newRow("value with =") << QByteArray("climb_coef = a=b") << climb << true;
    // A line whose first non-blank byte is ";" is a comment, even when it is indented.
    QTest::newRow("comment mentioning the key") << QByteArray("; walk_back_coef = 0.9 (old value)")
                                                << QByteArray("walk_back_coef") << false;
    QTest::newRow("comment without blank") << QByteArray(";climb_coef = 1") << climb << false;
    QTest::newRow("indented comment") << QByteArray("\t; climb_coef = 1") << climb << false;
    // The key must end exactly where the blanks or "=" begin, so a longer or shorter name fails.
    QTest::newRow("longer key") << QByteArray("climb_coef_extra = 1") << climb << false;
    QTest::newRow("longer key, no blank") << QByteArray("climb_coefx=1") << climb << false;
    QTest::newRow("shorter key") << QByteArray("climb_coef = 1") << QByteArray("climb_coef_extra")
                                 << false;
    QTest::newRow("key with something before it")
        << QByteArray("xclimb_coef = 1") << climb << false;
    QTest::newRow("key split by a blank") << QByteArray("climb coef = 1") << climb << false;
    // A key containing a blank or "=" matches no line, not even its own text.
    QTest::newRow("key with a blank")
        << QByteArray("climb coef = 1") << QByteArray("climb coef") << false;
    QTest::newRow("key with =") << QByteArray("climb=coef = 1") << QByteArray("climb=coef")
                                << false;
    QTest::newRow("no =") << QByteArray("climb_coef 1") << climb << false;
    QTest::newRow("key alone") << QByteArray("climb_coef") << climb << false;
    QTest::newRow("colon instead of =") << QByteArray("climb_coef : 1") << climb << false;
    QTest::newRow("comment before =") << QByteArray("climb_coef ; = 1") << climb << false;
    QTest::newRow("key in a section header") << QByteArray("[climb_coef]") << climb << false;
    QTest::newRow("section header with =") << QByteArray("[climb_coef] = 1") << climb << false;
    QTest::newRow("value mentions the key")
        << QByteArray("run_coef = climb_coef = 1") << climb << false;
    QTest::newRow("= first") << QByteArray("= climb_coef") << climb << false;
    QTest::newRow("empty line") << QByteArray() << climb << false;
    QTest::newRow("blank line") << QByteArray(" \t ") << climb << false;
    // Only ASCII letters fold to lowercase, so a byte above ASCII never equals a letter of the
    // key.
    QTest::newRow("letter beyond ASCII is no capital") << QByteArray("climb_co\xc9"
                                                                     "f = 1")
                                                       << climb << false;
}

// The rule for one line, and the same line found (or not) by the scan of a file in every line-end
// form, after a section header and a comment that names the key.
void TestKeyLookup::key_lines()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, key);
    QFETCH(bool, is_key);

    QCOMPARE(is_key_line(line, key), is_key);

    for (const QByteArray ending : {"\r\n", "\n", "\r"}) {
        const QByteArray file = "[section]" + ending + "; " + key + " = 0" + ending + line +
                                ending + "other = 1" + ending;
        const LineArray lines = lines_of(file);
        QCOMPARE(key_line(lines, {key}, 0), is_key ? 2 : -1);
    }
}

void TestKeyLookup::section_starts_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("starts_section");
    QTest::addColumn<bool>("novice_header");

    // starts_section is true when the first non-blank byte is "[". starts_with_after_blanks
    // compares a prefix after blanks and tabs without regard to ASCII case, so text after the
    // header such as ":base" or a comment still matches.
    QTest::newRow("header") << QByteArray("[actor_immunities_gd_novice]") << true << true;
    QTest::newRow("leading blanks and tabs")
        << QByteArray(" \t [actor_immunities_gd_novice]") << true << true;
    QTest::newRow("capitals") << QByteArray("[ACTOR_IMMUNITIES_GD_Novice]") << true << true;
    QTest::newRow("inheritance list")
        << QByteArray("[actor_immunities_gd_novice]:base_immunities") << true << true;
    QTest::newRow("comment after it")
        << QByteArray("[actor_immunities_gd_novice] ; easy") << true << true;
    // "_old]" fails because its "_" is compared with the header's "]".
    QTest::newRow("longer name") << QByteArray("[actor_immunities_gd_novice_old]") << true << false;
    QTest::newRow("shorter than the header")
        << QByteArray("[actor_immunities_gd_novic") << true << false;
    QTest::newRow("other section") << QByteArray("[actor]") << true << false;
    QTest::newRow("commented header")
        << QByteArray("; [actor_immunities_gd_novice]") << false << false;
    QTest::newRow("bracket in a value")
        << QByteArray("x = [actor_immunities_gd_novice]") << false << false;
    QTest::newRow("empty line") << QByteArray() << false << false;
    QTest::newRow("blanks only") << QByteArray(" \t") << false << false;
}

void TestKeyLookup::section_starts()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, starts_section);
    QFETCH(bool, novice_header);

    QCOMPARE(ferrowin::starts_section(line), starts_section);
    QCOMPARE(starts_with_after_blanks(line, "[actor_immunities_gd_novice]"), novice_header);
}

void TestKeyLookup::value_spans_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("rewritten"); // with "7" as the new value

    // The span begins after "=" and any blanks or tabs, and ends before trailing blanks and before
    // the first ";". Blanks inside, "=" inside, signs, exponents and commas all stay in it.
    QTest::newRow("plain") << QByteArray("k = 0.5") << QByteArray("0.5") << QByteArray("k = 7");
    QTest::newRow("negative") << QByteArray("k = -0.004") << QByteArray("-0.004")
                              << QByteArray("k = 7");
    QTest::newRow("plus sign") << QByteArray("k = +6") << QByteArray("+6") << QByteArray("k = 7");
    QTest::newRow("trailing point")
        << QByteArray("k = 6.") << QByteArray("6.") << QByteArray("k = 7");
    QTest::newRow("leading point")
        << QByteArray("k = .5") << QByteArray(".5") << QByteArray("k = 7");
    QTest::newRow("exponent") << QByteArray("k = 1.00000000000477E-05")
                              << QByteArray("1.00000000000477E-05") << QByteArray("k = 7");
    QTest::newRow("exponent with plus")
        << QByteArray("k = 1e+3") << QByteArray("1e+3") << QByteArray("k = 7");
    QTest::newRow("decimal comma")
        << QByteArray("k = 0,5") << QByteArray("0,5") << QByteArray("k = 7");
    QTest::newRow("comment with digits")
        << QByteArray("k = 0.5 ; was 0.7") << QByteArray("0.5") << QByteArray("k = 7 ; was 0.7");
    QTest::newRow("comment without blank")
        << QByteArray("k = 0.5;0.7") << QByteArray("0.5") << QByteArray("k = 7;0.7");
    QTest::newRow("two comments") << QByteArray("k = 0.5 ; a ; b") << QByteArray("0.5")
                                  << QByteArray("k = 7 ; a ; b");
    QTest::newRow("blanks and tabs around")
        << QByteArray("k\t=\t 0.5 \t; c") << QByteArray("0.5") << QByteArray("k\t=\t 7 \t; c");
    QTest::newRow("aligned, trailing blanks")
        << QByteArray("   k   =   0.5   ") << QByteArray("0.5") << QByteArray("   k   =   7   ");
    QTest::newRow("no blanks") << QByteArray("k=0.5") << QByteArray("0.5") << QByteArray("k=7");
    QTest::newRow("blank inside") << QByteArray("k = 1 2") << QByteArray("1 2")
                                  << QByteArray("k = 7");
    QTest::newRow("= inside") << QByteArray("k = a=b") << QByteArray("a=b") << QByteArray("k = 7");
    QTest::newRow("byte beyond ASCII")
        << QByteArray("k = 2\xbd ; \xe4") << QByteArray("2\xbd") << QByteArray("k = 7 ; \xe4");
    // Without a value, the new one goes after the "=" and at most one blank.
    QTest::newRow("empty, line ends at =")
        << QByteArray("k =") << QByteArray() << QByteArray("k =7");
    QTest::newRow("empty, one blank") << QByteArray("k = ") << QByteArray() << QByteArray("k = 7");
    // In "k =   " the span starts after one blank, so the new value sits in front of the other
    // two.
    QTest::newRow("empty, blanks") << QByteArray("k =   ") << QByteArray() << QByteArray("k = 7  ");
    QTest::newRow("empty, two blanks and comment")
        << QByteArray("k =  ; c") << QByteArray() << QByteArray("k = 7 ; c");
    // In "k = ; 5" the one blank is taken, so the 7 lands directly against the ";".
    QTest::newRow("empty, comment with digits")
        << QByteArray("k = ; 5") << QByteArray() << QByteArray("k = 7; 5");
    QTest::newRow("empty, comment at =")
        << QByteArray("k =;c") << QByteArray() << QByteArray("k =7;c");
    // A tab counts as the one blank.
    QTest::newRow("empty, tab then comment")
        << QByteArray("k =\t; c") << QByteArray() << QByteArray("k =\t7; c");
    QTest::newRow("empty, no blanks") << QByteArray("k=") << QByteArray() << QByteArray("k=7");
}

// What the field shows, where a Save writes, and that the written value reads back as written.
void TestKeyLookup::value_spans()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, rewritten);

    // The line must pass is_key_line for "k", so every span is taken from a real key line.
    QVERIFY(is_key_line(line, "k"));
    QCOMPARE(value_of(line), value);
    QCOMPARE(with_value(line, "7"), rewritten);
    // The rewritten line must still be a key line and must read back exactly the 7 that was
    // written.
    QVERIFY(is_key_line(rewritten, "k"));
    QCOMPARE(value_of(rewritten), QByteArray("7"));
    // Written again with the old value, the line is as before unless the value was empty and
    // the blanks after it are kept on the other side of the new one.
    if (!value.isEmpty())
        QCOMPARE(with_value(rewritten, value), line);
}

void TestKeyLookup::scan_finds_the_first_key_line_in_a_range_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("line");

    // key_line clamps whole to the end of the file.
    const int whole = std::numeric_limits<int>::max();
    QTest::newRow("capitals, after a comment and a longer key") << 0 << 0 << whole << 3;
    QTest::newRow("from the line itself") << 0 << 3 << whole << 3;
    QTest::newRow("from the line after") << 0 << 4 << whole << 4;
    QTest::newRow("range ends before the line") << 0 << 0 << 3 << -1;
    QTest::newRow("section without the key") << 0 << 6 << 8 << -1;
    QTest::newRow("last line, tabs, no line end") << 0 << 5 << whole << 9;
    QTest::newRow("longer key") << 1 << 0 << whole << 2;
    QTest::newRow("after a lone LF") << 2 << 0 << whole << 6;
    QTest::newRow("key not in the file") << 3 << 0 << whole << -1;
    QTest::newRow("key index beyond the keys") << 4 << 0 << whole << -1;
    QTest::newRow("range beyond the file") << 0 << 10 << whole << -1;
}

void TestKeyLookup::scan_finds_the_first_key_line_in_a_range()
{
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, line);

    const LineArray lines = lines_of(scanned_file);
    // Ten lines: CR LF, lone LF and lone CR each end a line, and the last line has no line end.
    QCOMPARE(lines.count(), 10);
    QCOMPARE(key_line(lines, scanned_keys, key, from, to), line);
    // When a line is found, it must also pass the single-line rule for that key.
    if (key < static_cast<int>(scanned_keys.size()) && line >= 0)
        QVERIFY(is_key_line(lines.line(line), scanned_keys[static_cast<std::size_t>(key)]));
}

void TestKeyLookup::scan_finds_sections_and_their_ends()
{
    const LineArray lines = lines_of(scanned_file);
    QCOMPARE(section_lines(lines), (std::vector<int>{1, 5, 8}));
    const KeyLines finder(lines);
    // section_end of a section's start offset is the offset of the next section's line; for the
    // last section it is the end of the bytes.
    QCOMPARE(lines.line_at(finder.section_end(lines.line_offset(1))), 5);
    QCOMPARE(lines.line_at(finder.section_end(lines.line_offset(5))), 8);
    QCOMPARE(finder.section_end(lines.line_offset(8)), lines.view().size());

    // A byte order mark before the first line hides neither a header nor a key.
    const QByteArray bom = "\xEF\xBB\xBF";
    const LineArray header_first = lines_of(bom + "[actor]\nclimb_coef = 1\n");
    QCOMPARE(section_lines(header_first), std::vector<int>{0});
    QCOMPARE(key_line(header_first, scanned_keys, 0), 1);
    const LineArray key_first = lines_of(bom + "climb_coef = 1\r\n[actor]\r\n");
    QCOMPARE(key_line(key_first, scanned_keys, 0), 0);
    QCOMPARE(section_lines(key_first), std::vector<int>{1});

    // An empty file has no section and no key line.
    const LineArray empty = lines_of(QByteArray());
    QVERIFY(section_lines(empty).empty());
    QCOMPARE(key_line(empty, scanned_keys, 0), -1);
}

QTEST_GUILESS_MAIN(TestKeyLookup)
#include "test_key_lookup.moc"
