#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace ferrowin {

// Finds where each of several keys first occurs in a text, letters compared without regard to
// case, in one pass over the text (the Wu-Manber method: a window as long as the shortest key
// moves on by the shift of its last two bytes, and only windows whose last two bytes end some
// key are compared). Start-up looks up every value's key in the same file; one pass that skips
// most bytes, instead of a look at every line, keeps that close to the cost of reading the file.
class KeySearch {
public:
    // The keys in ASCII lower case.
    explicit KeySearch(std::vector<QByteArray> keys);

    // The first offset at or after `from` where each key occurs in `text`, or -1; in the order
    // of the keys. A key that is empty never occurs.
    std::vector<qsizetype> find_first(QByteArrayView text, qsizetype from = 0) const;

private:
    std::vector<QByteArray> keys_;
};

// The ASCII lower case of a byte.
inline char ascii_lower_byte(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` equals `lower_text` (in ASCII lower case), ASCII letters compared without regard
// to case.
inline bool equal_ignoring_case(QByteArrayView text, QByteArrayView lower_text)
{
    if (text.size() != lower_text.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (ascii_lower_byte(text[i]) != lower_text[i])
            return false;
    }
    return true;
}

} // namespace ferrowin
