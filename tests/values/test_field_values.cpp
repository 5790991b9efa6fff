/*
 * Checks read_file_values, which finds every field's value in actor.ltx and max_weight in an
 * optional system.ltx, each as a text with its byte offset and length. It also records where each
 * difficulty's immunity section header stands. The tests build made-up files in memory, with each
 * value's text telling its field, turn them into a LineArray and read them. missing_reason must be
 * empty for a found field and must otherwise name the key or section. One test writes new texts
 * into every found span with apply_edits and reads again, checking that only the value bytes
 * changed.
 */
#include "platform/code_page.h"
#include "store/line_array.h"
#include "values/field_values.h"
#include "values/key_lookup.h"

#include <QTest>

#include <algorithm>

using namespace ferrowin;

namespace {

const QByteArray bom = "\xEF\xBB\xBF";
// A field that has no line in the files, in the expected texts of a table.
const QString missing = QStringLiteral("<missing>");

// Every value of the made-up files tells its place: 0.<difficulty + 1><row> for the immunities,
// <number>.5 for the character values.
QString immunity_value(int difficulty, int row)
{
    // Difficulty 1, row 4 gives "0.24". The texts differ between difficulties, so a value taken
    // from the wrong section fails its compare.
    return QStringLiteral("0.%1%2").arg(difficulty + 1).arg(row);
}

QString character_value(FieldId field)
{
    // Field 43 gives "43.5".
    return QStringLiteral("%1.5").arg(field.number());
}

// The expected texts of one difficulty's nine rows when its section is read as shipped.
QStringList standard_texts(int difficulty)
{
    QStringList texts;
    for (int row = 0; row < immunity_row_count; ++row)
        texts << immunity_value(difficulty, row);
    return texts;
}

// `texts` with the rows in `rows` replaced by `text`.
QStringList with_rows(QStringList texts, std::initializer_list<int> rows, const QString& text)
{
    for (int row : rows)
        texts[row] = text;
    return texts;
}

QByteArray key_of(int row)
{
    // The key of an immunity row as the catalogue lists it; the same key serves every difficulty.
    return immunity_rows[static_cast<size_t>(row)].key;
}

QByteArray immunity_line(int difficulty, int row)
{
    // Difficulty 0, row 3 gives "wound_immunity = 0.13\r\n", the line that the immunity tables
    // below edit.
    return key_of(row) + " = " + immunity_value(difficulty, row).toLatin1() + "\r\n";
}

// A difficulty's section as the game ships it: the header and the nine lines in row order.
QByteArray section_of(int difficulty)
{
    QByteArray bytes = QByteArray(difficulties[static_cast<size_t>(difficulty)].header) + "\r\n";
    for (int row = 0; row < immunity_row_count; ++row)
        bytes += immunity_line(difficulty, row);
    return bytes;
}

QByteArray character_line(const CharacterRow& row)
{
    return QByteArray(row.key) + " = " + character_value(FieldId::character(row.field)).toLatin1() +
           "\r\n";
}

// A made-up actor.ltx with CR LF line ends: the character values, then the four immunity
// sections, then a section that follows the last of them.
QByteArray actor_file()
{
    // The first loop writes the character rows under [actor] up to the first row of the modifier
    // group. The second writes each row from field 45 on under [actor_condition].
    QByteArray bytes = "; made-up actor.ltx\r\n[actor]\r\n";
    for (const CharacterRow& row : character_rows) {
        if (row.group == CharacterGroup::modifier)
            break;
        bytes += character_line(row);
    }
    bytes += "\r\n[actor_condition]\r\n";
    for (const CharacterRow& row : character_rows) {
        if (row.field >= 45)
            bytes += character_line(row);
    }
    bytes += "\r\n";
    // Each immunity section is followed by a blank line.
    for (int d = 0; d < static_cast<int>(difficulties.size()); ++d)
        bytes += section_of(d) + "\r\n";
    // The trailing section makes the last immunity section end at a following header rather than
    // at the end of the file.
    return bytes + "[actor_after]\r\nhit_probability = 1\r\n";
}

// max_weight has a comment after its value, and the text read must be "80" alone.
const QByteArray system_file = "[inventory]\r\nmax_weight = 80 ; differs\r\nslots = 3\r\n";

// The CR LF file in another line-end form.
QByteArray in_form(const QByteArray& crlf, const QString& form)
{
    // Splitting on LF leaves each CR LF line with a trailing CR, which the chop below removes, so
    // the input must use CR LF for every line end.
    QList<QByteArray> lines = crlf.split('\n');
    QByteArray last = lines.takeLast(); // what follows the last line end
    for (QByteArray& line : lines)
        line.chop(1);
    QString ends = form;
    QByteArray out;
    // A "BOM " prefix puts the byte order mark first and leaves the rest of the name to choose the
    // line end, so "BOM LF" means LF with a mark.
    if (ends.startsWith(QLatin1String("BOM "))) {
        out = bom;
        ends.remove(0, 4);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray ending = "\r\n";
        // "mixed" cycles through CR LF, LF and CR by line index, "no final line end" drops only
        // the last line's end, and any other name keeps CR LF.
        if (ends == QLatin1String("LF"))
            ending = "\n";
        else if (ends == QLatin1String("CR"))
            ending = "\r";
        else if (ends == QLatin1String("mixed"))
            ending = QList<QByteArray>{"\r\n", "\n", "\r"}[i % 3];
        else if (ends == QLatin1String("no final line end") && i == lines.size() - 1)
            ending.clear();
        out += lines[i] + ending;
    }
    // For these files, which end in CR LF, last is empty, so nothing follows the rejoined lines.
    return out + last;
}

LineArray lines_of(const QByteArray& bytes)
{
    // value() is called without a check, since every made-up file here is expected to load.
    return LineArray::from_bytes(bytes, QStringLiteral("actor.ltx")).value();
}

// A value's place is its text in the file's own bytes, inside its line.
void check_place(const LineArray& lines, const std::optional<ValueLine>& value, const char* what)
{
    if (!value)
        return;
    const QByteArray bytes = lines.bytes();
    // The offset must fall on a line, and the span must end within the bytes that line() returns
    // for that line.
    QVERIFY2(lines.line_at(value->offset) >= 0 && lines.line_at(value->offset) < lines.count(),
             what);
    const qsizetype line_start = lines.line_offset(lines.line_at(value->offset));
    QVERIFY2(value->offset >= line_start &&
                 value->offset + value->length <=
                     line_start + lines.line(lines.line_at(value->offset)).size(),
             what);
    // The span's bytes must equal the value text encoded through the ANSI code page, so offsets
    // and lengths count bytes, not characters.
    QCOMPARE(bytes.mid(value->offset, value->length), encode_ansi(value->text).value());
    // A zero-length span is allowed only for an empty text.
    QVERIFY2(value->length > 0 || value->text.isEmpty(), what);
}

void check_places(const FileValues& values, const LineArray& actor, const LineArray* system)
{
    for (FieldId field : all_fields) {
        check_place(actor, values.at(field), qPrintable(field_key(field)));
        // A failing QVERIFY2 inside check_place only returns from check_place, so the loop stops
        // here after the first failure instead of reporting every later field too.
        if (QTest::currentTestFailed())
            return;
    }
    if (system)
        check_place(*system, values.max_weight, "max_weight");
}

QString text_or_missing(const std::optional<ValueLine>& value)
{
    return value ? value->text : missing;
}

// The file without the bytes of the given values: what must stay when only values change.
QByteArray without_values(QByteArray bytes, std::vector<ValueLine> values)
{
    // Removing spans from the highest offset down keeps the offsets of the spans still to be
    // removed valid.
    std::sort(values.begin(), values.end(),
              [](const ValueLine& a, const ValueLine& b) { return a.offset > b.offset; });
    for (const ValueLine& value : values)
        bytes.remove(value.offset, value.length);
    return bytes;
}

std::vector<ValueLine> actor_values(const FileValues& values)
{
    std::vector<ValueLine> found;
    for (const std::optional<ValueLine>& value : values.values) {
        if (value)
            found.push_back(*value);
    }
    return found;
}

QString new_text(FieldId field)
{
    // Field 5 gives "-5.25E-01". These texts differ in length from the old ones, so each edit
    // shifts the offsets of the values after it.
    return QStringLiteral("-%1.25E-0%2").arg(field.number()).arg(field.number() % 4);
}

} // namespace

