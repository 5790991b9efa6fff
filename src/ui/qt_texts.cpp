/*
 * Installs one translator on the application that answers Qt's own widget texts from the program's
 * text table. Qt passes each request as a context (the asking class's name) and an English source
 * text. translate looks that pair up in qt_texts and returns text_of for the matched key, so the
 * answer follows the language in force at the moment of the call. use_program_texts_in_qt_widgets
 * creates and installs the translator, and recognises an earlier one by its object name.
 */
#include "ui/qt_texts.h"

#include "platform/program_texts.h"

#include <QCoreApplication>
#include <QTranslator>

#include <string_view>

namespace ferrowin {

namespace {

// One pair Qt may ask about and the program text that answers it; the same source under another
// context is a separate row.
struct QtText {
    // The class name Qt gives as context, compared byte for byte.
    const char* context;
    // The untranslated text exactly as Qt passes it, ampersands and line breaks included.
    const char* source;
    TextKey key;
};

// The texts as Qt's widgets ask for them. A field's menu and a text box's menu share theirs.
constexpr QtText qt_texts[] = {
    {"QLineEdit", "&Undo", "[context_menu_undo]"},
    {"QLineEdit", "&Redo", "[context_menu_redo]"},
    {"QLineEdit", "Cu&t", "[context_menu_cut]"},
    {"QLineEdit", "&Copy", "[context_menu_copy]"},
    {"QLineEdit", "&Paste", "[context_menu_paste]"},
    {"QLineEdit", "Delete", "[context_menu_delete]"},
    {"QLineEdit", "Select All", "[context_menu_select_all]"},
    {"QWidgetTextControl", "&Undo", "[context_menu_undo]"},
    {"QWidgetTextControl", "&Redo", "[context_menu_redo]"},
    {"QWidgetTextControl", "Cu&t", "[context_menu_cut]"},
    {"QWidgetTextControl", "&Copy", "[context_menu_copy]"},
    {"QWidgetTextControl", "&Paste", "[context_menu_paste]"},
    {"QWidgetTextControl", "Delete", "[context_menu_delete]"},
    {"QWidgetTextControl", "Select All", "[context_menu_select_all]"},
    {"QScrollBar", "Scroll here", "[scroll_here]"},
    {"QScrollBar", "Top", "[scroll_top]"},
    {"QScrollBar", "Bottom", "[scroll_bottom]"},
    {"QScrollBar", "Left edge", "[scroll_left_edge]"},
    {"QScrollBar", "Right edge", "[scroll_right_edge]"},
    {"QScrollBar", "Page up", "[scroll_page_up]"},
    {"QScrollBar", "Page down", "[scroll_page_down]"},
    {"QScrollBar", "Page left", "[scroll_page_left]"},
    {"QScrollBar", "Page right", "[scroll_page_right]"},
    {"QScrollBar", "Scroll up", "[scroll_up]"},
    {"QScrollBar", "Scroll down", "[scroll_down]"},
    {"QScrollBar", "Scroll left", "[scroll_left]"},
    {"QScrollBar", "Scroll right", "[scroll_right]"},
    {"QShortcut", "Ctrl", "[key_name_ctrl]"},
    {"QShortcut", "Shift", "[key_name_shift]"},
    {"QShortcut", "Alt", "[key_name_alt]"},
    // The file dialog of Export values and Import values where it is Qt's own (on Windows the
    // system's dialog speaks the system's language).
    {"QFileDialog", "Look in:", "[file_dialog_look_in]"},
    {"QFileDialog", "File &name:", "[file_dialog_file_name]"},
    {"QFileDialog", "Files of type:", "[file_dialog_file_type]"},
    {"QFileDialog", "Directory:", "[file_dialog_folder]"},
    {"QFileDialog", "&Open", "[file_dialog_open]"},
    {"QFileDialog", "&Save", "[file_dialog_save]"},
    {"QFileDialog", "Back", "[file_dialog_back]"},
    {"QFileDialog", "Forward", "[file_dialog_forward]"},
    {"QFileDialog", "Parent Directory", "[file_dialog_parent]"},
    {"QFileDialog", "Create New Folder", "[file_dialog_create_folder]"},
    {"QFileDialog", "List View", "[file_dialog_list_view]"},
    {"QFileDialog", "Detail View", "[file_dialog_detail_view]"},
    {"QFileDialog", "&Rename", "[file_dialog_rename]"},
    {"QFileDialog", "&Delete", "[file_dialog_delete]"},
    {"QFileDialog", "Show &hidden files", "[file_dialog_show_hidden]"},
    {"QFileDialog", "&New Folder", "[file_dialog_new_folder]"},
    {"QFileDialog", "New Folder", "[file_dialog_new_folder_name]"},
    {"QFileDialog", "Recent Places", "[file_dialog_recent_places]"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "[file_dialog_replace]"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "[file_dialog_delete_question]"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "[file_dialog_file_not_found]"},
    {"QFileSystemModel", "Name", "[file_dialog_column_name]"},
    {"QFileSystemModel", "Size", "[file_dialog_column_size]"},
    {"QFileSystemModel", "Type", "[file_dialog_column_type]"},
    {"QFileSystemModel", "Date Modified", "[file_dialog_column_modified]"},
    {"QPlatformTheme", "Cancel", "[button_cancel]"},
    {"QPlatformTheme", "&Yes", "[button_yes]"},
    {"QPlatformTheme", "&No", "[button_no]"},
};

// Asked by QCoreApplication::translate: answers with the program text in force at that moment,
// so a change of language needs nothing more than the texts themselves. Every other text stays
// Qt's (an empty answer).
class QtTextTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    // Reports that there are translations even though no file is ever loaded, because the answers
    // come from qt_texts.
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        // Building a std::string_view from a null pointer is undefined, so a missing context or
        // source gets the same empty answer as an unknown text.
        if (!context || !source)
            return {};
        // This is a linear scan in which the first matching row wins. For example, ("QLineEdit",
        // "&Copy") gives text_of("[context_menu_copy]"), while ("QFileDialog", "Delete") matches
        // nothing, because that context only has "&Delete".
        for (const QtText& text : qt_texts) {
            if (std::string_view(text.context) == context &&
                std::string_view(text.source) == source)
                return text_of(text.key);
        }
        // An empty answer leaves the text to any other installed translator, and otherwise to Qt's
        // own source text.
        return {};
    }
};

} // namespace

void use_program_texts_in_qt_widgets()
{
    // This name marks the translator, so a later call can find it among the application's
    // children.
    const QString name = QStringLiteral("program_texts_for_qt");
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application there is nothing to install on. If a translator of this name is
    // already a direct child, a second call returns here, so only one translator is ever
    // installed.
    if (!application || application->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return;
    // The application is the parent and owns the translator, which is deleted along with it.
    auto* translator = new QtTextTranslator(application);
    translator->setObjectName(name);
    QCoreApplication::installTranslator(translator);
}

} // namespace ferrowin
