// The field model on its own: what a field holds, whether it is changed and what it stands for in
// either view, the view switches, and how backups are told apart.

#include "core/field_model.h"
#include "values/field_catalogue.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace ferrowin;

// Q_DECLARE_METATYPE lets QTest::addColumn and QFETCH carry FieldId and FieldView values in the
// data rows below.
Q_DECLARE_METATYPE(ferrowin::FieldId)
Q_DECLARE_METATYPE(ferrowin::FieldView)

namespace {

// novice_0 and master_8 are immunity fields, printed as fields 0 and 35 in the differences rows;
// sprint is a character field, field 38, which keeps the multiplier view even while the model
// shows percent.
const FieldId novice_0 = FieldId::immunity(0, 0);
const FieldId master_8 = FieldId::immunity(3, 8);
const FieldId sprint = FieldId::character(38);

// Files whose every line holds "0.4", but for the given texts; an empty text: no line.
FileValues values(const QList<std::pair<FieldId, QString>>& texts = {},
                  const std::optional<QString>& max_weight = QStringLiteral("0.4"))
{
    // Every field starts with a line holding "0.4", so a test names only the fields it cares about
    // and every other field stays at the default, unchanged and equal in both files.
    FileValues values;
    for (FieldId field : all_fields)
        values.values[field] = ValueLine{0, 3, QStringLiteral("0.4")};
    // A later pair overrides the default for its field; an empty text stores std::nullopt, which
    // means the field has no line at all.
    for (const auto& [field, text] : texts)
        values.values[field] =
            text.isEmpty() ? std::nullopt : std::optional<ValueLine>({0, text.size(), text});
    // With std::nullopt the max_weight line stays unset, which the "max_weight missing" row uses
    // to get a "-" for field 36.
    if (max_weight)
        values.max_weight = ValueLine{0, max_weight->size(), *max_weight};
    return values;
}

} // namespace

// Each private slot is a QtTest test function; a slot ending in _data fills the table whose rows
// the slot of the same name runs once each.
class TestFieldModel : public QObject {
    Q_OBJECT

private slots:
    void a_field_after_typing_data();
    void a_field_after_typing();
    void unloaded_and_lineless_fields_are_never_changed();
    void a_carry_limit_the_files_disagree_on_data();
    void a_carry_limit_the_files_disagree_on();
    void the_view_stays_data();
    void the_view_stays();
    void unusual_values_data();
    void unusual_values();
    void switching_back_data();
    void switching_back();
    void differences_data();
    void differences();
};

