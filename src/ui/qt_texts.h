#pragma once

namespace ferrowin {

// Qt's own widgets word a few texts themselves: the context menu of a field or a text box
// (Undo, Copy, Select All …), that of a scroll bar (Scroll here, Top …) and the key names of
// shortcuts ("Ctrl+S"). Once this is called, they come from the program's texts, so they are in
// the language the user chose like everything else. Safe to call more than once; needs a
// QCoreApplication.
void use_program_texts_in_qt_widgets();

} // namespace ferrowin