class TestFieldValues : public QObject {
    Q_OBJECT

private slots:
    void reads_every_field_in_every_line_end_form_data();
    void reads_every_field_in_every_line_end_form();
    void immunity_sections_data();
    void immunity_sections();
    void character_values_data();
    void character_values();
    void carry_limit_data();
    void carry_limit();
    void files_without_values_data();
    void files_without_values();
};

void TestFieldValues::reads_every_field_in_every_line_end_form_data()
{
    QTest::addColumn<QString>("form");
    for (const char* form :
         {"CR LF", "LF", "CR", "mixed", "no final line end", "BOM CR LF", "BOM LF", "BOM CR"})
        QTest::newRow(form) << QString::fromLatin1(form);
}

// All 57 values and max_weight are read, each found where it stands in the bytes; writing a new
// text into every value span and reading again finds the new texts, with every other byte and
// every line end as before.
void TestFieldValues::reads_every_field_in_every_line_end_form()
{
    QFETCH(QString, form);

    // Both files are rewritten in the same line-end form before they are read.
    const LineArray actor = lines_of(in_form(actor_file(), form));
    const LineArray system = lines_of(in_form(system_file, form));
    const FileValues values = read_file_values(actor, &system);

    for (FieldId field : all_fields) {
        const QString expected = field.is_immunity()
                                     ? immunity_value(field.difficulty(), field.row())
                                     : character_value(field);
        QCOMPARE(text_or_missing(values.at(field)), expected);
        QCOMPARE(missing_reason(values, field), QString());
    }
    QCOMPARE(text_or_missing(values.max_weight), QStringLiteral("80"));
    for (size_t d = 0; d < difficulties.size(); ++d) {
        const SectionPlace& section = values.sections[d];
        // Every section is found under its own header and is not flagged stand_in.
        QVERIFY(section.found());
        QVERIFY(!section.stand_in);
        QCOMPARE(section.header, QLatin1String(difficulties[d].header));
        QCOMPARE(actor.line(actor.line_at(section.header_offset)),
                 QByteArrayView(difficulties[d].header));
    }
    check_places(values, actor, &system);
    // check_places may have failed inside a helper that only returns from itself, so the test
    // stops here before the edits dereference the values.
    if (QTest::currentTestFailed())
        return;

    std::vector<ByteEdit> actor_edits;
    for (FieldId field : all_fields) {
        // The compares above return on any missing field, so every field has a value here.
        const ValueLine& value = *values.at(field);
        actor_edits.push_back({value.offset, value.length, new_text(field).toLatin1()});
    }
    const LineArray new_actor = lines_of(apply_edits(actor.bytes(), actor_edits));
    const LineArray new_system = lines_of(apply_edits(
        system.bytes(), {{values.max_weight->offset, values.max_weight->length, "123.5"}}));
    const FileValues reread = read_file_values(new_actor, &new_system);

    for (FieldId field : all_fields)
        QCOMPARE(text_or_missing(reread.at(field)), new_text(field));
    QCOMPARE(text_or_missing(reread.max_weight), QStringLiteral("123.5"));
    check_places(reread, new_actor, &new_system);
    // With the value spans cut out, the old and new files must be equal byte for byte, so the
    // edits touched nothing but values.
    QCOMPARE(without_values(new_actor.bytes(), actor_values(reread)),
             without_values(actor.bytes(), actor_values(values)));
    QCOMPARE(without_values(new_system.bytes(), {*reread.max_weight}),
             without_values(system.bytes(), {*values.max_weight}));
    // The line count and every line end stay as they were, whatever form the file used.
    QCOMPARE(new_actor.count(), actor.count());
    for (int line = 0; line < actor.count(); ++line)
        QCOMPARE(new_actor.line_end(line), actor.line_end(line));
    // Headers still stand on the same line numbers after the edits.
    for (size_t d = 0; d < difficulties.size(); ++d) {
        QCOMPARE(reread.sections[d].found(), values.sections[d].found());
        if (values.sections[d].found())
            QCOMPARE(new_actor.line_at(reread.sections[d].header_offset),
                     actor.line_at(values.sections[d].header_offset));
    }
}