void TestFieldModel::a_field_after_typing_data()
{
    QTest::addColumn<FieldView>("view"); // switched to before typing
    QTest::addColumn<FieldId>("field");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("typed"); // nothing typed when null
    // shown is what text() returns afterwards, in the current view; multiplier is what
    // multiplier_of() gives, the value as a multiplier.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<FieldView>("field_view");
    QTest::addColumn<bool>("number");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("multiplier"); // null: none

    const FieldView mul = FieldView::multiplier;
    const FieldView pct = FieldView::percent;
    // With nothing typed, text and loaded_text agree and nothing counts as changed.
    QTest::newRow("as loaded") << mul << novice_0 << "0.4" << QString() << "0.4" << mul << true
                               << false << "0.4";
    QTest::newRow("typed back") << mul << sprint << "2.6"
                                << "2.6"
                                << "2.6" << mul << true << false << "2.6";
    // A different number is a change, and its multiplier is the typed text itself.
    QTest::newRow("another number") << mul << sprint << "2.6"
                                    << "3"
                                    << "3" << mul << true << true << "3";
    // A trailing blank is a change although the number is the same: in the multiplier view changes
    // are judged on the text.
    QTest::newRow("a blank more") << mul << sprint << "2.6"
                                  << "2.6 "
                                  << "2.6 " << mul << true << true << "2.6 ";
    // Letters and an empty text are no numbers, yet in the multiplier view they are changes and
    // stand as their own multiplier.
    QTest::newRow("letters") << mul << novice_0 << "0.4"
                             << "abc"
                             << "abc" << mul << false << true << "abc";
    QTest::newRow("empty") << mul << novice_0 << "0.4"
                           << ""
                           << "" << mul << false << true << "";
    // A loaded text that is no number is not marked changed just for being loaded.
    QTest::newRow("loaded no number")
        << mul << novice_0 << "n/a" << QString() << "n/a" << mul << false << false << "n/a";
    // The switch shows 0.4 as 60, that is (1 - 0.4) * 100, while multiplier_of still returns the
    // loaded text "0.4".
    QTest::newRow("percent: as switched")
        << pct << novice_0 << "0.4" << QString() << "60" << pct << true << false << "0.4";
    // "0.40" also shows as 60, and left unedited it stands for its loaded text exactly, the
    // trailing zero kept.
    QTest::newRow("percent: kept exactly")
        << pct << novice_0 << "0.40" << QString() << "60" << pct << true << false << "0.40";
    // Typing the shown "60" back is no change, and the multiplier falls back to the loaded "0.4".
    QTest::newRow("percent: typed back") << pct << master_8 << "0.4"
                                         << "60"
                                         << "60" << pct << true << false << "0.4";
    // 50 % gives (100 - 50) / 100 = 0.5 as the multiplier.
    QTest::newRow("percent: another number") << pct << novice_0 << "0.4"
                                             << "50"
                                             << "50" << pct << true << true << "0.5";
    // "60.0" differs from the shown "60" as text, so it is a change even though its multiplier is
    // still 0.4.
    QTest::newRow("percent: the same value typed otherwise")
        << pct << novice_0 << "0.4"
        << "60.0"
        << "60.0" << pct << true << true << "0.4";
    // Letters in the percent view have no multiplier at all: multiplier_of returns std::nullopt,
    // unlike the multiplier view, where it returns the text.
    QTest::newRow("percent: letters") << pct << novice_0 << "0.4"
                                      << "abc"
                                      << "abc" << pct << false << true << QString();
    // A loaded text that is no number is not converted: view_of stays multiplier while the model
    // is in percent, and the field is unchanged.
    QTest::newRow("percent: loaded no number, kept as it is")
        << pct << novice_0 << "n/a" << QString() << "n/a" << mul << false << false << "n/a";
    // A character field takes what is typed as its multiplier even in the percent view.
    QTest::newRow("percent: a character value") << pct << sprint << "2.6"
                                                << "3"
                                                << "3" << mul << true << true << "3";
}

// Loads one field's text, checks the fresh state, optionally switches to percent and types, then
// checks every query; loaded_text must stay the file's text throughout.
void TestFieldModel::a_field_after_typing()
{
    QFETCH(FieldView, view);
    QFETCH(FieldId, field);
    QFETCH(QString, loaded);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(FieldView, field_view);
    QFETCH(bool, number);
    QFETCH(bool, changed);
    QFETCH(QString, multiplier);

    FieldModel model;
    model.load(values({{field, loaded}}));
    QCOMPARE(model.text(field), loaded);
    QCOMPARE(model.loaded_text(field), loaded);
    // A fresh model starts in the multiplier view, whatever a row switches to later.
    QCOMPARE(model.view(), FieldView::multiplier);
    if (view == FieldView::percent)
        model.show_percent();
    QCOMPARE(model.view(), view);
    if (!typed.isNull())
        model.set_text(field, typed);

    QCOMPARE(model.text(field), shown);
    QCOMPARE(model.loaded_text(field), loaded);
    QVERIFY(model.has_line(field));
    QCOMPARE(model.view_of(field), field_view);
    QCOMPARE(model.is_number(field), number);
    QCOMPARE(model.is_changed(field), changed);
    // Only the row's field can differ from what was loaded, so changed_count is 0 or 1.
    QCOMPARE(model.changed_count(), changed ? 1 : 0);
    QCOMPARE(model.multiplier_of(field),
             multiplier.isNull() ? std::nullopt : std::optional<QString>(multiplier));
}

