/*
 * Checks ImmunityTables, which finds each difficulty's immunity section in actor lines, shows its
 * values in a FakeWindow and writes edited field texts back into the lines. Each test builds a
 * LineArray from bytes, calls read_immunity_section for one difficulty or for all of them, then
 * load_immunities with the values that read stored. Write tests fill window fields and call
 * save_immunities on a copy of the lines, so the original can be compared afterwards. The
 * expectations cover how exactly a header must match, how many lines a section needs, which of two
 * repeated headers counts, what a field shows, and that a refused save leaves both the lines and
 * the stored values untouched.
 */
#include "store/line_array.h"
#include "support/fake_window.h"
#include "values/immunity_tables.h"

#include <QTest>

using namespace ferrowin;
using ferrowin::test::FakeWindow;

namespace {

const QString novice = QStringLiteral("novice");
const QString veteran = QStringLiteral("veteran");
// The exact header line the novice section must match, passed as read_immunity_section's header
// argument.
const QString novice_header = QStringLiteral("[actor_immunities_gd_novice]");

// value() takes the parsed result without a check, so every byte input in these tests must parse.
LineArray lines_of(const QByteArray& bytes) {
    return LineArray::from_bytes(bytes, QStringLiteral("actor.ltx")).value();
}

// A header and nine value lines, CR LF after each.
QByteArray section(const char* header, const char* prefix = "") {
    QByteArray bytes = QByteArray(header) + "\r\n";
    // Row r gets value 0.(r+1): row 0 is "burn_immunity = 0.1" and row 8 is "fire_wound_immunity =
    // 0.9". A prefix such as "first_" goes before the key so that two copies of a section can be
    // told apart.
    for (int row = 0; row < immunity_row_count; ++row)
        bytes += QByteArray(prefix) + immunity_key(row).toLatin1() + " = 0." +
                 QByteArray::number(row + 1) + "\r\n";
    return bytes;
}

QByteArray all_sections() {
    // An unrelated section comes first, then every difficulty's section with an empty line after
    // each, then another section, so the immunity sections sit inside surrounding text.
    QByteArray bytes = "; made-up actor file\r\n[actor]\r\nmax_item_mass = 50\r\n\r\n";
    for (const Difficulty& difficulty : difficulties)
        bytes += section(difficulty.header) + "\r\n";
    return bytes + "[actor_condition]\r\nradiation_v = 0.004\r\n";
}

// Reads and shows every difficulty, as a load does.
void read_and_show(ImmunityTables& tables, const LineArray& actor, FakeWindow& window) {
    // Every read comes before the first load_immunities call, and each load is given the values
    // that the read stored for that difficulty.
    for (const Difficulty& d : difficulties)
        tables.read_immunity_section(actor, QLatin1String(d.header), QLatin1String(d.name));
    for (const Difficulty& d : difficulties)
        tables.load_immunities(tables.values(QLatin1String(d.name)), QLatin1String(d.name), window);
}

// Field texts of a difficulty's nine fields.
void fill(FakeWindow& window, const QString& difficulty, const QStringList& texts) {
    // Only rows 0 to texts.size()-1 are set; any later row keeps its earlier text.
    for (int row = 0; row < texts.size(); ++row)
        window.set_field_text(difficulty, row, texts[row]);
}

} // namespace

class ImmunityTablesTest : public QObject {
    Q_OBJECT

private slots:
    void shows_digits_and_full_stops_of_each_line_data();
    void shows_digits_and_full_stops_of_each_line();
    void finds_each_difficulty_in_its_own_section();
    void header_must_be_the_whole_line_exactly_data();
    void header_must_be_the_whole_line_exactly();
    void section_needs_nine_real_lines_after_its_header_data();
    void section_needs_nine_real_lines_after_its_header();
    void first_complete_occurrence_of_a_header_counts();
    void section_missing_from_a_later_read_is_not_written();
    void write_back_replaces_exactly_the_nine_lines();
    void write_back_writes_field_texts_verbatim_data();
    void write_back_writes_field_texts_verbatim();
    void write_back_refuses_text_outside_the_code_page();
};