void TestFieldValues::immunity_sections_data()
{
    QTest::addColumn<QByteArray>("actor");
    QTest::addColumn<int>("difficulty");
    QTest::addColumn<QString>("header"); // as found; empty when the section is missing
    QTest::addColumn<bool>("stand_in");
    QTest::addColumn<QStringList>("texts");

    const QByteArray base = actor_file();
    const QByteArray novice = section_of(0);
    const QByteArray novice_header = difficulties[0].header;
    const QStringList novice_texts = standard_texts(0);
    const QByteArray wound = immunity_line(0, 3);
    // replaced edits the whole made-up file. novice_with edits only a copy of the novice section
    // and then swaps that copy in, so the same text in other sections stays untouched.
    auto replaced = [&](const QByteArray& from, const QByteArray& to) {
        return QByteArray(base).replace(from, to);
    };
    auto novice_with = [&](const QByteArray& from, const QByteArray& to) {
        return replaced(novice, QByteArray(novice).replace(from, to));
    };

    // As shipped, difficulty 0's section is found under its own header with all nine texts.
    QTest::newRow("as shipped") << base << 0 << QString(novice_header) << false << novice_texts;

    // A blank line, a comment and a line of only blanks inside the section neither end it nor hide
    // the keys after them.
    QByteArray spaced = novice;
    spaced.replace(immunity_line(0, 2), immunity_line(0, 2) + "\r\n");
    spaced.replace(immunity_line(0, 5), immunity_line(0, 5) + "; a comment\r\n");
    spaced.replace(immunity_line(0, 7), immunity_line(0, 7) + " \t\r\n");
    QTest::newRow("blank and comment lines inside")
        << replaced(novice, spaced) << 0 << QString(novice_header) << false << novice_texts;

    QByteArray reversed = novice_header + "\r\n";
    for (int row = immunity_row_count - 1; row >= 0; --row)
        reversed += immunity_line(0, row);
    QTest::newRow("keys in reverse order")
        << replaced(novice, reversed) << 0 << QString(novice_header) << false << novice_texts;

    // A key is looked for only in its own section, so removing it leaves the row missing even when
    // a later section has it.
    QTest::newRow("key missing, the next section has it")
        << novice_with(wound, "") << 0 << QString(novice_header) << false
        << with_rows(novice_texts, {3}, missing);
    // The same holds when a copy of the key stands in [actor], before the section.
    QTest::newRow("key missing, the section before has it")
        << QByteArray(novice_with(wound, "")).replace("[actor]\r\n", "[actor]\r\n" + wound) << 0
        << QString(novice_header) << false << with_rows(novice_texts, {3}, missing);
    QTest::newRow("key commented out")
        << novice_with(wound, "; " + wound) << 0 << QString(novice_header) << false
        << with_rows(novice_texts, {3}, missing);
    QTest::newRow("comment mentioning the key before it")
        << novice_with(wound, "; wound_immunity = 0.9 (old value)\r\n" + wound) << 0
        << QString(novice_header) << false << novice_texts;
    QTest::newRow("longer key before the key")
        << novice_with(wound, "wound_immunity_extra = 0.9\r\n" + wound) << 0
        << QString(novice_header) << false << novice_texts;
    // With the key twice, the first line's 0.99 wins over the shipped 0.13.
    QTest::newRow("key twice, first counts")
        << novice_with(wound, "wound_immunity = 0.99\r\n" + wound) << 0 << QString(novice_header)
        << false << with_rows(novice_texts, {3}, QStringLiteral("0.99"));
    // Keys match regardless of case and blanks, and the comment after the value is not part of the
    // text, which stays "0.13".
    QTest::newRow("capitals, tabs, comment")
        << novice_with(wound, "\tWOUND_IMMUNITY\t=\t0.13\t; c\r\n") << 0 << QString(novice_header)
        << false << novice_texts;
    // A key with nothing before its comment gives an empty text, which counts as found, not as
    // missing.
    QTest::newRow("empty value") << novice_with(wound, "wound_immunity =  ; none\r\n") << 0
                                 << QString(novice_header) << false
                                 << with_rows(novice_texts, {3}, QString());
    QTest::newRow("commented header inside does not end it")
        << novice_with(wound, "; [old values]\r\n" + wound) << 0 << QString(novice_header) << false
        << novice_texts;
    // A header with blanks before it still starts a new section, so the rows from 3 on, which come
    // after it, are missing.
    QTest::newRow("indented header ends it")
        << novice_with(wound, "  [novice_notes]\r\n" + wound) << 0 << QString(novice_header)
        << false << with_rows(novice_texts, {3, 4, 5, 6, 7, 8}, missing);

    // The recorded header is the whole line as found, keeping an inheritance list or a comment and
    // dropping leading blanks, and the section is still found.
    QTest::newRow("inheritance list after the header")
        << novice_with(novice_header, novice_header + ":base_immunities") << 0
        << QStringLiteral("[actor_immunities_gd_novice]:base_immunities") << false << novice_texts;
    QTest::newRow("header in capitals after blanks")
        << novice_with(novice_header, " \t[ACTOR_IMMUNITIES_GD_NOVICE]") << 0
        << QStringLiteral("[ACTOR_IMMUNITIES_GD_NOVICE]") << false << novice_texts;
    QTest::newRow("comment after the header")
        << novice_with(novice_header, novice_header + " ; easy") << 0
        << QStringLiteral("[actor_immunities_gd_novice] ; easy") << false << novice_texts;
    // The section is moved to the very start of the file, and the byte order mark before its
    // header does not hide it.
    QTest::newRow("header after a byte order mark")
        << bom + novice + replaced(novice, "") << 0 << QString(novice_header) << false
        << novice_texts;
    QTest::newRow("duplicate header after it, first counts")
        << base + novice_header + "\r\nburn_immunity = 0.99\r\n"
        << 0 << QString(novice_header) << false << novice_texts;
    // A copy of the header with only burn_immunity comes before the shipped section. The first
    // header counts and the later section's keys are not used, so eight rows are missing.
    QTest::newRow("duplicate header before it, first counts")
        << replaced(novice, novice_header + "\r\nburn_immunity = 0.99\r\n" + novice) << 0
        << QString(novice_header) << false
        << with_rows(QStringList(9, missing), {0}, QStringLiteral("0.99"));
    QTest::newRow("header without keys")
        << replaced(novice, novice_header + "\r\n") << 0 << QString(novice_header) << false
        << QStringList(9, missing);

    // With no section and none to take its place, the header is empty and all nine rows are
    // missing.
    QTest::newRow("section missing")
        << replaced(novice, "") << 0 << QString() << false << QStringList(9, missing);
    QTest::newRow("header commented out") << novice_with(novice_header, "; " + novice_header) << 0
                                          << QString() << false << QStringList(9, missing);
    // A header that begins with the known one but goes on is taken in its place and flagged
    // stand_in.
    QTest::newRow("header with a longer name stands in")
        << novice_with(novice_header, "[actor_immunities_gd_novice_old]") << 0
        << QStringLiteral("[actor_immunities_gd_novice_old]") << true << novice_texts;

    const QByteArray veteran = section_of(2);
    const QByteArray hard =
        QByteArray(veteran).replace(difficulties[2].header, "[actor_immunities_gd_hard]");
    const QByteArray with_hard = replaced(veteran, hard);
    const QByteArray easy = "[actor_immunities_gd_easy]\r\nburn_immunity = 0.99\r\n";
    // With the veteran header renamed, the one unknown section that shares the headers' start is
    // read for the one missing difficulty.
    QTest::newRow("another name stands in")
        << with_hard << 2 << QStringLiteral("[actor_immunities_gd_hard]") << true
        << standard_texts(2);
    QTest::newRow("stand-in in capitals with an inheritance list")
        << replaced(veteran, QByteArray(veteran).replace(difficulties[2].header,
                                                         "  [ACTOR_IMMUNITIES_GD_HARD]:base"))
        << 2 << QStringLiteral("[ACTOR_IMMUNITIES_GD_HARD]:base") << true << standard_texts(2);
    QTest::newRow("stand-in without a key")
        << QByteArray(with_hard).replace(immunity_line(2, 4), "") << 2
        << QStringLiteral("[actor_immunities_gd_hard]") << true
        << with_rows(standard_texts(2), {4}, missing);
    QTest::newRow("stand-in before the four sections")
        << QByteArray(base).replace(veteran, "").replace("[actor]\r\n", hard + "[actor]\r\n") << 2
        << QStringLiteral("[actor_immunities_gd_hard]") << true << standard_texts(2);
    // With two unknown sections, or with two difficulties missing, no section is taken in place;
    // with no difficulty missing, an extra section is ignored.
    QTest::newRow("two other sections, none stands in")
        << with_hard + easy << 2 << QString() << false << QStringList(9, missing);
    QTest::newRow("two difficulties missing, none stands in")
        << QByteArray(with_hard).replace(novice, "") << 2 << QString() << false
        << QStringList(9, missing);
    QTest::newRow("no difficulty missing, another section is ignored")
        << QByteArray(base).replace(veteran, easy + veteran) << 2 << QString(difficulties[2].header)
        << false << standard_texts(2);
}