// Typing before any load, or into a field whose line is missing, leaves nothing changed: there is
// no loaded line to differ from.
void TestFieldModel::unloaded_and_lineless_fields_are_never_changed()
{
    FieldModel model;
    QVERIFY(!model.loaded());
    model.set_text(novice_0, "1");
    QVERIFY(!model.has_line(novice_0));
    QVERIFY(!model.is_changed(novice_0));

    // The empty text removes novice_0's line, so text() gives a null QString and the later typing
    // is neither changed nor unusual.
    model.load(values({{novice_0, ""}}));
    QVERIFY(model.loaded());
    QVERIFY(!model.has_line(novice_0));
    QCOMPARE(model.text(novice_0), QString());
    model.set_text(novice_0, "1");
    QVERIFY(!model.is_changed(novice_0));
    QVERIFY(!model.is_unusual(novice_0));
}

// The carry limit the two files disagree on is nobody's edit: changed once typed into, the value
// shown too, or taken in where that differs from actor.ltx's.
void TestFieldModel::a_carry_limit_the_files_disagree_on_data()
{
    QTest::addColumn<QString>("how"); // "typed" or "taken"
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("changed");
    // A null how means nothing is typed or taken, so the loaded state is checked as it stands.
    QTest::newRow("as loaded") << QString() << QString() << false;
    QTest::newRow("typed: another value") << "typed"
                                          << "60" << true;
    QTest::newRow("typed: the value shown") << "typed"
                                            << "55" << true;
    QTest::newRow("typed: system.ltx's value") << "typed"
                                               << "70" << true;
    QTest::newRow("taken: another value") << "taken"
                                          << "60" << true;
    // Taking in 55 after the typed "55" is the one row that ends unchanged.
    QTest::newRow("taken: actor.ltx's value") << "taken"
                                              << "55" << false;
    QTest::newRow("taken: system.ltx's value") << "taken"
                                               << "70" << true;
}

void TestFieldModel::a_carry_limit_the_files_disagree_on()
{
    QFETCH(QString, how);
    QFETCH(QString, value);
    QFETCH(bool, changed);

    FieldModel model;
    // The carry limit gets 55, actor.ltx's value in the row names, and max_weight gets 70,
    // system.ltx's, so the two lines disagree.
    model.load(values({{carry_limit_field, "55"}}, QStringLiteral("70")));
    QVERIFY(model.files_disagree(carry_limit_field));
    // sprint is checked as a field that must not be reported as disagreeing.
    QVERIFY(!model.files_disagree(sprint));
    QCOMPARE(model.text(carry_limit_field), QStringLiteral("55"));
    if (how == "typed") {
        model.set_text(carry_limit_field, value);
    } else if (how == "taken") {
        // Typed into before: what is taken in replaces that edit.
        model.set_text(carry_limit_field, "55");
        // Only carry_limit_field is given a text; a field given none keeps its state, as
        // the_view_stays checks for master_8.
        PerField<std::optional<QString>> taken;
        taken[carry_limit_field] = value;
        model.take(taken);
    }
    QCOMPARE(model.is_changed(carry_limit_field), changed);
    QCOMPARE(model.changed_count(), changed ? 1 : 0);
    // Neither typing nor taking alters what the files hold, so the disagreement remains after
    // either.
    QVERIFY(model.files_disagree(carry_limit_field));

    // Files that agree know no such edit: the value shown again is no change.
    model.load(values({{carry_limit_field, "55"}}, QStringLiteral("55")));
    QVERIFY(!model.files_disagree(carry_limit_field));
    model.set_text(carry_limit_field, "55");
    QVERIFY(!model.is_changed(carry_limit_field));
}