void ImmunityTablesTest::shows_digits_and_full_stops_of_each_line_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");

    // The field keeps only the digits and full stops of the whole line, in order. No sign, comma,
    // blank or letter survives, and digits in a comment are joined to the value's, so 0.5 and 0.7
    // give "0.50.7".
    QTest::newRow("plain") << QByteArray("burn_immunity = 0.5") << "0.5";
    QTest::newRow("alignment blanks") << QByteArray("strike_immunity        =   0.85") << "0.85";
    QTest::newRow("trailing zero stays") << QByteArray("wound_immunity = 1.0") << "1.0";
    QTest::newRow("leading full stop stays") << QByteArray("shock_immunity = .5") << ".5";
    QTest::newRow("tabs and no blanks") << QByteArray("\tshock_immunity\t=0.80\t") << "0.80";
    QTest::newRow("sign dropped") << QByteArray("burn_immunity = -0.5") << "0.5";
    QTest::newRow("comma dropped") << QByteArray("burn_immunity = 0,5") << "05";
    QTest::newRow("comment digits kept") << QByteArray("burn_immunity = 0.5 ; was 0.7") << "0.50.7";
    QTest::newRow("empty line") << QByteArray() << "";
    // The key is not checked: a row shows whatever line sits at its position.
    QTest::newRow("other key, read by position") << QByteArray("hit_fraction = 0.3") << "0.3";
    QTest::newRow("byte above ASCII") << QByteArray("burn_immunity = 0.5\xb2") << "0.5";
}

// Each line is tried in each of the nine rows of the novice section.
void ImmunityTablesTest::shows_digits_and_full_stops_of_each_line() {
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);

    // Every other row is "x = 9", so a neighbouring field showing 9 proves the tested line landed
    // in its own row only.
    for (int row = 0; row < immunity_row_count; ++row) {
        QByteArray bytes = "[actor_immunities_gd_novice]\r\n";
        for (int at = 0; at < immunity_row_count; ++at)
            bytes += (at == row ? line : QByteArray("x = 9")) + "\r\n";
        const LineArray actor = lines_of(bytes);
        ImmunityTables tables;
        FakeWindow window;
        tables.read_immunity_section(actor, novice_header, novice);
        tables.load_immunities(tables.values(novice), novice, window);

        QVERIFY(tables.section_found(novice));
        // The stored value is the whole raw line read as Latin-1, not the filtered field text.
        QCOMPARE(tables.values(novice)[row], QString::fromLatin1(line));
        QCOMPARE(window.field_text(novice, row), shown);
        // Row 1 is the neighbour when the tested line is row 0; otherwise row 0 is.
        QCOMPARE(window.field_text(novice, row == 0 ? 1 : 0), QStringLiteral("9"));
    }
}

void ImmunityTablesTest::finds_each_difficulty_in_its_own_section() {
    // Sections in another order than the difficulties, with different values.
    QByteArray bytes = "[actor]\r\n";
    const char* order[] = {"master", "novice", "veteran", "zoziruv"};
    for (const char* name : order) {
        bytes += "[actor_immunities_gd_" + QByteArray(name) + "]\r\n";
        // Row r of each section holds the name's first letter and then r, so row 0 of "master"
        // reads "burn_immunity = m0".
        for (int row = 0; row < immunity_row_count; ++row)
            bytes += immunity_key(row).toLatin1() + " = " + QByteArray(name).left(1) +
                     QByteArray::number(row) + "\r\n";
    }
    const LineArray actor = lines_of(bytes);
    ImmunityTables tables;
    FakeWindow window;
    read_and_show(tables, actor, window);

    for (const Difficulty& d : difficulties) {
        const QString name = QLatin1String(d.name);
        QVERIFY(tables.section_found(name));
        // section_line gives the header's line number in actor, and that line must equal the
        // difficulty's header byte for byte.
        QCOMPARE(actor.line(tables.section_line(name)), QByteArrayView(d.header));
        for (int row = 0; row < immunity_row_count; ++row)
            QCOMPARE(tables.values(name)[row],
                     immunity_key(row) + " = " + name.left(1) + QString::number(row));
    }
    // The digit filter drops the letter that tells the sections apart: the rows are read by
    // position, so every column shows 0..8.
    for (const Difficulty& d : difficulties)
        for (int row = 0; row < immunity_row_count; ++row)
            QCOMPARE(window.field_text(QLatin1String(d.name), row), QString::number(row));
}