// One difficulty's section as found, its nine fields, and why a field has no line.
void TestFieldValues::immunity_sections()
{
    QFETCH(QByteArray, actor);
    QFETCH(int, difficulty);
    QFETCH(QString, header);
    QFETCH(bool, stand_in);
    QFETCH(QStringList, texts);

    const LineArray lines = lines_of(actor);
    const FileValues values = read_file_values(lines);
    const SectionPlace& section = values.sections[static_cast<size_t>(difficulty)];

    // header is empty exactly when the section is not found, and when it is found it equals its
    // line in the file trimmed of blanks.
    QCOMPARE(section.found(), !header.isEmpty());
    QCOMPARE(section.header, header);
    QCOMPARE(section.stand_in, stand_in);
    if (section.found())
        QCOMPARE(decode_ansi(lines.line(lines.line_at(section.header_offset))).trimmed(), header);
    const QString known_header =
        QLatin1String(difficulties[static_cast<size_t>(difficulty)].header);
    for (int row = 0; row < immunity_row_count; ++row) {
        const FieldId field = FieldId::immunity(difficulty, row);
        QCOMPARE(text_or_missing(values.at(field)), texts[row]);
        const QString reason = missing_reason(values, field);
        if (texts[row] != missing) {
            QCOMPARE(reason, QString());
            continue;
        }
        // The section is named as the file has it, or as it is missing.
        QVERIFY2(reason.contains(header.isEmpty() ? known_header : header), qPrintable(reason));
        // The key is required in the reason only when the section was found.
        if (!header.isEmpty())
            QVERIFY2(reason.contains(field_key(field)), qPrintable(reason));
    }
    check_places(values, lines, nullptr);
}