// The percent view stays what it is across loads and values taken in; what they bring shows in
// it, and a value unedited since stands for its multiplier exactly.
void TestFieldModel::the_view_stays_data()
{
    QTest::addColumn<bool>("before_load"); // the view chosen before the first load
    QTest::addColumn<QString>("taken");    // into novice_0; null: nothing taken
    QTest::addColumn<QString>("shown");
    QTest::addColumn<FieldView>("field_view");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("multiplier");

    const FieldView mul = FieldView::multiplier;
    const FieldView pct = FieldView::percent;
    // show_percent before the first load still gives the percent view after it; the loaded "0.40"
    // shows as 60 and stands for its exact text.
    QTest::newRow("chosen before the load") << true << QString() << "60" << pct << false << "0.40";
    QTest::newRow("loaded again") << false << QString() << "60" << pct << false << "0.40";
    // Taking 0.901 shows (1 - 0.901) * 100 = 9.9 and is a change against the loaded "0.40".
    QTest::newRow("taken in") << false << "0.901"
                              << "9.9" << pct << true << "0.901";
    // Taking the loaded text exactly is no change, but "0.4" in the next row is one although it
    // also shows 60: what is taken is compared as text.
    QTest::newRow("taken in as loaded") << false << "0.40"
                                        << "60" << pct << false << "0.40";
    QTest::newRow("taken in, written otherwise") << false << "0.4"
                                                 << "60" << pct << true << "0.4";
    // A taken text that is no number shows as it is, and the field falls back to the multiplier
    // view while the model stays in percent.
    QTest::newRow("taken in, no number") << true << "n/a"
                                         << "n/a" << mul << true << "n/a";
}

void TestFieldModel::the_view_stays()
{
    QFETCH(bool, before_load);
    QFETCH(QString, taken);
    QFETCH(QString, shown);
    QFETCH(FieldView, field_view);
    QFETCH(bool, changed);
    QFETCH(QString, multiplier);

    FieldModel model;
    // novice_0 is loaded as "0.40", so an unedited field must stand for that exact text.
    const FileValues files = values({{novice_0, "0.40"}});
    if (before_load)
        model.show_percent();
    model.load(files);
    // show_percent is called again after the load; when the view is percent already it must stay
    // percent.
    model.show_percent();
    model.set_text(novice_0, "10");
    model.load(files); // the edit is gone, the view stays
    QCOMPARE(model.view(), FieldView::percent);
    // 30 % in master_8 stands for (100 - 30) / 100 = 0.7, checked at the end, after the take.
    model.set_text(master_8, "30");
    if (!taken.isNull()) {
        PerField<std::optional<QString>> texts;
        texts[novice_0] = taken;
        model.take(texts);
    }
    QCOMPARE(model.view(), FieldView::percent);
    QCOMPARE(model.text(novice_0), shown);
    QCOMPARE(model.view_of(novice_0), field_view);
    QCOMPARE(model.is_changed(novice_0), changed);
    // Every row gives a multiplier, so it is wrapped without a null check.
    QCOMPARE(model.multiplier_of(novice_0), std::optional<QString>(multiplier));
    // A field that nothing was taken into keeps the user's edit.
    QCOMPARE(model.text(master_8), QStringLiteral("30"));
    QVERIFY(model.is_changed(master_8));
    QCOMPARE(model.multiplier_of(master_8), std::optional<QString>("0.7"));
}

