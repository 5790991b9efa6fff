#pragma once

// Small helpers shared by the fuzz targets.

#include "values/value_fields.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace ferrowin::fuzz {

// A broken property stops the fuzzer with the reason, which keeps the input as a crash.
[[noreturn]] inline void fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::ferrowin::fuzz::fail(#condition, __FILE__, __LINE__);                                \
    } while (false)

// The window's value fields as a map; a field nobody set reads as `missing`.
class FieldMap : public ValueFields {
public:
    QString field_text(const QString& array_name, int index) const override
    {
        return texts.value(key(array_name, index), missing);
    }
    void set_field_text(const QString& array_name, int index, const QString& text) override
    {
        texts.insert(key(array_name, index), text);
        ++writes;
    }
    static QString key(const QString& array_name, int index)
    {
        return array_name + QLatin1Char('_') + QString::number(index);
    }

    QHash<QString, QString> texts;
    QString missing;
    int writes = 0;
};

inline QByteArrayView bytes_of(const uint8_t* data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace ferrowin::fuzz