void TestFieldValues::character_values_data()
{
    QTest::addColumn<QByteArray>("actor");
    QTest::addColumn<int>("number"); // the field's
    QTest::addColumn<QString>("text");

    const QByteArray base = actor_file();
    // at_top inserts lines right after the opening comment and before [actor], so they hold the
    // first key lines of the file.
    const QByteArray top = "; made-up actor.ltx\r\n";
    auto at_top = [&](const QByteArray& lines) {
        return QByteArray(base).replace(top, top + lines);
    };
    auto replaced = [&](const QByteArray& from, const QByteArray& to) {
        return QByteArray(base).replace(from, to);
    };

    QTest::newRow("as shipped") << base << 43 << "43.5";
    // A character key is read from its first line in the file, whatever section holds it; here
    // [other] comes before [actor].
    QTest::newRow("first key line in the file counts")
        << at_top("[other]\r\nmax_walk_weight = 99\r\n") << 37 << "99";
    // bleeding_v is moved into the novice immunity section and is still read from there.
    QTest::newRow("key inside an immunity section")
        << replaced("[actor_immunities_gd_novice]\r\n",
                    "[actor_immunities_gd_novice]\r\nbleeding_v = 99\r\n")
               .replace("bleeding_v = 49.5\r\n", "")
        << 49 << "99";
    QTest::newRow("comment mentioning the key before it")
        << at_top("; walk_back_coef = 0.9 (old value)\r\n") << 41 << "41.5";
    QTest::newRow("longer key before it") << at_top("climb_coef_extra = 9\r\n") << 43 << "43.5";
    // A header named like the key is not a key line, so the real climb_coef line is read.
    QTest::newRow("key as a section header before it")
        << at_top("[climb_coef]\r\n") << 43 << "43.5";
    QTest::newRow("capitals, tab, no blank before =")
        << replaced("jump_speed = 44.5", "\tJUMP_SPEED=44.5\t; m") << 44 << "44.5";
    // Value texts are kept as written: an exponent, a sign, a trailing point, a plus sign or a
    // decimal comma is not normalised.
    QTest::newRow("exponent") << replaced("bleeding_v = 49.5", "bleeding_v = 1.00000000000477E-05")
                              << 49 << "1.00000000000477E-05";
    QTest::newRow("sign") << replaced("stand_power = 53.5", "stand_power = -0.004") << 53
                          << "-0.004";
    QTest::newRow("trailing point")
        << replaced("jump_speed = 44.5", "jump_speed = 6.") << 44 << "6.";
    QTest::newRow("plus sign") << replaced("walk_power = 54.5", "walk_power = +5") << 54 << "+5";
    QTest::newRow("decimal comma") << replaced("run_coef = 39.5", "run_coef = 2,5") << 39 << "2,5";
    QTest::newRow("byte of the code page")
        << replaced("run_coef = 39.5", "run_coef = 2\xbd") << 39 << QStringLiteral("2\u00bd");
    // An empty value, with or without a comment after it, reads as an empty text and not as
    // missing.
    QTest::newRow("empty value") << replaced("crouch_coef = 42.5", "crouch_coef =") << 42 << "";
    QTest::newRow("empty value before a comment")
        << replaced("crouch_coef = 42.5", "crouch_coef =  ; none yet") << 42 << "";
    QTest::newRow("key missing") << replaced("climb_coef = 43.5\r\n", "") << 43 << missing;
    QTest::newRow("key commented out")
        << replaced("climb_coef = 43.5", "; climb_coef = 43.5") << 43 << missing;
    QTest::newRow("only a longer key")
        << replaced("climb_coef = 43.5", "climb_coef_extra = 43.5") << 43 << missing;
    // A byte order mark before the first line does not hide the key on that line.
    QTest::newRow("key on the first line after a byte order mark")
        << bom + replaced(top, "max_item_mass = 1\r\n") << 36 << "1";
    // The file's last line is read even without a line end.
    QTest::newRow("last line without a line end")
        << replaced("overweight_walk_k = 56.5\r\n", "") + "overweight_walk_k = 7" << 56 << "7";
}