void ImmunityTablesTest::header_must_be_the_whole_line_exactly_data() {
    QTest::addColumn<QByteArray>("header");

    // Each row is a near miss of the exact header, and none may be taken as the novice section.
    QTest::newRow("trailing blank") << QByteArray("[actor_immunities_gd_novice] ");
    QTest::newRow("leading blank") << QByteArray(" [actor_immunities_gd_novice]");
    QTest::newRow("capitals") << QByteArray("[ACTOR_IMMUNITIES_GD_NOVICE]");
    QTest::newRow("one capital") << QByteArray("[actor_immunities_gd_Novice]");
    QTest::newRow("comment after it") << QByteArray("[actor_immunities_gd_novice] ; easy");
    QTest::newRow("tab after it") << QByteArray("[actor_immunities_gd_novice]\t");
    QTest::newRow("lone LF after it") << QByteArray("[actor_immunities_gd_novice]\n");
    QTest::newRow("inheritance") << QByteArray("[actor_immunities_gd_novice]:base");
    QTest::newRow("in a comment") << QByteArray(";[actor_immunities_gd_novice]");
}

// A header that is not exactly its line is no header: at the first load the fields stay empty,
// and the section is neither shown nor written.
void ImmunityTablesTest::header_must_be_the_whole_line_exactly() {
    QFETCH(QByteArray, header);

    // before keeps the original bytes so they can be compared after the refused save.
    const LineArray actor = lines_of(section(header.constData()) + section("[other]"));
    const QByteArray before = actor.to_bytes();
    ImmunityTables tables;
    FakeWindow window;
    read_and_show(tables, actor, window);

    QVERIFY(!tables.section_found(novice));
    // The window's field map is keyed "difficulty_row", and every novice field must read as empty.
    for (int row = 0; row < immunity_row_count; ++row)
        QCOMPARE(window.fields.value(QStringLiteral("novice_%1").arg(row)), QString());

    fill(window, novice, QStringList(9, QStringLiteral("0.7")));
    LineArray written = actor;
    // Even with nine valid texts typed, the save fails, the copy keeps its bytes and the stored
    // values stay empty.
    QVERIFY(!tables.save_immunities(novice, window, written).ok());
    QCOMPARE(written.to_bytes(), before);
    QCOMPARE(tables.values(novice), ImmunityValues{});
}

void ImmunityTablesTest::section_needs_nine_real_lines_after_its_header_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("found");

    const QByteArray header = "[x]\r\n[actor_immunities_gd_novice]\r\n";
    const QByteArray eight = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n";
    // A line end after the eighth line does not make a ninth line. An empty ninth line ended by CR
    // LF or by a lone CR does count, and so does a ninth line with no line end.
    QTest::newRow("eight lines") << header + eight << false;
    QTest::newRow("eight lines, no line end on the last") << header + eight.chopped(2) << false;
    QTest::newRow("nine lines") << header + eight + "9\r\n" << true;
    QTest::newRow("nine lines, no line end on the last") << header + eight + "9" << true;
    QTest::newRow("ninth line empty") << header + eight + "\r\n" << true;
    QTest::newRow("ninth line a lone CR") << header + eight + "\r" << true;
    QTest::newRow("header last") << header << false;
    QTest::newRow("header only, no line end")
        << QByteArray("[actor_immunities_gd_novice]") << false;
}

void ImmunityTablesTest::section_needs_nine_real_lines_after_its_header() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, found);

    const LineArray actor = lines_of(bytes);
    ImmunityTables tables;
    FakeWindow window;
    tables.read_immunity_section(actor, novice_header, novice);
    QCOMPARE(tables.section_found(novice), found);

    fill(window, novice, QStringList(9, QStringLiteral("0.7")));
    LineArray written = actor;
    QCOMPARE(tables.save_immunities(novice, window, written).ok(), found);
    // The line count is the same in every case, whether the save succeeds or not.
    QCOMPARE(written.count(), actor.count());
    if (!found) {
        QCOMPARE(written.to_bytes(), actor.to_bytes());
        return;
    }
    QCOMPARE(tables.section_line(novice), 1);
    QCOMPARE(written.line(10), QByteArrayView("fire_wound_immunity = 0.7"));
    QCOMPARE(written.line(written.count()), QByteArrayView()); // the extra element stays empty
}

