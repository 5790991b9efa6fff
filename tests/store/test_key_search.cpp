// The one-pass search for several keys against a plain search, key by key.

#include "store/key_search.h"
#include "store/line_array.h"

#include <QRandomGenerator>
#include <QTest>

using namespace ferrowin;

namespace {

qsizetype naive_first(const QByteArray& text, const QByteArray& key_lower, qsizetype from)
{
    if (key_lower.isEmpty())
        return -1;
    const QByteArray lowered = ascii_lower(text);
    return lowered.indexOf(key_lower, from);
}

} // namespace

class TestKeySearch : public QObject {
    Q_OBJECT

private slots:
    void finds_each_key_data();
    void finds_each_key();
    void agrees_with_a_plain_search_on_random_text();
    void prepared_lookups_follow_replaced_lines();
    void line_lookups_agree_with_a_walk_over_the_lines();
};

void TestKeySearch::finds_each_key_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("keys");
    QTest::addColumn<qsizetype>("from");

    QTest::newRow("keys of different lengths")
        << QByteArray("jump_speed = 7\r\nwalk_power = 1\r\nrun_coef = 2\r\n")
        << QList<QByteArray>{"walk_power", "run_coef", "jump_speed", "missing_key"} << qsizetype(0);
    QTest::newRow("letters in other case")
        << QByteArray("MAX_ITEM_MASS=40\r\nMax_Walk_Weight=60")
        << QList<QByteArray>{"max_walk_weight", "max_item_mass"} << qsizetype(0);
    QTest::newRow("one key inside another")
        << QByteArray("radiation_health_v = 1\r\nradiation_v = 2")
        << QList<QByteArray>{"radiation_v", "health_v", "ion_h"} << qsizetype(0);
    QTest::newRow("keys sharing their last bytes")
        << QByteArray("xx_power yy_power walk_power")
        << QList<QByteArray>{"walk_power", "jump_power", "y_power"} << qsizetype(0);
    QTest::newRow("single bytes and a key longer than the text")
        << QByteArray("a=1;B") << QList<QByteArray>{"b", "=", "a=1;b_and_more"} << qsizetype(0);
    QTest::newRow("starting further on")
        << QByteArray("key key key") << QList<QByteArray>{"key", "y k"} << qsizetype(1);
    QTest::newRow("at the very end")
        << QByteArray("....end") << QList<QByteArray>{"end", "nd", "d"} << qsizetype(0);
    QTest::newRow("empty text") << QByteArray() << QList<QByteArray>{"a", "ab"} << qsizetype(0);
    QTest::newRow("high bytes") << QByteArray("\xE4\xC4 \xFF\xFFkey")
                                << QList<QByteArray>{"\xff"
                                                     "key",
                                                     "\xe4\xc4"}
                                << qsizetype(0);
}

void TestKeySearch::finds_each_key()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, keys);
    QFETCH(qsizetype, from);
    const std::vector<qsizetype> found =
        KeySearch(std::vector<QByteArray>(keys.begin(), keys.end())).find_first(text, from);
    QCOMPARE(found.size(), size_t(keys.size()));
    for (qsizetype k = 0; k < keys.size(); ++k)
        QCOMPARE(found[size_t(k)], naive_first(text, keys[k], from));
}

void TestKeySearch::agrees_with_a_plain_search_on_random_text()
{
    // A small alphabet makes near misses and overlapping keys common.
    QRandomGenerator random(20261212);
    const char alphabet[] = "abAB_=\r\n ";
    for (int round = 0; round < 300; ++round) {
        QByteArray text;
        const int length = random.bounded(0, 400);
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(int(sizeof alphabet - 1))];
        std::vector<QByteArray> keys;
        const int key_count = random.bounded(1, 6);
        for (int k = 0; k < key_count; ++k) {
            QByteArray key;
            const int key_length = random.bounded(1, 7);
            for (int i = 0; i < key_length; ++i)
                key += ascii_lower_byte(alphabet[random.bounded(5)]);
            keys.push_back(key);
        }
        const qsizetype from = random.bounded(0, 20);
        const std::vector<qsizetype> found = KeySearch(keys).find_first(text, from);
        for (std::size_t k = 0; k < keys.size(); ++k)
            QCOMPARE(found[k], naive_first(text, keys[k], from));
    }
}

