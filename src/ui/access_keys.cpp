#include "ui/access_keys.h"

#include <QKeyEvent>

namespace ferrowin {

bool types_unused_access_key(const QKeyEvent& key)
{
    // Ctrl+Alt is AltGr on Windows, which types characters such as "@" and "€"; on other systems
    // AltGr is no Alt at all.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier) &&
           !modifiers.testFlag(Qt::MetaModifier) && !key.text().isEmpty() &&
           key.text().front().isPrint();
}

} // namespace ferrowin