// A number outside its field's usual range is unusual, changed or loaded so, in either view; a
// field without a usual range never is.
void TestFieldModel::unusual_values_data()
{
    QTest::addColumn<FieldId>("field");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("typed"); // null: nothing typed
    QTest::addColumn<bool>("unusual");

    // Rows come from the catalogue: a field without a usual range gets one row with -1000, never
    // unusual; the others get rows at and 0.5 below the low bound, and at and 0.5 above the high
    // bound when it is finite.
    for (FieldId field : all_fields) {
        const std::optional<UsualRange> range = usual_range(field);
        // The field's number keeps the row names unique.
        const QString name = QString::number(field.number());
        if (!range) {
            QTest::addRow("%s: no usual range", qPrintable(name))
                << field << false << "-1000" << QString() << false;
            continue;
        }
        const QString low = QString::number(range->low);
        const QString below = QString::number(range->low - 0.5);
        QTest::addRow("%s: its lowest", qPrintable(name))
            << field << false << low << QString() << false;
        QTest::addRow("%s: loaded below", qPrintable(name))
            << field << false << below << QString() << true;
        QTest::addRow("%s: typed below", qPrintable(name))
            << field << false << low << below << true;
        // Typing the lowest value over an unusual loaded one clears it: unusual is judged on what
        // the field holds now.
        QTest::addRow("%s: typed back", qPrintable(name))
            << field << false << below << low << false;
        // A text that is no number is never unusual, even over a usual loaded value.
        QTest::addRow("%s: no number", qPrintable(name)) << field << false << low << "abc" << false;
        // An infinite high bound means there is no upper limit, so no rows for the top.
        if (!std::isinf(range->high)) {
            const QString high = QString::number(range->high);
            const QString above = QString::number(range->high + 0.5);
            QTest::addRow("%s: its highest", qPrintable(name))
                << field << false << high << QString() << false;
            QTest::addRow("%s: typed above", qPrintable(name))
                << field << false << low << above << true;
        }
    }
    // In the percent view an immunity's range is -100 % to 100 %.
    QTest::newRow("percent: loaded 2, -100 %") << novice_0 << true << "2" << QString() << false;
    QTest::newRow("percent: loaded 2.5") << novice_0 << true << "2.5" << QString() << true;
    QTest::newRow("percent: typed -100") << novice_0 << true << "1"
                                         << "-100" << false;
    // -100.5 and 101 lie just outside the percent range, -100 and 100 just on its edges.
    QTest::newRow("percent: typed -100.5") << novice_0 << true << "1"
                                           << "-100.5" << true;
    QTest::newRow("percent: typed 100") << novice_0 << true << "1"
                                        << "100" << false;
    QTest::newRow("percent: typed 101") << novice_0 << true << "1"
                                        << "101" << true;
}

void TestFieldModel::unusual_values()
{
    QFETCH(FieldId, field);
    QFETCH(bool, percent);
    QFETCH(QString, loaded);
    QFETCH(QString, typed);
    QFETCH(bool, unusual);

    FieldModel model;
    model.load(values({{field, loaded}}));
    // The switch comes after the load, so the loaded multiplier is judged in its converted form.
    if (percent)
        model.show_percent();
    if (!typed.isNull())
        model.set_text(field, typed);
    QCOMPARE(model.is_unusual(field), unusual);
}

void TestFieldModel::switching_back_data()
{
    QTest::addColumn<QString>("typed"); // into novice_0 in the percent view
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("multiplier"); // novice_0's text afterwards

    // An unedited field, or one typed back to the shown 60, returns to its loaded text "0.40"
    // exactly rather than a recomputed 0.4.
    QTest::newRow("nothing typed") << QString() << false << "0.40";
    QTest::newRow("typed back") << "60" << false << "0.40";
    // 65 % turns back into (100 - 65) / 100 = 0.35.
    QTest::newRow("a number") << "65" << false << "0.35";
    // A decimal comma is accepted: 62,5 % becomes 0.375.
    QTest::newRow("a decimal comma") << "62,5" << false << "0.375";
    // Letters and an empty text cannot be converted: show_multipliers reports the field, the view
    // stays percent, and the text is kept.
    QTest::newRow("letters") << "abc" << true << "abc";
    QTest::newRow("empty") << "" << true << "";
}

void TestFieldModel::switching_back()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(QString, multiplier);

    FieldModel model;
    // master_8's "x" is no number, so it is never converted in either direction.
    model.load(values({{novice_0, "0.40"}, {master_8, "x"}}));
    model.show_percent();
    // sprint, a character field, keeps what was typed in the percent view as its multiplier.
    model.set_text(sprint, "7");
    if (!typed.isNull())
        model.set_text(novice_0, typed);

    const std::vector<FieldId> refusals = model.show_multipliers();
    QCOMPARE(refusals, refused ? std::vector<FieldId>{novice_0} : std::vector<FieldId>{});
    QCOMPARE(model.view(), refused ? FieldView::percent : FieldView::multiplier);
    QCOMPARE(model.text(novice_0), multiplier);
    QCOMPARE(model.text(master_8), QStringLiteral("x")); // never converted
    QCOMPARE(model.text(sprint), QStringLiteral("7"));
    // Called again, a refusal repeats the same field, while after a switch that went through there
    // is nothing left to refuse.
    QCOMPARE(model.show_multipliers().empty(), !refused); // the same again
}