// A header written twice: the first occurrence with nine lines after it is the section. (A later
// occurrence always has fewer lines after it than an earlier one, so a short first occurrence
// has no complete one after it.)
void ImmunityTablesTest::first_complete_occurrence_of_a_header_counts() {
    const QByteArray first = section("[actor_immunities_gd_novice]", "first_");
    const QByteArray second = section("[actor_immunities_gd_novice]", "second_");
    const LineArray actor = lines_of("[x]\r\n" + first + second);
    ImmunityTables tables;
    FakeWindow window;
    tables.read_immunity_section(actor, novice_header, novice);
    QCOMPARE(tables.section_line(novice), 1);
    QVERIFY(tables.values(novice)[0].startsWith(QLatin1String("first_")));

    fill(window, novice, QStringList(9, QStringLiteral("0.7")));
    LineArray written = actor;
    QVERIFY(tables.save_immunities(novice, window, written).ok());
    for (int at = 12; at < 21; ++at)
        QCOMPARE(written.line(at), actor.line(at));

    // The second header inside the first one's nine lines: still the first one counts.
    const LineArray overlapping =
        lines_of("[actor_immunities_gd_novice]\r\na\r\n" + section("[actor_immunities_gd_novice]"));
    tables.read_immunity_section(overlapping, novice_header, novice);
    QCOMPARE(tables.section_line(novice), 0);
    // Row 1 is the second header line, stored as a plain value.
    QCOMPARE(tables.values(novice)[1], novice_header);
}

// The actor lines are read anew by every load. A section that the new lines lack must not be
// written at the position it had in the old ones, though its last texts are kept.
void ImmunityTablesTest::section_missing_from_a_later_read_is_not_written() {
    ImmunityTables tables;
    FakeWindow window;
    const LineArray first = lines_of(all_sections());
    read_and_show(tables, first, window);
    QVERIFY(tables.section_found(veteran));
    // read_before keeps veteran's texts from the first read so they can be compared after the
    // second read.
    const ImmunityValues read_before = tables.values(veteran);

    QByteArray without_veteran = all_sections();
    // Only the header text changes, so every line keeps its position and the veteran value lines
    // sit where the first read found them.
    without_veteran.replace("[actor_immunities_gd_veteran]", "[actor_immunities_gd_veteran_old]");
    LineArray second = lines_of(without_veteran);
    for (const Difficulty& d : difficulties)
        tables.read_immunity_section(second, QLatin1String(d.header), QLatin1String(d.name));

    QVERIFY(!tables.section_found(veteran));
    QVERIFY(tables.section_found(novice));
    // A read that misses the section clears section_found but keeps the values stored by the
    // earlier read.
    QCOMPARE(tables.values(veteran), read_before);
    fill(window, veteran, QStringList(9, QStringLiteral("0.1")));
    const QByteArray before = second.to_bytes();
    const Outcome saved = tables.save_immunities(veteran, window, second);
    QVERIFY(!saved.ok());
    // The message names the difficulty capitalised as "Veteran", while the name passed in is
    // "veteran".
    QVERIFY2(saved.error().contains(QLatin1String("Veteran")), qPrintable(saved.error()));
    QCOMPARE(second.to_bytes(), before);
}

