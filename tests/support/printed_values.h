#pragma once

// How the program's own types print when QCOMPARE finds two of them different: by name, as a
// test would write them ("veteran", "FieldId{textbox, 36}"), instead of a number or nothing.
//
// QCOMPARE asks QTest::toString() for the text of each value; an overload in the namespace of the
// type is found beside QTest's own templates and taken before them. Each returns a string made
// with new[] (qstrdup), which QTest deletes.
//
// Tests get it with support/test_files.h; a test that compares such values without that header
// includes this one. A test program sees only the layers it links, so the overloads of a layer
// are there only where the layer's headers are: a test of the platform layer gets none of those
// of core, and cannot reach core through this header.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace ferrowin::printing {

inline char* printed(const QByteArray& text)
{
    return qstrdup(text.constData());
}

// An enumerator this header does not know yet, by its number: "GameFile(7)".
inline char* unnamed(const char* type, int value)
{
    return printed(type + ("(" + QByteArray::number(value) + ")"));
}

// `flag` after a comma, when `set`.
inline void add_flag(QByteArray& text, bool set, const QByteArray& flag)
{
    if (!set)
        return;
    if (!text.endsWith('{'))
        text += ", ";
    text += flag;
}

} // namespace ferrowin::printing

#if __has_include("store/game_files.h")
#include "store/game_files.h"

namespace ferrowin {

inline char* toString(GameFile file)
{
    switch (file) {
    case GameFile::actor:
        return printing::printed("actor");
    case GameFile::system:
        return printing::printed("system");
    case GameFile::fsgame:
        return printing::printed("fsgame");
    }
    return printing::unnamed("GameFile", static_cast<int>(file));
}

} // namespace ferrowin
#endif

#if __has_include("values/field_catalogue.h")
#include "values/field_catalogue.h"

namespace ferrowin {

// "FieldId{veteran, 3}" for an immunity, "FieldId{textbox, 36}" for a character value.
inline char* toString(const FieldId& field)
{
    if (field.is_immunity())
        return printing::printed("FieldId{" + QByteArray(field.difficulty_entry().name) + ", " +
                                 QByteArray::number(field.row()) + "}");
    return printing::printed("FieldId{textbox, " + QByteArray::number(field.number()) + "}");
}

} // namespace ferrowin
#endif

#if __has_include("core/editor.h")
#include "core/editor.h"
#include "core/editor_window.h"

namespace ferrowin {

// The flags that are not as in a new state, and the tooltip: "FieldState{changed, tooltip "x"}".
inline char* toString(const FieldState& state)
{
    QByteArray text = "FieldState{";
    printing::add_flag(text, !state.enabled, "disabled");
    printing::add_flag(text, state.read_only, "read-only");
    printing::add_flag(text, state.changed, "changed");
    printing::add_flag(text, state.invalid, "invalid");
    if (!state.tooltip.isEmpty())
        printing::add_flag(text, true, "tooltip \"" + state.tooltip.toUtf8() + "\"");
    return printing::printed(text + "}");
}

inline char* toString(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::information:
        return printing::printed("information");
    case MessageIcon::warning:
        return printing::printed("warning");
    case MessageIcon::critical:
        return printing::printed("critical");
    }
    return printing::unnamed("MessageIcon", static_cast<int>(icon));
}

inline char* toString(Editor::FolderChoice choice)
{
    switch (choice) {
    case Editor::FolderChoice::accepted:
        return printing::printed("accepted");
    case Editor::FolderChoice::refused:
        return printing::printed("refused");
    }
    return printing::unnamed("FolderChoice", static_cast<int>(choice));
}

} // namespace ferrowin
#endif