// A difference as "number: one > other", a missing line as "-".
QStringList described(const std::vector<FieldModel::Difference>& differences)
{
    const auto text = [](const std::optional<ValueLine>& line) {
        return line ? line->text : QStringLiteral("-");
    };
    QStringList lines;
    // Lines keep the order that differences() returns; the "three fields" row expects field order.
    for (const FieldModel::Difference& difference : differences)
        lines << QStringLiteral("%1: %2 > %3")
                     .arg(QString::number(difference.field.number()), text(difference.one),
                          text(difference.other));
    return lines;
}

void TestFieldModel::differences_data()
{
    using Texts = QList<std::pair<FieldId, QString>>;
    QTest::addColumn<FileValues>("one");
    QTest::addColumn<FileValues>("other");
    QTest::addColumn<QStringList>("found"); // the carry limit is field 36, sprint 38

    // Files built from the same defaults give no differences.
    QTest::newRow("the same") << values() << values() << QStringList{};
    QTest::newRow("one text") << values() << values(Texts{{master_8, "0.5"}})
                              << QStringList{"35: 0.4 > 0.5"};
    // "0.4" and "0.40" count as a difference: lines are compared by text.
    QTest::newRow("the same value written otherwise")
        << values() << values(Texts{{sprint, "0.40"}}) << QStringList{"38: 0.4 > 0.40"};
    // A missing line against a present one is a difference; two missing lines in the next row are
    // not.
    QTest::newRow("a line that one lacks")
        << values(Texts{{novice_0, ""}}) << values() << QStringList{"0: - > 0.4"};
    QTest::newRow("both lack it") << values(Texts{{novice_0, ""}}) << values(Texts{{novice_0, ""}})
                                  << QStringList{};
    // A difference only in max_weight is reported under field 36, with the max_weight texts.
    QTest::newRow("max_weight") << values() << values({}, QStringLiteral("60"))
                                << QStringList{"36: 0.4 > 60"};
    QTest::newRow("max_weight missing")
        << values() << values({}, std::nullopt) << QStringList{"36: 0.4 > -"};
    // When both lines of the carry limit differ there is still one entry for field 36, with the
    // carry limit's texts.
    QTest::newRow("both lines of the carry limit")
        << values() << values(Texts{{carry_limit_field, "60"}}, QStringLiteral("61"))
        << QStringList{"36: 0.4 > 60"};
    // Each file differs from the defaults in its own fields, and the three entries come out sorted
    // by field number: 0, 35, 38.
    QTest::newRow("three fields, in field order")
        << values(Texts{{sprint, ""}, {novice_0, "1"}}) << values(Texts{{master_8, "1"}})
        << QStringList{"0: 1 > 0.4", "35: 0.4 > 1", "38: - > 0.4"};
}

// Both directions are checked: the same fields must be found, and the count must match.
void TestFieldModel::differences()
{
    QFETCH(FileValues, one);
    QFETCH(FileValues, other);
    QFETCH(QStringList, found);
    QCOMPARE(described(FieldModel::differences(one, other)), found);
    QCOMPARE(FieldModel::differing_count(one, other), found.size());
    // The other way round: the same fields, each with its two lines swapped.
    QStringList swapped;
    for (const QString& line : found) {
        // Each "n: a > b" line splits on ": " or " > " into the number and the two texts, which
        // are then swapped.
        const QStringList parts = line.split(QRegularExpression(QStringLiteral(": | > ")));
        swapped << QStringLiteral("%1: %2 > %3").arg(parts[0], parts[2], parts[1]);
    }
    QCOMPARE(described(FieldModel::differences(other, one)), swapped);
    QCOMPARE(FieldModel::differing_count(other, one), found.size());
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application; the .moc include supplies the
// Q_OBJECT code for a class declared in this .cpp.
QTEST_GUILESS_MAIN(TestFieldModel)
#include "test_field_model.moc"
