#include "ui/qt_texts.h"

#include "platform/program_texts.h"

#include <QCoreApplication>
#include <QTranslator>

#include <string_view>

namespace ferrowin {

namespace {

struct QtText {
    const char* context;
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
};

// Asked by QCoreApplication::translate: answers with the program text in force at that moment,
// so a change of language needs nothing more than the texts themselves. Every other text stays
// Qt's (an empty answer).
class QtTextTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        if (!context || !source)
            return {};
        for (const QtText& text : qt_texts) {
            if (std::string_view(text.context) == context &&
                std::string_view(text.source) == source)
                return text_of(text.key);
        }
        return {};
    }
};

} // namespace

void use_program_texts_in_qt_widgets()
{
    const QString name = QStringLiteral("program_texts_for_qt");
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* translator = new QtTextTranslator(application);
    translator->setObjectName(name);
    QCoreApplication::installTranslator(translator);
}

} // namespace ferrowin