void TestFieldValues::character_values()
{
    QFETCH(QByteArray, actor);
    QFETCH(int, number);
    QFETCH(QString, text);

    const FieldId field = FieldId::character(number);
    const LineArray lines = lines_of(actor);
    const FileValues values = read_file_values(lines);
    QCOMPARE(text_or_missing(values.at(field)), text);
    const QString reason = missing_reason(values, field);
    // A missing character value's reason names both the key and actor.ltx.
    if (text == missing)
        QVERIFY2(reason.contains(field_key(field)) && reason.contains(QLatin1String("actor.ltx")),
                 qPrintable(reason));
    else
        QCOMPARE(reason, QString());
    check_places(values, lines, nullptr);
    // The other character values are not disturbed.
    for (FieldId other : all_fields) {
        if (!other.is_immunity() && other != field &&
            actor.contains(character_line(other.character_row())))
            QCOMPARE(text_or_missing(values.at(other)), character_value(other));
    }
}

void TestFieldValues::carry_limit_data()
{
    QTest::addColumn<QByteArray>("actor");
    QTest::addColumn<bool>("with_system");
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<QString>("max_item_mass");
    QTest::addColumn<QString>("max_weight");

    const QByteArray base = actor_file();
    const QByteArray without_mass = QByteArray(base).replace("max_item_mass = 36.5\r\n", "");
    QTest::newRow("both files, differing") << base << true << system_file << "36.5"
                                           << "80";
    QTest::newRow("system.ltx without max_weight")
        << base << true << QByteArray("[inventory]\r\nmax_walk_weight = 3\r\n") << "36.5"
        << missing;
    QTest::newRow("comment and longer key before max_weight")
        << base << true
        << QByteArray("; max_weight = 50\r\nmax_weight_bonus = 5\r\n\tMAX_WEIGHT=80\r\n") << "36.5"
        << "80";
    QTest::newRow("max_weight twice, first counts")
        << base << true << QByteArray("[a]\nmax_weight = 80\n[b]\nmax_weight = 90\n") << "36.5"
        << "80";
    // system.ltx may use a byte order mark, CR line ends and no final line end.
    QTest::newRow("system.ltx with a byte order mark and CR")
        << base << true << bom + "max_weight = 80\rslots = 3"
        << "36.5"
        << "80";
    QTest::newRow("max_weight without a value")
        << base << true << QByteArray("max_weight = ; none\r\n") << "36.5"
        << "";
    QTest::newRow("actor.ltx without max_item_mass")
        << without_mass << true << system_file << missing << "80";
    // max_item_mass, field 36, is read only from actor.ltx, and max_weight only from system.ltx.
    // These rows put each key in the other file to show that neither is taken from there.
    QTest::newRow("max_item_mass of system.ltx is not field 36")
        << without_mass << true << QByteArray("max_item_mass = 70\r\nmax_weight = 80\r\n")
        << missing << "80";
    QTest::newRow("max_weight of actor.ltx is not the carry limit")
        << base + "max_weight = 99\r\n"
        << true << QByteArray("slots = 3\r\n") << "36.5" << missing;
    // Without system.ltx, max_weight is missing while the actor values are still read.
    QTest::newRow("no system.ltx given") << base << false << QByteArray() << "36.5" << missing;
}

