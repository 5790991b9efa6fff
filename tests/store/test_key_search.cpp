// The one-pass search for several keys against a plain search, key by key.

#include "store/key_search.h"

#include <QRandomGenerator>
#include <QTest>

using namespace ferrowin;

namespace {

// Reference search the one-pass results are checked against: it lowers a copy of the whole text
// with ascii_lower_byte and runs QByteArray::indexOf from `from`, so keys must already be lower
// case for a match.
qsizetype naive_first(const QByteArray& text, const QByteArray& key_lower, qsizetype from)
{
    // An empty key counts as not found; indexOf with an empty needle would otherwise report a
    // match at `from`.
    if (key_lower.isEmpty())
        return -1;
    QByteArray lowered = text;
    for (char& c : lowered)
        c = ascii_lower_byte(c);
    return lowered.indexOf(key_lower, from);
}

} // namespace

class TestKeySearch : public QObject {
    Q_OBJECT

private slots:
    void finds_each_key_data();
    void finds_each_key();
    void agrees_with_a_plain_search_on_random_text();
};

// Each row gives the text, the keys in lower case and the start offset; the expected positions
// come from naive_first, so a row only has to set up a case.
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
    // "ion_h" matches across "radiation_health" on the first line, and "health_v" lies inside
    // "radiation_health_v", so keys are found inside other words.
    QTest::newRow("one key inside another")
        << QByteArray("radiation_health_v = 1\r\nradiation_v = 2")
        << QList<QByteArray>{"radiation_v", "health_v", "ion_h"} << qsizetype(0);
    // The three keys end in the same "_power"; "jump_power" is absent and must still give -1.
    QTest::newRow("keys sharing their last bytes")
        << QByteArray("xx_power yy_power walk_power")
        << QList<QByteArray>{"walk_power", "jump_power", "y_power"} << qsizetype(0);
    // "b" must match the upper-case "B" at offset 4, and the 14-byte key cannot fit in the 5-byte
    // text.
    QTest::newRow("single bytes and a key longer than the text")
        << QByteArray("a=1;B") << QList<QByteArray>{"b", "=", "a=1;b_and_more"} << qsizetype(0);
    // Starting at 1 skips the first "key", so the expected hit is at 4, while "y k" starts at 2.
    QTest::newRow("starting further on")
        << QByteArray("key key key") << QList<QByteArray>{"key", "y k"} << qsizetype(1);
    QTest::newRow("at the very end")
        << QByteArray("....end") << QList<QByteArray>{"end", "nd", "d"} << qsizetype(0);
    // With no text every key must give -1.
    QTest::newRow("empty text") << QByteArray() << QList<QByteArray>{"a", "ab"} << qsizetype(0);
    QTest::newRow("high bytes") << QByteArray("\xE4\xC4 \xFF\xFFkey")
                                << QList<QByteArray>{"\xff"
                                                     "key",
                                                     "\xe4\xc4"}
                                << qsizetype(0);
}

// One result per key, in the order the keys were given, so result k belongs to key k.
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
        // bounded excludes its upper limit: 1 to 5 keys of 1 to 6 bytes each, and duplicate keys
        // can occur.
        const int key_count = random.bounded(1, 6);
        for (int k = 0; k < key_count; ++k) {
            QByteArray key;
            const int key_length = random.bounded(1, 7);
            for (int i = 0; i < key_length; ++i)
                key += ascii_lower_byte(alphabet[random.bounded(5)]);
            keys.push_back(key);
        }
        // A start offset up to 19 often lies past a short text, where every key must give -1.
        const qsizetype from = random.bounded(0, 20);
        const std::vector<qsizetype> found = KeySearch(keys).find_first(text, from);
        for (std::size_t k = 0; k < keys.size(); ++k)
            QCOMPARE(found[k], naive_first(text, keys[k], from));
    }
}

QTEST_GUILESS_MAIN(TestKeySearch)
#include "test_key_search.moc"