void ImmunityTablesTest::write_back_replaces_exactly_the_nine_lines() {
    // Lines that must survive byte for byte: no line end on the last, a lone LF, a high byte.
    QByteArray bytes = all_sections();
    // Inserts a line ended by a lone LF after "[actor]", which shifts every later line down by
    // one.
    bytes.replace("[actor]\r\n", "[actor]\n; lone LF\r\n");
    // Appends a line holding a byte above ASCII and a last line with no line end.
    bytes += "name = J\xe4ger\r\nlast = 1";
    const LineArray actor = lines_of(bytes);
    ImmunityTables tables;
    FakeWindow window;
    read_and_show(tables, actor, window);

    // Row 3 gets 0.75 and row 8 an empty text, which is written as the key's line start with
    // nothing after it.
    const QStringList texts = {"0.11", "0.22", "0.33", "0.75", "0.55", "0.66", "0.77", "0.88", ""};
    fill(window, veteran, texts);
    LineArray written = actor;
    QVERIFY(tables.save_immunities(veteran, window, written).ok());

    const int header = tables.section_line(veteran);
    QCOMPARE(written.line(header + 4), QByteArrayView("wound_immunity = 0.75"));
    QCOMPARE(written.line(header + 9), QByteArrayView("fire_wound_immunity = "));
    QCOMPARE(written.count(), actor.count());
    // Lines are indexed from 0 to count inclusive. Only header+1 to header+9 may differ, and each
    // of those is the row's line_start followed by the Latin-1 bytes of its text.
    for (int at = 0; at <= actor.count(); ++at) {
        if (at > header && at <= header + 9)
            QCOMPARE(written.line(at), QByteArrayView(immunity_rows[at - header - 1].line_start +
                                                      texts[at - header - 1].toLatin1()));
        else
            QCOMPARE(written.line(at), actor.line(at));
    }
    for (int row = 0; row < immunity_row_count; ++row)
        QCOMPARE(tables.values(veteran)[row], texts[row]);
    QVERIFY(written.to_bytes().startsWith("; made-up actor file\r\n[actor]\n; lone LF\r\n"));
    // In the written bytes, the last line is followed by CR LF.
    QVERIFY(written.to_bytes().endsWith("name = J\xe4ger\r\nlast = 1\r\n"));
}

void ImmunityTablesTest::write_back_writes_field_texts_verbatim_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("line");

    // Texts go into the line unchanged: nothing is trimmed or checked as a number, and a typed ";"
    // stays. The text is encoded in the code page, so the letter above ASCII and the euro sign
    // each become a single byte.
    QTest::newRow("empty") << 8 << "" << QByteArray("fire_wound_immunity = ");
    QTest::newRow("not a number") << 0 << "abc" << QByteArray("burn_immunity = abc");
    QTest::newRow("blanks kept") << 1 << " 0.5 " << QByteArray("strike_immunity =  0.5 ");
    QTest::newRow("comma kept") << 2 << "0,5" << QByteArray("shock_immunity = 0,5");
    QTest::newRow("trailing zero kept") << 3 << "1.0" << QByteArray("wound_immunity = 1.0");
    QTest::newRow("comment typed") << 4 << "1 ; x" << QByteArray("radiation_immunity = 1 ; x");
    QTest::newRow("code page letter")
        << 5 << "0,5\u00e4" << QByteArray("telepatic_immunity = 0,5\xe4");
    QTest::newRow("euro sign") << 6 << "\u20ac" << QByteArray("chemical_burn_immunity = \x80");
}

void ImmunityTablesTest::write_back_writes_field_texts_verbatim() {
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QByteArray, line);

    const LineArray actor = lines_of(all_sections());
    ImmunityTables tables;
    FakeWindow window;
    read_and_show(tables, actor, window);
    window.set_field_text(novice, row, text);
    LineArray written = actor;
    QVERIFY(tables.save_immunities(novice, window, written).ok());
    // The row's line is section_line + 1 + row, since the nine value lines follow the header
    // directly.
    QCOMPARE(written.line(tables.section_line(novice) + 1 + row), QByteArrayView(line));
    QCOMPARE(tables.values(novice)[row], text);
}

// A text the code page cannot hold is not written at all: no line of the section changes, and
// the message names the difficulty and the row.
void ImmunityTablesTest::write_back_refuses_text_outside_the_code_page() {
    const LineArray actor = lines_of(all_sections());
    ImmunityTables tables;
    FakeWindow window;
    read_and_show(tables, actor, window);
    const ImmunityValues read = tables.values(veteran);
    // Row 7, explosion_immunity, holds the one text the code page cannot encode, while the other
    // eight are valid.
    fill(window, veteran, {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "\u03a9", "0.9"});

    LineArray written = actor;
    const Outcome saved = tables.save_immunities(veteran, window, written);

    QVERIFY(!saved.ok());
    QVERIFY2(saved.error().contains(QLatin1String("Veteran")), qPrintable(saved.error()));
    QVERIFY2(saved.error().contains(QLatin1String("explosion_immunity")),
             qPrintable(saved.error()));
    QCOMPARE(written.to_bytes(), actor.to_bytes());
    // The stored values stay as read, so a refused save updates neither the lines nor the values.
    QCOMPARE(tables.values(veteran), read);
}

QTEST_GUILESS_MAIN(ImmunityTablesTest)
#include "test_immunity_tables.moc"