void TestFieldValues::carry_limit()
{
    QFETCH(QByteArray, actor);
    QFETCH(bool, with_system);
    QFETCH(QByteArray, system);
    QFETCH(QString, max_item_mass);
    QFETCH(QString, max_weight);

    const LineArray actor_lines = lines_of(actor);
    // system_lines is built even when it is not passed, from empty bytes in the row without
    // system.ltx.
    const LineArray system_lines = lines_of(system);
    const FileValues values = read_file_values(actor_lines, with_system ? &system_lines : nullptr);
    QCOMPARE(text_or_missing(values.at(carry_limit_field)), max_item_mass);
    QCOMPARE(text_or_missing(values.max_weight), max_weight);
    // check_places always gets system_lines, and where max_weight was not read it checks nothing
    // there.
    check_places(values, actor_lines, &system_lines);
}

void TestFieldValues::files_without_values_data()
{
    QTest::addColumn<QByteArray>("actor");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("byte order mark only") << bom;
    // CR LF, LF and CR line ends, giving only empty lines.
    QTest::newRow("empty lines") << QByteArray("\r\n\n\r");
    QTest::newRow("comments only")
        << QByteArray("; [actor_immunities_gd_novice]\r\n; burn_immunity = 1\r\n");
    // A key broken by a line end is not joined across lines, so neither max_item_mass nor run_coef
    // is found.
    QTest::newRow("keys split by line ends") << QByteArray("max_item\r\n_mass = 60\nrun_coef\r= 1");
}

// Every field missing, every section missing and named, and nothing read from system.ltx's lack.
void TestFieldValues::files_without_values()
{
    QFETCH(QByteArray, actor);

    const LineArray actor_lines = lines_of(actor);
    // The same bytes serve as system.ltx, so max_weight is missing too.
    const LineArray system_lines = lines_of(actor);
    const FileValues values = read_file_values(actor_lines, &system_lines);
    for (FieldId field : all_fields) {
        QCOMPARE(text_or_missing(values.at(field)), missing);
        // A missing immunity field's reason names its difficulty's known header, and a character
        // field's reason names its key.
        const QString expected_name =
            field.is_immunity()
                ? QLatin1String(difficulties[static_cast<size_t>(field.difficulty())].header)
                : field_key(field);
        QVERIFY2(missing_reason(values, field).contains(expected_name),
                 qPrintable(missing_reason(values, field)));
    }
    // No section is found, none is flagged stand_in, and no header is recorded.
    for (const SectionPlace& section : values.sections)
        QVERIFY(!section.found() && section.header.isEmpty() && !section.stand_in);
    QCOMPARE(values.max_weight.has_value(), false);
}

QTEST_GUILESS_MAIN(TestFieldValues)
#include "test_field_values.moc"
