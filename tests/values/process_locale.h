#pragma once

#include <QByteArray>
#include <QLocale>
#include <QTest>

#include <clocale>
#include <initializer_list>

namespace ferrowin::test {

// Number text must not depend on the process locale: Qt sets it from the environment, and a
// German or Russian user writes "," where C writes ".". A test class that adds these rows in
// initTestCase_data() runs each of its functions once per locale.
inline void add_process_locale_rows()
{
    QTest::addColumn<QByteArray>("process_locale");
    QTest::newRow("C") << QByteArray("C");
    QTest::newRow("German") << QByteArray("de_DE");
    QTest::newRow("Russian") << QByteArray("ru_RU");
}

// Sets the C library's locale and Qt's default locale for a row; false when the machine has no
// such locale (glibc systems make one with `localedef -i de_DE -f UTF-8 de_DE.UTF-8`).
inline bool enter_process_locale(const QByteArray& name)
{
    if (name == "C") {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
        return true;
    }
    bool entered = false;
    for (const char* suffix : {".UTF-8", ".utf8", ""}) {
        if (std::setlocale(LC_ALL, (name + suffix).constData())) {
            entered = true;
            break;
        }
    }
    if (!entered)
        return false;
    QLocale::setDefault(QLocale(name.startsWith("de") ? QLocale::German : QLocale::Russian));
    return true;
}

inline void leave_process_locale()
{
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

} // namespace ferrowin::test

// For init(): enters the locale of the current global row, or skips the row when the machine
// lacks it. Checks that the locale really writes "," so the row tests what it claims to.
#define FERROWIN_ENTER_LOCALE_ROW()                                                                \
    do {                                                                                           \
        QFETCH_GLOBAL(QByteArray, process_locale);                                                 \
        if (!ferrowin::test::enter_process_locale(process_locale))                                 \
            QSKIP(qPrintable("locale " + process_locale + " is not installed on this machine"));   \
        if (process_locale != "C")                                                                 \
            QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));               \
    } while (false)