void TestKeySearch::prepared_lookups_follow_replaced_lines()
{
    Result<LineArray> read =
        LineArray::from_bytes("; run_coef was 1\r\n[actor]\r\nrun_coef = 2\r\nRUN_COEF = 3\r\n",
                              QStringLiteral("actor.ltx"));
    QVERIFY(read.ok());
    LineArray lines = read.value();
    lines.prepare_lookups({"run_coef", "absent"});
    QCOMPARE(lines.find_first_containing("run_coef"), 0);
    QCOMPARE(lines.find_first_containing("absent"), -1);

    LineArray copy = lines;
    copy.set_line(0, "nothing here");
    QCOMPARE(copy.find_first_containing("run_coef"), 2);
    copy.set_line(2, "gone");
    QCOMPARE(copy.find_first_containing("Run_Coef"), 3);
    copy.set_line(1, "run_coef = 9");
    QCOMPARE(copy.find_first_containing("run_coef"), 1);
    // A key with an LF may stand across a CR LF in the bytes; that is no line holding it.
    LineArray split = LineArray::from_bytes("x\r\nab\r\ny\nab\r\n", QStringLiteral("f")).value();
    QCOMPARE(split.find_first_containing("\nAB"), 2);
    split.prepare_lookups({"x\r", "b\r\n"});
    QCOMPARE(split.find_first_containing("b\r\n"), -1);

    // The copy's replacements do not reach the array it was copied from.
    QCOMPARE(lines.find_first_containing("run_coef"), 0);
    QCOMPARE(lines.line(0), QByteArrayView("; run_coef was 1"));
}

// Random files, random replaced lines, with and without the one-pass preparation: both lookups
// give what a plain walk over the lines gives.
void TestKeySearch::line_lookups_agree_with_a_walk_over_the_lines()
{
    QRandomGenerator random(1212);
    const QList<QByteArray> pieces{"ab", "AB", "a", "[x]", "ab_ab", "", " ", "b", "\nab"};
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const int line_count = random.bounded(0, 12);
        for (int i = 0; i < line_count; ++i) {
            const int parts = random.bounded(0, 3);
            for (int p = 0; p < parts; ++p)
                bytes += pieces[random.bounded(int(pieces.size()))];
            bytes += random.bounded(4) == 0 ? "\r" : "\r\n";
        }
        LineArray lines = LineArray::from_bytes(bytes, QStringLiteral("f")).value();
        const std::vector<QByteArray> wanted{"ab", "a", "[x]", "ab_ab", "b", "x]", "\nab", "b\n"};
        if (random.bounded(2) == 0) {
            lines.prepare_lookups(wanted);
            lines.prepare_line_lookups(wanted);
        }
        for (int r = random.bounded(0, 4); r > 0 && lines.count() > 0; --r)
            lines.set_line(random.bounded(lines.count()), pieces[random.bounded(int(pieces.size()))]);
        for (const QByteArray& text : wanted) {
            int holding = -1;
            int equal = -1;
            for (int i = 0; i <= lines.count(); ++i) {
                const QByteArray line = lines.line(i).toByteArray();
                if (holding < 0 && ascii_lower(line).contains(text))
                    holding = i;
                if (equal < 0 && line == text)
                    equal = i;
            }
            QCOMPARE(lines.find_first_containing(text), holding);
            QCOMPARE(lines.find_line_equal(text), equal);
        }
    }
}

QTEST_GUILESS_MAIN(TestKeySearch)
#include "test_key_search.moc"
